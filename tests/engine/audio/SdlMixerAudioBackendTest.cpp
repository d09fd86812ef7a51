/*
 * Runs the mixer backend against SDL's dummy driver, so that device handling is tested without
 * sound hardware, and checks which backend CreateAudio picks. The environment variable is set
 * before the backend opens, because SDL reads it when its audio subsystem starts. The tests then
 * judge the backend by the voice ids Start returns, by IsPlaying, and by the lines the log
 * captured. The last two tests cover the silent paths: a driver that cannot be found, and a
 * headless run.
 */
#include "engine/audio/sdl/SdlMixerAudioBackend.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/Synth.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "support/ScopedEnv.h"

namespace {

using engine::AudioClipPtr;
using engine::kNoVoice;
using engine::SdlMixerAudioBackend;
using testing_support::ScopedEnv;

// The note fills 80% of the clip: a 2 s clip holds a 1.6 s note, with 0.4 s left for its tail.
AudioClipPtr Beep(const char* name, float seconds) {
  engine::synth::Track track(22050, seconds);
  track.Add(engine::synth::Note{.hz = 880, .seconds = seconds * 0.8F, .gain = 0.5F}, 0.0F);
  return track.ToClip(name);
}

// Counts matching lines, not matches: a line that holds the fragment twice adds one.
int Count(const engine::Log& log, const std::string& fragment) {
  int n = 0;
  for (const auto& line : log.Captured()) n += line.find(fragment) != std::string::npos ? 1 : 0;
  return n;
}

// Members are built in this order, so the driver is chosen before a test body opens a backend.
// Backends are locals of the test bodies and die first, while the log they were given still
// exists.
class SdlMixerAudioBackendTest : public ::testing::Test {
 protected:
  ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
  engine::Log log{{.toStderr = false, .capture = true}};
};

TEST_F(SdlMixerAudioBackendTest, OpensTheDummyDeviceAndPlaysASynthesisedClip) {
  auto backend = SdlMixerAudioBackend::Open(log);
  ASSERT_NE(backend, nullptr) << (log.Captured().empty() ? "" : log.Captured().back());
  EXPECT_GE(backend->Channels(), 32);
  EXPECT_GT(backend->DeviceFrequency(), 0);
  EXPECT_TRUE(log.Contains("Audio: dummy"));

  const AudioClipPtr beep = Beep("beep", 2.0F);
  EXPECT_TRUE(backend->Preload(beep));
  const engine::VoiceId voice = backend->Start(beep, 0.5F, false);
  ASSERT_NE(voice, kNoVoice);
  EXPECT_TRUE(backend->IsPlaying(voice));
  backend->SetVolume(voice, 0.25F);
  backend->SetMasterVolume(0.5F);
  backend->Stop(voice);
  EXPECT_FALSE(backend->IsPlaying(voice));
  EXPECT_FALSE(log.Contains("cannot be played"));
}

TEST_F(SdlMixerAudioBackendTest, AStaleVoiceIdNeverReadsAsTheChannelsNextSound) {
  auto backend = SdlMixerAudioBackend::Open(log);
  ASSERT_NE(backend, nullptr);
  const AudioClipPtr beep = Beep("beep", 2.0F);
  const engine::VoiceId first = backend->Start(beep, 1.0F, false);
  backend->Stop(first);
  // The stop freed the first voice's channel, which this sound may take over. The ids must differ
  // even then, or a holder of the old id would control the new sound.
  const engine::VoiceId second = backend->Start(beep, 1.0F, false);
  ASSERT_NE(second, kNoVoice);
  EXPECT_NE(first, second);
  EXPECT_FALSE(backend->IsPlaying(first));
  EXPECT_TRUE(backend->IsPlaying(second));
}

TEST_F(SdlMixerAudioBackendTest, LoopsUntilStoppedAndDropsSoundsBeyondItsChannels) {
  auto backend = SdlMixerAudioBackend::Open(log, {.channels = 4});
  ASSERT_NE(backend, nullptr);
  const AudioClipPtr hum = Beep("hum", 0.05F);
  std::vector<engine::VoiceId> voices;
  voices.reserve(4);
  for (int i = 0; i < 4; ++i) voices.push_back(backend->Start(hum, 0.1F, true));
  for (const engine::VoiceId v : voices) EXPECT_NE(v, kNoVoice);
  // With four loops on four channels, the fifth sound is refused and none of the playing ones is
  // cut off for it.
  EXPECT_EQ(backend->Start(hum, 0.1F, true), kNoVoice);
  backend->StopAll();
  for (const engine::VoiceId v : voices) EXPECT_FALSE(backend->IsPlaying(v));
  EXPECT_NE(backend->Start(hum, 0.1F, false), kNoVoice);
}

TEST_F(SdlMixerAudioBackendTest, ASoundStartedWhilePausedWaitsAsPlaying) {
  auto backend = SdlMixerAudioBackend::Open(log);
  ASSERT_NE(backend, nullptr);
  backend->SetPaused(true);
  const engine::VoiceId voice = backend->Start(Beep("beep", 0.05F), 1.0F, false);
  ASSERT_NE(voice, kNoVoice);
  // Four times the length of the 50 ms clip, so it would have ended by now had the pause not held
  // it.
  SDL_Delay(200);
  EXPECT_TRUE(backend->IsPlaying(voice));
  backend->SetPaused(false);
}

TEST_F(SdlMixerAudioBackendTest, EmptyClipsDoNotStart) {
  auto backend = SdlMixerAudioBackend::Open(log);
  ASSERT_NE(backend, nullptr);
  EXPECT_EQ(backend->Start(nullptr, 1.0F, false), kNoVoice);
  EXPECT_EQ(
      backend->Start(std::make_shared<const engine::AudioClip>("nothing", 22050, std::vector<std::int16_t>{}),
                     1.0F, false),
      kNoVoice);
}

TEST_F(SdlMixerAudioBackendTest, TheWindowedAudioServiceUsesTheDevice) {
  auto audio = engine::CreateAudio(false, log);
  EXPECT_TRUE(audio->HasDevice());
  EXPECT_EQ(audio->Backend().Name(), "SDL_mixer");
}

TEST(AudioWithoutDevice, RunsSilentlyAndSaysSoOnce) {
  // SDL has no driver of this name, so opening the device fails and CreateAudio must fall back to
  // the null backend.
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  engine::Log log({.toStderr = false, .capture = true});
  engine::Scene scene(log);
  scene.AddService(engine::CreateAudio(false, log));
  engine::Audio& audio = scene.Service<engine::Audio>();
  EXPECT_FALSE(audio.HasDevice());
  EXPECT_EQ(audio.Backend().Name(), "null");

  engine::AudioSource& source = scene.CreateObject("speaker").AddComponent<engine::AudioSource>();
  for (int i = 0; i < 5; ++i) {
    source.PlayOneShot(Beep("beep", 0.1F));
    scene.Frame(1.0 / 120);
  }
  // Five sounds over five frames must not repeat the message.
  EXPECT_EQ(Count(log, "No audio device"), 1);
  EXPECT_EQ(Count(log, "runs silently"), 1);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0U);
}

TEST(AudioHeadless, NeverOpensADevice) {
  // A working driver is on offer, so a null backend here comes from the headless flag and not from
  // a failed open.
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  engine::Log log({.toStderr = false, .capture = true});
  auto audio = engine::CreateAudio(true, log);
  EXPECT_FALSE(audio->HasDevice());
  EXPECT_EQ(audio->Backend().Name(), "null");
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0U);
  EXPECT_TRUE(log.Captured().empty());
}

}  // namespace
