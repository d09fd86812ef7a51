/*
 * Keeps the listener's volume and two separate pause flags, and passes their combined effect to
 * the backend.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "engine/audio/NullAudioBackend.h"
#include "engine/scene/Scene.h"

namespace engine {

Audio::Audio(std::unique_ptr<AudioBackend> backend, bool hasDevice)
    : m_backend(std::move(backend)), m_hasDevice(hasDevice) {
  assert(m_backend);
}

NullAudioBackend& Audio::AddNull(Scene& scene) {
  auto backend = std::make_unique<NullAudioBackend>();
  // Taken before the move; the reference holds for as long as the scene keeps the service.
  NullAudioBackend& ref = *backend;
  scene.AddService(std::make_unique<Audio>(std::move(backend)));
  return ref;
}

void Audio::SetVolume(float volume) {
  // std::clamp would let NaN through to the backend.
  if (!std::isfinite(volume)) return;
  m_volume = std::clamp(volume, 0.0F, 1.0F);
  m_backend->SetMasterVolume(m_volume);
}

void Audio::SetPaused(bool paused) {
  m_paused = paused;
  ApplyPause();
}

void Audio::SetApplicationPaused(bool paused) {
  m_applicationPaused = paused;
  ApplyPause();
}

// Returning to the foreground leaves a listener's own pause in force, because either flag holds
// the sound.
void Audio::ApplyPause() { m_backend->SetPaused(m_paused || m_applicationPaused); }

void Audio::BeginFrame(Scene& scene) { m_backend->Advance(scene.GetTime().UnscaledDeltaTime()); }

}  // namespace engine
