#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// A backend without a device: headless runs, tests, and machines with no sound card. It keeps
// time by the frames it is given, so a voice stops playing once its clip's length has passed,
// and it records every sound that started.
class NullAudioBackend final : public AudioBackend {
 public:
  struct Played {
    std::string clip;
    float volume = 0.0F;  // the source's volume times the one-shot factor; 0 for a muted source
    bool loop = false;
  };

  // Plays kept for TakePlayed; past this the older half is forgotten.
  static constexpr std::size_t kRecordLimit = 4096;

  explicit NullAudioBackend(int channels = 32);

  VoiceId Start(const AudioClipPtr& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  void StopAll() override;
  void SetVolume(VoiceId voice, float volume) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetMasterVolume(float volume) override { m_masterVolume = volume; }
  void SetPaused(bool paused) override { m_paused = paused; }
  void Advance(double seconds) override;
  int Channels() const override { return m_channels; }
  std::string_view Name() const override { return "null"; }

  // Sounds started since the last call, in order. Sounds dropped for want of a channel are not
  // among them.
  std::vector<Played> TakePlayed();
  const std::vector<Played>& Recorded() const { return m_played; }
  int DroppedCount() const { return m_dropped; }
  int ActiveVoices() const { return static_cast<int>(m_voices.size()); }
  float MasterVolume() const { return m_masterVolume; }
  bool Paused() const { return m_paused; }
  // Whether a voice of the named clip is playing, and the volume of the first such voice (-1
  // when none is).
  bool IsClipPlaying(std::string_view clip) const { return PlayingVolume(clip) >= 0.0F; }
  float PlayingVolume(std::string_view clip) const;

 private:
  struct Voice {
    VoiceId id;
    std::string clip;
    double endTime;  // in this backend's clock; ignored when looping
    bool loop;
    float volume;
  };
  void Prune();

  int m_channels;
  double m_now = 0.0;
  VoiceId m_nextId = 1;
  float m_masterVolume = 1.0F;
  bool m_paused = false;
  int m_dropped = 0;
  std::vector<Voice> m_voices;
  std::vector<Played> m_played;
};

}  // namespace engine
