#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

// Small helpers for sounds made in code: band-limited oscillators, envelopes, pitch glides and
// one-pole filters, mixed into a float track and turned into a clip.
namespace engine::synth {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Attack and release are linear; decay and release fall on a quadratic curve, which reads as a
// natural fade. Times in seconds, sustain as a level 0..1.
struct Envelope {
  float attack = 0.005F;
  float decay = 0.0F;
  float sustain = 1.0F;
  float release = 0.02F;

  // Level `t` seconds after the note began, for a note held `hold` seconds; 0 once released.
  float LevelAt(float t, float hold) const;
};

struct Note {
  Wave wave = Wave::Sine;
  float hz = 440.0F;     // for Noise: how often a new random value is drawn
  float endHz = 0.0F;    // > 0: the pitch glides there exponentially over the held part
  float seconds = 0.1F;  // held part; the release follows
  float gain = 0.5F;
  float duty = 0.5F;  // Square: fraction of the period spent high; the wave stays centred on 0
  float vibratoHz = 0.0F;
  float vibratoDepth = 0.0F;  // fraction of the pitch
  float lowPassHz = 0.0F;     // > 0: a one-pole low-pass on this note alone
  float lowPassEndHz = 0.0F;  // > 0: its cutoff glides there over the note
  std::uint32_t seed = 1;     // Noise: the same seed gives the same noise
  Envelope envelope;

  float Length() const { return seconds + envelope.release; }
};

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
float MidiHz(float midiNote);

// A mono mix in floats (full scale is +-1).
class Track {
 public:
  // A looped track wraps whatever sounds past its end round to its start, so that played as a
  // loop it has no seam.
  Track(int sampleRate, float seconds, bool looped = false);

  int SampleRate() const { return m_sampleRate; }
  bool Looped() const { return m_looped; }
  float Seconds() const { return static_cast<float>(m_samples.size()) / static_cast<float>(m_sampleRate); }
  std::span<const float> Samples() const { return m_samples; }
  std::span<float> Samples() { return m_samples; }

  // Mixes the note in, starting `at` seconds into the track. Without looping, what runs past the
  // end is cut.
  void Add(const Note& note, float at);
  void LowPass(float hz);
  void HighPass(float hz);
  void Scale(float gain);
  // Scales so that the loudest sample is at `peak`; a silent track is left alone.
  void Normalize(float peak);
  float Peak() const;

  // Samples beyond full scale are clamped; `clipped`, when given, receives how many were.
  AudioClipPtr ToClip(std::string name, int* clipped = nullptr) const;

 private:
  int m_sampleRate;
  bool m_looped;
  std::vector<float> m_samples;
};

}  // namespace engine::synth
