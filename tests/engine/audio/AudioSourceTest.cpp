/*
 * Drives audio sources against a backend that makes no sound but records each start and tracks
 * which voices are still running. A source passes its clip, volume and loop flag to the backend,
 * and the test then moves time forward with Advance to see when voices end. TakePlayed empties the
 * record of starts without touching the running voices, so starts and voices are checked
 * separately. The last test uses a bare scene to show what happens when no audio service exists.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/NullAudioBackend.h"
#include "support/SceneFixture.h"

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioSource;
using engine::NullAudioBackend;

// The clip holds seconds * rate samples of a constant level, so 0.25 s at the default rate gives
// 250 samples. Zero seconds gives a clip without samples, which the test for missing clips relies
// on.
AudioClipPtr Clip(const char* name, double seconds, int rate = 1000) {
  return std::make_shared<const AudioClip>(
      name, rate, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * rate), 100));
}

class AudioSourceTest : public testing_support::SceneFixture {
 protected:
  // The null backend is added before any test creates a source, so the sources here find an audio
  // service when they play.
  AudioSourceTest() : null(engine::Audio::AddNull(*scene)) {}

  AudioSource& NewSource(const char* name = "speaker") {
    return scene->CreateObject(name).AddComponent<AudioSource>();
  }

  NullAudioBackend& null;
};

TEST_F(AudioSourceTest, RecordsEveryPlayInOrderWithItsVolume) {
  AudioSource& source = NewSource();
  source.SetClip(Clip("music", 4.0));
  source.SetVolume(0.2F);
  source.SetLoop(true);
  source.Play();

  AudioSource& effects = NewSource("effects");
  effects.PlayOneShot(Clip("bubblePop", 0.1), 0.35F);
  // Set after bubblePop has started. The record holds the volume at the moment of the start, so
  // bubblePop stays at 0.35 and only the jump is scaled.
  effects.SetVolume(0.5F);
  effects.PlayOneShot(Clip("jump", 0.1), 0.1F);

  const auto played = null.TakePlayed();
  ASSERT_EQ(played.size(), 3U);
  EXPECT_EQ(played[0].clip, "music");
  EXPECT_FLOAT_EQ(played[0].volume, 0.2F);
  EXPECT_TRUE(played[0].loop);
  EXPECT_EQ(played[1].clip, "bubblePop");
  EXPECT_FLOAT_EQ(played[1].volume, 0.35F);
  EXPECT_FALSE(played[1].loop);
  EXPECT_EQ(played[2].clip, "jump");
  EXPECT_FLOAT_EQ(played[2].volume, 0.05F);  // the source's volume times the one-shot's
  // The first TakePlayed emptied the record.
  EXPECT_TRUE(null.TakePlayed().empty());
}

TEST_F(AudioSourceTest, IsPlayingEndsAfterTheClipsLength) {
  AudioSource& source = NewSource();
  source.SetClip(Clip("jump", 0.25));
  EXPECT_FALSE(source.IsPlaying());
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  Advance(0.2);
  EXPECT_TRUE(source.IsPlaying());
  // 0.3 s in total, past the clip's 0.25 s.
  Advance(0.1);
  EXPECT_FALSE(source.IsPlaying());
}

// The long sound runs from 0 to 0.5 s and the short one from 0.1 to 0.2 s. At 0.3 s only the long
// voice is left, and at 0.55 s none is.
TEST_F(AudioSourceTest, OneShotsLayerAndKeepTheSourcePlayingUntilTheLongestEnds) {
  AudioSource& source = NewSource();
  source.PlayOneShot(Clip("long", 0.5));
  Advance(0.1);
  source.PlayOneShot(Clip("short", 0.1));
  EXPECT_EQ(null.ActiveVoices(), 2);
  Advance(0.2);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_EQ(null.ActiveVoices(), 1);
  Advance(0.25);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, LoopingPlaysOnUntilStop) {
  AudioSource& source = NewSource();
  source.SetClip(Clip("music", 0.5));
  source.SetLoop(true);
  source.Play();
  // Twenty times the clip's length, so only the loop flag can keep it playing.
  Advance(10.0);
  EXPECT_TRUE(source.IsPlaying());
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(null.ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, StopCutsOneShotsToo) {
  AudioSource& source = NewSource();
  source.SetClip(Clip("music", 1.0));
  source.Play();
  source.PlayOneShot(Clip("pop", 1.0));
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(null.ActiveVoices(), 0);
}

// The tune starts at 0 s and again at 0.2 s. At 0.4 s the first start would have ended, at 0.3 s,
// but the second runs until 0.5 s. The restart replaces the main voice, so with the pop there are
// two voices, although three starts were recorded.
TEST_F(AudioSourceTest, PlayRestartsTheMainVoiceButLeavesOneShots) {
  AudioSource& source = NewSource();
  source.SetClip(Clip("tune", 0.3));
  source.PlayOneShot(Clip("pop", 1.0));
  source.Play();
  Advance(0.2);
  source.Play();
  EXPECT_EQ(null.ActiveVoices(), 2);
  Advance(0.2);
  EXPECT_TRUE(source.IsPlaying()) << "restarted 0.2 s ago, 0.3 s long";
  EXPECT_EQ(null.TakePlayed().size(), 3U);
}

TEST_F(AudioSourceTest, VolumeAndMuteApplyToWhatIsAlreadyPlaying) {
  AudioSource& source = NewSource();
  source.SetClip(Clip("music", 5.0));
  source.Play();
  source.PlayOneShot(Clip("pop", 5.0), 0.5F);
  const auto played = null.TakePlayed();
  ASSERT_EQ(played.size(), 2U);

  source.SetVolume(0.4F);
  // The music follows the source's volume directly, while the pop keeps its own factor: 0.4 * 0.5
  // = 0.2. Muting takes both to 0 without ending them, and unmuting brings the source's volume
  // back.
  EXPECT_FLOAT_EQ(null.PlayingVolume("music"), 0.4F);
  EXPECT_FLOAT_EQ(null.PlayingVolume("pop"), 0.2F);
  source.SetMute(true);
  EXPECT_FLOAT_EQ(null.PlayingVolume("music"), 0.0F);
  EXPECT_FLOAT_EQ(null.PlayingVolume("pop"), 0.0F);
  EXPECT_TRUE(source.IsPlaying()) << "a muted source still plays";
  source.SetMute(false);
  EXPECT_FLOAT_EQ(null.PlayingVolume("music"), 0.4F);
}

TEST_F(AudioSourceTest, VolumesAreClampedAndNonFiniteOnesRefused) {
  AudioSource& source = NewSource();
  source.SetVolume(3.0F);
  EXPECT_FLOAT_EQ(source.Volume(), 1.0F);
  source.SetVolume(-1.0F);
  EXPECT_FLOAT_EQ(source.Volume(), 0.0F);
  source.SetVolume(0.3F);
  // A value that is not a number cannot be clamped, so it is refused and the last good volume
  // stays.
  source.SetVolume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(source.Volume(), 0.3F);
  EXPECT_TRUE(log.Contains("volume nan refused"));

  source.SetVolume(1.0F);
  // A one-shot's own factor is limited as well: 4 counts as 1. An infinite factor still starts the
  // sound, but at volume 0, so two starts are recorded.
  source.PlayOneShot(Clip("loud", 0.1), 4.0F);
  source.PlayOneShot(Clip("odd", 0.1), std::numeric_limits<float>::infinity());
  const auto played = null.TakePlayed();
  ASSERT_EQ(played.size(), 2U);
  EXPECT_FLOAT_EQ(played[0].volume, 1.0F);
  EXPECT_FLOAT_EQ(played[1].volume, 0.0F);
}

TEST_F(AudioSourceTest, DeactivatingOrDestroyingTheObjectStopsItsSounds) {
  AudioSource& a = NewSource("a");
  a.SetClip(Clip("music", 5.0));
  a.SetLoop(true);
  a.Play();
  // The clip loops, so it would never end by itself; the deactivation has to stop it.
  a.GetGameObject().SetActive(false);
  EXPECT_EQ(null.ActiveVoices(), 0);

  AudioSource& b = NewSource("b");
  b.PlayOneShot(Clip("pop", 5.0));
  scene->Destroy(b.GetGameObject());
  // One frame runs before the check, so the test does not promise that the sound ends within the
  // Destroy call itself.
  Frames(1);
  EXPECT_EQ(null.ActiveVoices(), 0);
}

TEST_F(AudioSourceTest, ADisabledSourceRefusesToPlayWithALogLine) {
  AudioSource& source = NewSource("off");
  source.SetEnabled(false);
  source.PlayOneShot(Clip("pop", 0.1));
  EXPECT_TRUE(null.TakePlayed().empty());
  EXPECT_TRUE(log.Contains("PlayOneShot ignored, the source is disabled"));
}

// Three ways to have nothing to play: no clip set on the source, a null clip, and a clip without
// samples. None may leave a start in the record.
TEST_F(AudioSourceTest, MissingClipsPlayNothing) {
  AudioSource& source = NewSource();
  source.Play();
  source.PlayOneShot(nullptr);
  source.PlayOneShot(Clip("empty", 0.0));
  EXPECT_TRUE(null.TakePlayed().empty());
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(log.Contains("Play without a clip"));
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipWhenEnabled) {
  engine::GameObject& object = scene->CreateObject("ambience");
  // The object is inactive while the source is set up, so the clip and the flag are in place
  // before it is enabled. Activating it is then what starts the sound.
  object.SetActive(false);
  AudioSource& source = object.AddComponent<AudioSource>();
  source.SetClip(Clip("wind", 1.0));
  source.SetPlayOnAwake(true);
  EXPECT_TRUE(null.Recorded().empty());
  object.SetActive(true);
  ASSERT_EQ(null.Recorded().size(), 1U);
  EXPECT_EQ(null.Recorded()[0].clip, "wind");
}

TEST_F(AudioSourceTest, SoundsBeyondTheChannelsAreDropped) {
  AudioSource& source = NewSource();
  const AudioClipPtr pop = Clip("pop", 1.0);
  // Three more starts than there are channels. The running voices keep their channels, and the
  // dropped sounds are counted but not recorded as played.
  for (int i = 0; i < null.Channels() + 3; ++i) source.PlayOneShot(pop);
  EXPECT_EQ(null.ActiveVoices(), null.Channels());
  EXPECT_EQ(null.DroppedCount(), 3);
  EXPECT_EQ(static_cast<int>(null.TakePlayed().size()), null.Channels());
}

TEST_F(AudioSourceTest, TheListenersPauseHoldsEverySound) {
  engine::AudioListener& listener = scene->CreateObject("ears").AddComponent<engine::AudioListener>();
  AudioSource& source = NewSource();
  source.PlayOneShot(Clip("pop", 0.2));
  listener.SetPaused(true);
  EXPECT_TRUE(listener.Paused());
  // Five times the clip's length passes during the pause and does not count; the 0.25 s after it
  // is enough to finish the sound.
  Advance(1.0);
  EXPECT_TRUE(source.IsPlaying());
  listener.SetPaused(false);
  Advance(0.25);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, TheApplicationsPauseHoldsSoundWhateverTheListenerSays) {
  // This listener is never paused, so the pause seen below comes from the application alone.
  scene->CreateObject("ears").AddComponent<engine::AudioListener>();
  AudioSource& source = NewSource();
  source.PlayOneShot(Clip("pop", 0.2));
  scene->SendApplicationPause(true);
  EXPECT_TRUE(null.Paused());
  Advance(1.0);
  EXPECT_TRUE(source.IsPlaying());
  scene->SendApplicationPause(false);
  EXPECT_FALSE(null.Paused());
}

TEST_F(AudioSourceTest, TheListenersVolumeIsTheMasterVolume) {
  engine::AudioListener& listener = scene->CreateObject("ears").AddComponent<engine::AudioListener>();
  listener.SetVolume(0.5F);
  EXPECT_FLOAT_EQ(null.MasterVolume(), 0.5F);
  EXPECT_FLOAT_EQ(listener.Volume(), 0.5F);
  // As with a source's volume, a value that is not finite leaves the old one in place.
  listener.SetVolume(std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(listener.Volume(), 0.5F);
  EXPECT_TRUE(log.Contains("volume inf refused"));
}

TEST_F(AudioSourceTest, TimeScaleDoesNotSlowSound) {
  AudioSource& source = NewSource();
  source.PlayOneShot(Clip("pop", 0.2));
  // Scaled time stands still from here, yet the 0.2 s sound still ends within the 0.3 s advance.
  scene->GetTime().SetTimeScale(0.0F);
  Advance(0.3);
  EXPECT_FALSE(source.IsPlaying());
}

// No audio service is added to this scene. Playing must do no harm, and two attempts give a single
// log line, so a busy game does not flood the log.
TEST(AudioSourceWithoutAudio, StaysSilentAndSaysSoOnce) {
  engine::Log log({.toStderr = false, .capture = true});
  engine::Scene scene(log);
  AudioSource& source = scene.CreateObject("speaker").AddComponent<AudioSource>();
  source.PlayOneShot(Clip("pop", 0.1));
  source.PlayOneShot(Clip("pop", 0.1));
  EXPECT_FALSE(source.IsPlaying());
  int lines = 0;
  for (const auto& line : log.Captured()) lines += line.find("no audio service") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1);
}

}  // namespace
