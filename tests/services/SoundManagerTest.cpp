/*
 * Checks which sounds a real SoundManager starts, using a null audio backend that records plays
 * instead of sounding them. Each test calls SetUpSound first, then triggers sounds and compares
 * what the backend recorded or still has playing. Reading the record empties it, so every check
 * covers only the plays since the previous read. The limits tested come from a pool of 16 sources
 * shared by music, effects and sources added by other code.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "services/SoundManager.h"
#include "support/GameFixture.h"

namespace {

using brikora::SoundManager;

// The sample count is seconds times 8000, so a 2.0 second clip holds 16000 equal samples.
engine::AudioClipPtr Clip(const char* name, double seconds) {
  return std::make_shared<engine::AudioClip>(
      name, 8000, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 8000), 100));
}

class SoundManagerTest : public testing_support::GameFixture {
 protected:
  // The music flag, the context link and the clips must be in place before Wake, which activates
  // the object. With context->sound set, Wake links the sound player to this component instead of
  // the fake.
  void SetUpSound(bool music) {
    backend = &engine::Audio::AddNull(*scene);
    data->SetBool("isMusic", music);
    sound = &root->AddComponent<SoundManager>(*context);
    context->sound.Set(*sound);
    for (const char* name : {"butonClick", "bubblePop", "jump"}) sound->clips[name] = Clip(name, 2.0);
    sound->clips["gameMusic"] = Clip("gameMusic", 8.0);
    Wake();
    Frames(1);
  }
  // Drains the backend's record, so a second call with no new plays returns an empty list.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& p : backend->TakePlayed()) names.push_back(p.clip);
    return names;
  }

  engine::NullAudioBackend* backend = nullptr;
  SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, MusicStartsAtLaunchAndTakesOneOfSixteenSources) {
  SetUpSound(true);
  ASSERT_EQ(Names(), std::vector<std::string>{"gameMusic"});
  EXPECT_NEAR(backend->PlayingVolume("gameMusic"), 0.2F, 1e-6F);
  // Music holds one source, so 15 of these 17 requests play and two are dropped.
  for (int i = 0; i < 17; ++i) sound->Play_Sound("jump", 0.1F);
  EXPECT_EQ(Names().size(), 15U) << "16 sources in all, the music holds one";
}

TEST_F(SoundManagerTest, SeventeenEffectsInOneFramePlaySixteen) {
  SetUpSound(false);
  EXPECT_TRUE(Names().empty());
  for (int i = 0; i < 17; ++i) sound->Play_Sound("jump", 0.1F);
  const auto played = backend->TakePlayed();
  ASSERT_EQ(played.size(), 16U);
  EXPECT_NEAR(played[0].volume, 0.1F, 1e-6F);
  // 2.5 seconds outlasts the 2.0 second clips.
  Advance(2.5);  // the clips end and free their sources
  sound->Play_Sound("jump");
  EXPECT_EQ(Names().size(), 1U);
}

TEST_F(SoundManagerTest, ASourceOtherCodePutsOnTheObjectCountsInThePool) {
  SetUpSound(false);
  sound->Play_Sound("jump");  // the pool has looked at the object once
  auto& other = root->AddComponent<engine::AudioSource>();
  other.SetClip(Clip("other", 8.0));
  other.Play();
  ASSERT_EQ(Names(), (std::vector<std::string>{"jump", "other"}));
  for (int i = 0; i < 17; ++i) sound->Play_Sound("jump", 0.1F);
  EXPECT_EQ(Names().size(), 14U) << "16 sources on the object in all, two of them busy";
}

TEST_F(SoundManagerTest, MuteSilencesEffectsButNotMusic) {
  SetUpSound(true);
  // Discards the launch music so the later checks see effects alone.
  Names();
  sound->ToggleMute(true);
  EXPECT_TRUE(data->GetBool("isMute"));
  sound->Play_Sound("bubblePop", 0.35F);
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(backend->IsClipPlaying("gameMusic"));
  // Without an argument the call flips the stored state, here from muted to unmuted.
  sound->ToggleMute();
  EXPECT_TRUE(Names().empty()) << "switching sound on does not click";
  sound->ToggleMute();
  EXPECT_EQ(Names(), std::vector<std::string>{"butonClick"}) << "switching sound off clicks first";
}

TEST_F(SoundManagerTest, MusicOffStopsAnEffectStillSounding) {
  SetUpSound(true);
  sound->Play_Sound("bubblePop");
  ASSERT_TRUE(backend->IsClipPlaying("bubblePop"));
  sound->ToggleMusic();
  // The fallback is true, so this passes only if false was really stored.
  EXPECT_FALSE(data->GetBool("isMusic", true));
  EXPECT_FALSE(backend->IsClipPlaying("bubblePop"));
  EXPECT_FALSE(backend->IsClipPlaying("gameMusic"));
  Names();
  Advance(0.1);
  EXPECT_EQ(Names(), std::vector<std::string>{"butonClick"}) << "the toggle clicks 0.05 s later";
  sound->ToggleMusic();
  EXPECT_TRUE(backend->IsClipPlaying("gameMusic"));
}

TEST_F(SoundManagerTest, DelayedSoundReadsMuteWhenItPlays) {
  SetUpSound(false);
  sound->PlaySoundWithDelay(0.5F, "jump", 0.1F);
  // Mute is set after scheduling but before the 0.5 second delay ends.
  sound->ToggleMute(true);
  Advance(1.0);
  EXPECT_TRUE(Names().empty());
  sound->Play_Sound("unknown");
  EXPECT_TRUE(Names().empty());
}

}  // namespace
