#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameContext.h"
#include "engine/audio/AudioClip.h"

namespace engine {
class AudioListener;
class AudioSource;
}  // namespace engine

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

  // Every effect looks for the listener and a free source: on the manager's own object both are
  // looked up again only when the object has gained a component (components are never removed
  // from an object, so the lists stay right until then), not cast from every component per hit.
  static constexpr std::size_t kNotScanned = std::numeric_limits<std::size_t>::max();
  mutable const engine::AudioListener* m_ownListener = nullptr;
  mutable std::size_t m_listenerScannedAt = kNotScanned;  // the own object's component count then
  std::vector<engine::AudioSource*> m_ownSources;
  std::size_t m_sourcesScannedAt = kNotScanned;
};

}  // namespace brikora
