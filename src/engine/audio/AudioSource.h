#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace engine {

class Audio;

// How a source fades with distance from the listener. Sources on the listener's own object are
// at distance 0 and sound at full volume either way.
enum class AudioRolloffMode { Logarithmic, Linear };

// Plays clips through the scene's Audio service. A source has one main voice (Play) and any
// number of one-shots layered over it (PlayOneShot). Disabling or destroying the source stops
// everything it plays. Without an Audio service in the scene nothing sounds and IsPlaying stays
// false.
class AudioSource final : public Component {
 public:
  const AudioClipPtr& Clip() const { return m_clip; }
  void SetClip(AudioClipPtr clip) { m_clip = std::move(clip); }
  // 0..1, clamped; applies at once to everything the source plays.
  float Volume() const { return m_volume; }
  void SetVolume(float volume);
  // Read by the next Play.
  bool Loop() const { return m_loop; }
  void SetLoop(bool loop) { m_loop = loop; }
  // A muted source keeps playing (IsPlaying stays true) without being heard.
  bool Mute() const { return m_mute; }
  void SetMute(bool mute);
  // Play the clip when the source is enabled. Off by default.
  bool PlayOnAwake() const { return m_playOnAwake; }
  void SetPlayOnAwake(bool on) { m_playOnAwake = on; }
  AudioRolloffMode RolloffMode() const { return m_rolloff; }
  void SetRolloffMode(AudioRolloffMode mode) { m_rolloff = mode; }

  // Starts the clip from its beginning at Volume(), looping if Loop(); a main voice already
  // playing is restarted. One-shots keep playing.
  void Play();
  // Plays `clip` once at Volume() x volumeScale, alongside whatever the source already plays.
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0F);
  // Stops the main voice and every one-shot.
  void Stop();
  // The main voice or a one-shot is still sounding.
  bool IsPlaying() const;
  // The same, given the scene's Audio: for a caller that asks a whole pool of sources at once.
  bool IsPlaying(const Audio& audio) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct OneShot {
    VoiceId voice;
    float scale;
  };
  Audio* FindAudio();
  const Audio* FindAudio() const;
  bool CanPlay(const char* what);
  float Level(float scale) const { return m_mute ? 0.0F : std::min(1.0F, m_volume * scale); }
  void ApplyVolumes();

  AudioClipPtr m_clip;
  float m_volume = 1.0F;
  bool m_loop = false;
  bool m_mute = false;
  bool m_playOnAwake = false;
  bool m_warnedNoAudio = false;
  AudioRolloffMode m_rolloff = AudioRolloffMode::Logarithmic;
  VoiceId m_main = kNoVoice;
  std::vector<OneShot> m_oneShots;
};

}  // namespace engine
