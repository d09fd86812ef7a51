/*
 * Plays effects and the music track through a small pool of audio sources on whichever object
 * holds an enabled listener. A named effect passes the mute check, is looked up in the clip table
 * and goes out as a one-shot on a free source; music takes a source from the same pool, loops, and
 * obeys only the music setting. Both settings are read from the preference store at each use, so a
 * change applies to the next sound. Start has to run first to leave this object's listener as the
 * one in use.
 */
#include "services/SoundManager.h"

#include "core/DataManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"

namespace brikora {
// With nothing stored, effects are audible and music is on.
bool SoundManager::isMute() const { return Context().data->GetBool("isMute", false); }
void SoundManager::SetIsMute(bool value) { Context().data->SetBool("isMute", value); }
bool SoundManager::isMusic() const { return Context().data->GetBool("isMusic", true); }
void SoundManager::SetIsMusic(bool value) { Context().data->SetBool("isMusic", value); }

void SoundManager::Start() {
  for (engine::AudioListener* listener : GetScene().FindObjectsOfType<engine::AudioListener>()) {
    if (&listener->GetGameObject() != &GetGameObject()) listener->SetEnabled(false);
  }
  engine::AudioListener* own = GetComponent<engine::AudioListener>();
  if (own == nullptr) own = &GetGameObject().AddComponent<engine::AudioListener>();
  own->SetPaused(false);
  if (isMusic()) PlayMusic(FindClip("gameMusic"));
}

engine::AudioClipPtr SoundManager::FindClip(std::string_view name) const {
  const auto it = clips.find(name);
  // An unknown name yields a null clip, which both play methods ignore.
  return it == clips.end() ? nullptr : it->second;
}

engine::GameObject* SoundManager::ListenerObject() const {
  // Start makes this object the listener; a scan of the scene is for when someone moved it.
  if (const std::size_t count = GetGameObject().Components().size(); count != m_listenerScannedAt) {
    m_ownListener = GetComponent<engine::AudioListener>();
    m_listenerScannedAt = count;
  }
  // Enabled is asked on every call because switching a listener off leaves the component count,
  // and so the cached pointer, unchanged.
  if (m_ownListener != nullptr && m_ownListener->Enabled()) return &GetGameObject();
  for (engine::AudioListener* listener : GetScene().FindObjectsOfType<engine::AudioListener>()) {
    if (listener->Enabled()) return &listener->GetGameObject();
  }
  return nullptr;
}

engine::AudioSource* SoundManager::TakeSource() {
  engine::GameObject* object = ListenerObject();
  if (object == nullptr) return nullptr;
  // Every brick hit asks the pool; the scene's Audio is looked up once for all its sources.
  const engine::Audio* audio = GetScene().FindService<engine::Audio>();
  // Without an Audio service no source counts as busy, so the first one is reused each time.
  auto busy = [audio](const engine::AudioSource& source) {
    return audio != nullptr && source.IsPlaying(*audio);
  };
  if (object == &GetGameObject()) {
    if (const std::size_t components = object->Components().size(); components != m_sourcesScannedAt) {
      m_ownSources.clear();
      for (const auto& component : object->Components()) {
        if (auto* source = dynamic_cast<engine::AudioSource*>(component.get())) {
          m_ownSources.push_back(source);
        }
      }
      m_sourcesScannedAt = components;
    }
    for (engine::AudioSource* source : m_ownSources) {
      if (!busy(*source)) return source;
    }
    // Playing music holds one of the 16, leaving 15 for effects; a sound that finds none free is
    // dropped.
    if (m_ownSources.size() >= static_cast<std::size_t>(kMaxSources)) return nullptr;
    // The new source need not be added to m_ownSources: it raises the component count, so the next
    // call rebuilds the list with it included.
    auto& source = object->AddComponent<engine::AudioSource>();
    source.SetRolloffMode(engine::AudioRolloffMode::Linear);
    return &source;
  }
  // Another object holds the listener: scanned each time, it may be gone by the next call.
  int count = 0;
  for (const auto& component : object->Components()) {
    auto* source = dynamic_cast<engine::AudioSource*>(component.get());
    if (source == nullptr) continue;
    ++count;
    if (!busy(*source)) return source;
  }
  if (count >= kMaxSources) return nullptr;
  auto& source = object->AddComponent<engine::AudioSource>();
  source.SetRolloffMode(engine::AudioRolloffMode::Linear);
  return &source;
}

void SoundManager::PlaySoundOneShot(const engine::AudioClipPtr& clip, float vol) {
  if (!clip) return;
  engine::AudioSource* source = TakeSource();
  if (source == nullptr) return;
  // The source may have carried the music last and still be at musicVolume.
  source->SetVolume(1.0F);
  source->PlayOneShot(clip, vol);
}

void SoundManager::PlayMusic(const engine::AudioClipPtr& clip) {
  if (!clip || !isMusic()) return;
  engine::AudioSource* source = TakeSource();
  if (source == nullptr) return;
  source->SetRolloffMode(engine::AudioRolloffMode::Linear);
  source->SetLoop(true);
  source->SetClip(clip);
  source->SetVolume(musicVolume);
  source->Play();
}

void SoundManager::Play_Sound(std::string_view soundName, float vol) {
  if (isMute()) return;
  PlaySoundOneShot(FindClip(soundName), vol);
}

void SoundManager::PlaySoundWithDelay(float seconds, std::string soundName, float vol) {
  // The lambda owns the name, since it runs after this call has returned; mute is checked when it
  // fires, not now.
  Invoke([this, name = std::move(soundName), vol] { Play_Sound(name, vol); }, seconds);
}

void SoundManager::ToggleMute(bool noButtonSound) {
  // The click must come before the flip, as Play_Sound is silent once muted; unmuting therefore
  // makes no click.
  if (!noButtonSound && !isMute()) Play_Sound("butonClick", 0.4F);
  SetIsMute(!isMute());
}

void SoundManager::ToggleMusic() {
  // Stored first because PlayMusic returns early while the setting is off.
  SetIsMusic(!isMusic());
  if (isMusic()) {
    PlayMusic(FindClip("gameMusic"));
  } else {
    StopAllAudio();
  }
  // StopAllAudio silences effects too, so the click waits 0.05 s to sound after it.
  PlaySoundWithDelay(0.05F, "butonClick", 0.4F);
}

void SoundManager::StopAllAudio() {
  // Stopped sources are free again; keeping them saves rebuilding the pool.
  for (engine::AudioSource* source : GetScene().FindObjectsOfType<engine::AudioSource>(true)) source->Stop();
}

}  // namespace brikora
