/*
 * Simulates playback against a clock that moves only in Advance. Start gives a voice an end time
 * from its clip's duration and logs the play in a separate record; Prune removes a non-looping
 * voice once the clock reaches that time. Looping voices stay until they are stopped.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <utility>

namespace engine {

NullAudioBackend::NullAudioBackend(int channels) : m_channels(std::max(1, channels)) {}

VoiceId NullAudioBackend::Start(const AudioClipPtr& clip, float volume, bool loop) {
  if (!clip || clip->Empty()) return kNoVoice;
  Prune();
  if (static_cast<int>(m_voices.size()) >= m_channels) {
    ++m_dropped;
    return kNoVoice;
  }
  const VoiceId id = m_nextId++;
  // A 2 second clip started when the clock reads 3.0 ends at 5.0.
  m_voices.push_back(Voice{id, clip->Name(), m_now + clip->Duration(), loop, volume});
  // A long unattended run must not grow without bound: the oldest half goes.
  if (m_played.size() >= kRecordLimit) m_played.erase(m_played.begin(), m_played.begin() + kRecordLimit / 2);
  // The record keeps the volume at the start; a later SetVolume changes the voice alone.
  m_played.push_back(Played{clip->Name(), volume, loop});
  return id;
}

void NullAudioBackend::Stop(VoiceId voice) {
  std::erase_if(m_voices, [voice](const Voice& v) { return v.id == voice; });
}

void NullAudioBackend::StopAll() { m_voices.clear(); }

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
  for (Voice& v : m_voices) {
    if (v.id == voice) v.volume = volume;
  }
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
  if (voice == kNoVoice) return false;
  return std::ranges::any_of(m_voices,
                             [&](const Voice& v) { return v.id == voice && (v.loop || m_now < v.endTime); });
}

float NullAudioBackend::PlayingVolume(std::string_view clip) const {
  for (const Voice& v : m_voices) {
    // A muted voice returns 0, which IsClipPlaying still counts as playing; hence -1, not 0, for
    // no voice.
    if (v.clip == clip && IsPlaying(v.id)) return v.volume;
  }
  return -1.0F;
}

void NullAudioBackend::Advance(double seconds) {
  // A paused device holds its voices where they are, as the real one does.
  if (m_paused || seconds <= 0.0) return;
  m_now += seconds;
  Prune();
}

void NullAudioBackend::Prune() {
  std::erase_if(m_voices, [this](const Voice& v) { return !v.loop && m_now >= v.endTime; });
}

// The exchange leaves an empty record behind, so the next call returns newer plays only.
std::vector<NullAudioBackend::Played> NullAudioBackend::TakePlayed() { return std::exchange(m_played, {}); }

}  // namespace engine
