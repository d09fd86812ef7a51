/*
 * Holds a clip's 16-bit samples and writes them out as a mono PCM WAV file, built byte by byte in
 * little-endian order whatever the machine's own order.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <utility>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<std::int16_t> samples)
    : m_name(std::move(name)), m_sampleRate(sampleRate), m_samples(std::move(samples)) {
  assert(sampleRate > 0);
}

int AudioClip::Peak() const {
  int peak = 0;
  // Widened to int first, because -32768 has no positive counterpart in 16 bits; the peak can
  // therefore be 32768. A clip without samples gives 0.
  for (const std::int16_t s : m_samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

namespace {

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFFU));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFFU));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The array holds four letters and the terminator, which is not written.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const AudioClip& clip) {
  constexpr std::uint16_t kChannels = 1;
  constexpr std::uint16_t kBits = 16;
  const auto rate = static_cast<std::uint32_t>(clip.SampleRate());
  const auto dataBytes = static_cast<std::uint32_t>(clip.FrameCount() * sizeof(std::int16_t));
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of data header,
  // then the samples.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, kChannels);
  PutU32(out, rate);
  // Bytes per second: 44100 frames of one 16-bit channel give 88200.
  PutU32(out, rate * kChannels * kBits / 8);
  PutU16(out, kChannels * kBits / 8);
  PutU16(out, kBits);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (const std::int16_t s : clip.Samples()) PutU16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace engine
