/*
 * Forwards pause and volume between a listener component and the scene's Audio service, looked up
 * afresh on each call, so the component stores no sound state of its own; where the scene has no
 * service, reads give a default and writes do nothing.
 */
#include "engine/audio/AudioListener.h"

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

bool AudioListener::Paused() const {
  const Audio* audio = GetScene().FindService<Audio>();
  return audio != nullptr && audio->Paused();
}

void AudioListener::SetPaused(bool paused) {
  if (Audio* audio = GetScene().FindService<Audio>()) audio->SetPaused(paused);
}

float AudioListener::Volume() const {
  const Audio* audio = GetScene().FindService<Audio>();
  return audio == nullptr ? 1.0F : audio->Volume();
}

void AudioListener::SetVolume(float volume) {
  // Tested before the lookup, so a NaN or infinity is logged even without a service.
  if (!std::isfinite(volume)) {
    GetScene().GetLog().Warnf("AudioListener on '{}': volume {} refused", GetGameObject().Name(), volume);
    return;
  }
  if (Audio* audio = GetScene().FindService<Audio>()) audio->SetVolume(volume);
}

void AudioListener::OnApplicationPause(bool paused) {
  if (Audio* audio = GetScene().FindService<Audio>()) audio->SetApplicationPaused(paused);
}

}  // namespace engine
