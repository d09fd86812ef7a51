#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A sound held in memory: mono, signed 16-bit samples at one sample rate. Clips are immutable
// and shared (sources, the clip table and the audio device may all hold one), so they travel as
// AudioClipPtr; a device keeps its copy alive for as long as it may still be reading it.
class AudioClip {
 public:
  // sampleRate must be positive.
  AudioClip(std::string name, int sampleRate, std::vector<std::int16_t> samples);

  const std::string& Name() const { return m_name; }
  int SampleRate() const { return m_sampleRate; }
  std::span<const std::int16_t> Samples() const { return m_samples; }
  std::size_t FrameCount() const { return m_samples.size(); }
  bool Empty() const { return m_samples.empty(); }
  // Length in seconds.
  double Duration() const { return static_cast<double>(m_samples.size()) / m_sampleRate; }
  // Largest absolute sample value, 0..32768.
  int Peak() const;

 private:
  std::string m_name;
  int m_sampleRate;
  std::vector<std::int16_t> m_samples;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// The clip as a RIFF/WAVE file image (PCM, mono, 16-bit little-endian).
std::vector<std::uint8_t> EncodeWav(const AudioClip& clip);

}  // namespace engine
