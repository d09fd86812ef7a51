/*
 * Turns a component's play, stop and volume calls into voices on the scene's Audio service, which
 * is looked up on use and may be missing. Play and PlayOneShot first pass through CanPlay, then
 * keep the voice ids they get; volume and mute changes reach those voices through ApplyVolumes. A
 * voice that ends by itself leaves its id behind until a later call replaces or drops it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

Audio* AudioSource::FindAudio() { return GetScene().FindService<Audio>(); }
const Audio* AudioSource::FindAudio() const { return GetScene().FindService<Audio>(); }

void AudioSource::SetVolume(float volume) {
  // std::clamp would let a NaN through, so non-finite values are stopped before it and the old
  // volume stays.
  if (!std::isfinite(volume)) {
    GetScene().GetLog().Warnf("AudioSource on '{}': volume {} refused", GetGameObject().Name(), volume);
    return;
  }
  m_volume = std::clamp(volume, 0.0F, 1.0F);
  ApplyVolumes();
}

void AudioSource::SetMute(bool mute) {
  m_mute = mute;
  ApplyVolumes();
}

// One-shots keep their scale rather than a finished level: at scale 0.5, changing the volume from
// 1 to 0.4 moves the shot from 0.5 to 0.2.
void AudioSource::ApplyVolumes() {
  Audio* audio = FindAudio();
  if (audio == nullptr) return;
  if (m_main != kNoVoice) audio->SetVoiceVolume(m_main, Level(1.0F));
  for (const OneShot& shot : m_oneShots) audio->SetVoiceVolume(shot.voice, Level(shot.scale));
}

bool AudioSource::CanPlay(const char* what) {
  if (!IsActiveAndEnabled()) {
    GetScene().GetLog().Warnf("AudioSource on '{}': {} ignored, the source is disabled",
                              GetGameObject().Name(), what);
    return false;
  }
  if (FindAudio() == nullptr) {
    // Scenes built without sound (some tests, tools) would repeat this on every play.
    if (!m_warnedNoAudio) {
      GetScene().GetLog().Warnf("AudioSource on '{}': the scene has no audio service, nothing plays",
                                GetGameObject().Name());
      m_warnedNoAudio = true;
    }
    return false;
  }
  return true;
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  Audio& audio = *FindAudio();
  if (m_main != kNoVoice) audio.Stop(m_main);
  // Cleared before the clip check, so that Play without a clip does not leave a stopped voice's id
  // behind.
  m_main = kNoVoice;
  if (!m_clip) {
    GetScene().GetLog().Warnf("AudioSource on '{}': Play without a clip", GetGameObject().Name());
    return;
  }
  m_main = audio.Start(m_clip, Level(1.0F), m_loop);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
  if (!CanPlay("PlayOneShot")) return;
  if (!clip) {
    GetScene().GetLog().Warnf("AudioSource on '{}': PlayOneShot without a clip", GetGameObject().Name());
    return;
  }
  const float scale = std::isfinite(volumeScale) ? std::max(0.0F, volumeScale) : 0.0F;
  Audio& audio = *FindAudio();
  // Each new shot first sweeps out finished ones, which keeps the list from growing with every
  // sound ever played.
  std::erase_if(m_oneShots, [&](const OneShot& shot) { return !audio.IsPlaying(shot.voice); });
  const VoiceId voice = audio.Start(clip, Level(scale), false);
  if (voice != kNoVoice) m_oneShots.push_back(OneShot{voice, scale});
}

void AudioSource::Stop() {
  if (Audio* audio = FindAudio()) {
    if (m_main != kNoVoice) audio->Stop(m_main);
    for (const OneShot& shot : m_oneShots) audio->Stop(shot.voice);
  }
  m_main = kNoVoice;
  m_oneShots.clear();
}

bool AudioSource::IsPlaying() const {
  const Audio* audio = FindAudio();
  return audio != nullptr && IsPlaying(*audio);
}

bool AudioSource::IsPlaying(const Audio& audio) const {
  if (audio.IsPlaying(m_main)) return true;
  return std::ranges::any_of(m_oneShots, [&](const OneShot& shot) { return audio.IsPlaying(shot.voice); });
}

void AudioSource::OnEnable() {
  if (m_playOnAwake && m_clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

// After an OnDisable the ids are already cleared, so this second Stop finds no voice to halt.
void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
