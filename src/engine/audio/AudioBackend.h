#pragma once

#include <cstdint>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

// One sound started on a backend. Ids are never reused, so a stale id reads as "not playing".
using VoiceId = std::uint64_t;
inline constexpr VoiceId kNoVoice = 0;

// Where sounds go: the audio device or a recorder. The Audio service is the only caller;
// components use AudioSource.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Starts the clip at `volume` (0..1, before the master volume). kNoVoice when it cannot play:
  // every channel busy, or an empty clip. While paused the voice starts paused.
  virtual VoiceId Start(const AudioClipPtr& clip, float volume, bool loop) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void StopAll() = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  // True from Start until the clip ends (never, when looping) or Stop. A paused voice is playing.
  virtual bool IsPlaying(VoiceId voice) const = 0;

  virtual void SetMasterVolume(float volume) = 0;
  virtual void SetPaused(bool paused) = 0;
  // Once a frame with the real seconds the frame stands for.
  virtual void Advance(double /*seconds*/) {}

  // Sounds that can play at once.
  virtual int Channels() const = 0;
  virtual std::string_view Name() const = 0;
};

}  // namespace engine
