#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class Log;
class NullAudioBackend;
class Scene;

// The scene's audio service: owns the backend and the listener's state (master volume, pause).
// AudioSource components find it with GetScene().FindService<Audio>(); without it they are
// silent.
class Audio final : public SceneSystem {
 public:
  // `hasDevice`: the backend plays on a real device (CreateAudio in audio/sdl says so).
  explicit Audio(std::unique_ptr<AudioBackend> backend, bool hasDevice = false);

  // Adds an Audio over a fresh NullAudioBackend to the scene; returns the backend to inspect.
  static NullAudioBackend& AddNull(Scene& scene);

  AudioBackend& Backend() { return *m_backend; }
  const AudioBackend& Backend() const { return *m_backend; }
  // False when sounds go nowhere (headless, or no device).
  bool HasDevice() const { return m_hasDevice; }

  // Master volume 0..1 (clamped; a non-finite value is ignored); scales every voice.
  float Volume() const { return m_volume; }
  void SetVolume(float volume);
  // The listener's pause: every voice holds, new ones start held.
  bool Paused() const { return m_paused; }
  void SetPaused(bool paused);
  // Sound holds while the application is in the background, whatever the listener says.
  void SetApplicationPaused(bool paused);

  VoiceId Start(const AudioClipPtr& clip, float volume, bool loop) {
    return m_backend->Start(clip, volume, loop);
  }
  void Stop(VoiceId voice) { m_backend->Stop(voice); }
  void SetVoiceVolume(VoiceId voice, float volume) { m_backend->SetVolume(voice, volume); }
  bool IsPlaying(VoiceId voice) const { return m_backend->IsPlaying(voice); }
  void StopAll() { m_backend->StopAll(); }

  void BeginFrame(Scene& scene) override;

 private:
  void ApplyPause();

  std::unique_ptr<AudioBackend> m_backend;
  bool m_hasDevice = false;
  float m_volume = 1.0F;
  bool m_paused = false;
  bool m_applicationPaused = false;
};

}  // namespace engine
