#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class Audio;
class Log;

// The scene's audio. Headless: a NullAudioBackend, and no audio device is ever opened. Windowed:
// the SDL_mixer device, or, when there is none, a NullAudioBackend after one log line.
std::unique_ptr<Audio> CreateAudio(bool headless, Log& log);

// Plays clips on the SDL_mixer device, one mixer channel per voice. The mixer is process-wide,
// so only one of these may be open at a time. Clips are converted to the device format on
// their first play (or Preload) and kept until the backend closes.
class SdlMixerAudioBackend final : public AudioBackend {
 public:
  struct Options {
    int frequency = 44100;
    int channels = 32;  // mixer channels: sounds that can play at once
    int bufferFrames = 1024;
  };

  // Opens the audio device (SDL_AUDIODRIVER picks the driver). Null, with one log line saying
  // why, when there is no device.
  static std::unique_ptr<SdlMixerAudioBackend> Open(Log& log, const Options& options);
  static std::unique_ptr<SdlMixerAudioBackend> Open(Log& log) { return Open(log, Options{}); }
  ~SdlMixerAudioBackend() override;
  SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
  SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

  VoiceId Start(const AudioClipPtr& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  void StopAll() override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetMasterVolume(float volume) override;
  void SetPaused(bool paused) override;
  int Channels() const override { return static_cast<int>(m_channelVoice.size()); }
  std::string_view Name() const override { return "SDL_mixer"; }

  // Converts the clip for the device now; false (logged) when it cannot be.
  bool Preload(const AudioClipPtr& clip);
  int DeviceFrequency() const { return m_frequency; }
  int DeviceChannels() const { return m_deviceChannels; }

 private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const;
  };
  struct Cached {
    AudioClipPtr clip;  // keeps the clip's address from being reused while its chunk is cached
    std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
  };

  explicit SdlMixerAudioBackend(Log& log) : m_log(log) {}
  Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
  int ChannelOf(VoiceId voice) const;
  int FreeChannel() const;
  void ApplyVolume(int channel) const;

  Log& m_log;
  int m_frequency = 0;
  int m_deviceChannels = 0;
  float m_masterVolume = 1.0F;
  bool m_paused = false;
  VoiceId m_nextId = 1;
  std::vector<VoiceId> m_channelVoice;  // the voice each channel last started
  std::vector<float> m_channelVolume;
  // A sound started while paused is held here, on its channel, and begins at the resume: started
  // and paused at once, a short clip could be mixed to its end in between.
  struct Held {
    Mix_Chunk* chunk = nullptr;
    bool loop = false;
  };
  std::vector<std::optional<Held>> m_held;
  std::unordered_map<const AudioClip*, Cached> m_chunks;
};

}  // namespace engine
