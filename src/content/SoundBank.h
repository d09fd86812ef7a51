#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/data/DataFile.h"

namespace brikora {

// The names of the game's clips, as the game plays them. "gameMusic" is the looping music track;
// every other clip is a short effect. Each needs a recipe in the sounds file.
inline constexpr std::array<std::string_view, 15> kSoundNames = {
    "butonClick",    "buy",      "gameOver",  "highScore",    "gameMusic",
    "itemCollected", "jump",     "teleport",  "electroShock", "correctHit",
    "wrongHit",      "throwing", "bubblePop", "bubblePop2",   "moneyIncrease",
};

// How one clip is made: notes mixed into a track of `seconds`, then the whole track low-passed,
// high-passed (0: not) and scaled to `peak`. A looped track wraps its tails round to its start.
struct SoundRecipe {
  std::string name;
  float seconds = 0.1F;
  bool looped = false;
  float peak = 0.85F;
  float lowPassHz = 0.0F;
  float highPassHz = 0.0F;
  std::vector<std::pair<engine::synth::Note, float>> notes;  // the note and when it starts, s
};

// The sounds file: {"sampleRate": N, "sounds": {"NAME": {"seconds", "looped", "peak", "lowPass",
// "highPass", "notes": [{"at", "wave", "hz" or "midi", "endHz" or "endMidi", "seconds", "gain",
// "duty", "vibratoHz", "vibratoDepth", "lowPassHz", "lowPassEndHz", "seed", "envelope":
// {"attack", "decay", "sustain", "release"}}, ...]}, ...}}. A note field left out keeps the
// engine::synth::Note default.
struct SoundRecipes {
  int sampleRate = 22050;
  std::vector<SoundRecipe> sounds;

  const SoundRecipe* Find(std::string_view name) const;
};

// Reads the sounds file; every name of kSoundNames must have a recipe. On an error `out` is
// left as it was.
std::optional<engine::DataError> LoadSoundRecipes(const std::string& path, const std::string& displayName,
                                                  SoundRecipes& out);

// Makes every clip of the recipes, named after them; call once at start and keep the result.
std::vector<engine::AudioClipPtr> BuildSoundBank(const SoundRecipes& recipes);

}  // namespace brikora
