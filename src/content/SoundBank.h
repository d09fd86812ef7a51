#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace brikora {

// Sample rate of every clip of the sound bank (mono, 16-bit).
inline constexpr int kSoundBankSampleRate = 22050;

// The names of the game's clips, in the order BuildSoundBank returns them. "gameMusic" is the
// looping music track; every other clip is a short effect.
inline constexpr std::array<std::string_view, 15> kSoundNames = {
    "butonClick",    "buy",      "gameOver",  "highScore",    "gameMusic",
    "itemCollected", "jump",     "teleport",  "electroShock", "correctHit",
    "wrongHit",      "throwing", "bubblePop", "bubblePop2",   "moneyIncrease",
};

// Makes every clip of the game in code; call once at start and keep the result.
std::vector<engine::AudioClipPtr> BuildSoundBank();

}  // namespace brikora
