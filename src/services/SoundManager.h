#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/GameContext.h"
#include "engine/audio/AudioClip.h"

namespace engine {
class AudioSource;
}

namespace brikora {

// Plays the game's effects by name and its one music track from a pool of at most 16 sources on
// the listener's object, and keeps the mute and music settings.
class SoundManager : public GameComponent, public SoundPlayer {
 public:
  explicit SoundManager(const GameContext& context) : GameComponent(context) {}

  static constexpr int kMaxSources = 16;

  // The clip table, set by the scene: name to clip ("gameMusic" is the music).
  std::map<std::string, engine::AudioClipPtr, std::less<>> clips;
  float musicVolume = 0.2F;

  bool isMute() const;
  void SetIsMute(bool value);
  bool isMusic() const;
  void SetIsMusic(bool value);

  void Start() override;

  void Play_Sound(std::string_view soundName, float vol = 1.0F) override;
  void PlaySoundWithDelay(float seconds, std::string soundName, float vol);
  void PlayMusic(const engine::AudioClipPtr& clip);
  void PlaySoundOneShot(const engine::AudioClipPtr& clip, float vol = 1.0F);
  void ToggleMute(bool noButtonSound = false);
  void ToggleMusic();
  void StopAllAudio();

  engine::AudioClipPtr FindClip(std::string_view name) const;

 private:
  engine::GameObject* ListenerObject() const;
  // A free source of the pool, grown on demand; null when all 16 are busy.
  engine::AudioSource* TakeSource();
};

}  // namespace brikora
