/*
 * Renders notes to float samples and converts the finished mix to 16-bit PCM. Track::Add runs one
 * Oscillator per note, optionally passes it through a one-pole low-pass, multiplies it by the
 * envelope and gain, and adds it to what the track already holds. The filters, Scale and Normalize
 * rework the whole mix in place. Samples may exceed full scale until ToClip clamps them, so any
 * levelling has to come before that call.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace engine::synth {
namespace {

constexpr float kTwoPi = 2.0F * std::numbers::pi_v<float>;

// Smooths the jump of a naive square or saw across one sample: without it, high notes at a
// low sample rate alias into a harsh buzz.
float PolyBlep(float t, float dt) {
  // Just after the jump: at t = 0 this gives -1, which brings a square's fresh 1 down to 0, the
  // middle of the step; the correction fades out by t = dt.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0F;
  }
  if (t > 1.0F - dt) {
    t = (t - 1.0F) / dt;
    return t * t + t + t + 1.0F;
  }
  return 0.0F;
}

float Wrap(float phase) { return phase - std::floor(phase); }

class Oscillator {
 public:
  // The xorshift in NextNoise can never leave 0, so seed 0 becomes 1. The duty limits keep both
  // parts of a square present.
  explicit Oscillator(const Note& note)
      : m_wave(note.wave),
        m_duty(std::clamp(note.duty, 0.05F, 0.95F)),
        m_rng(note.seed == 0 ? 1U : note.seed) {
    m_held = NextNoise();
  }

  // One sample at the phase reached so far, then steps the phase by `dt` periods.
  float Next(float dt) {
    float out = 0.0F;
    switch (m_wave) {
      case Wave::Sine:
        out = std::sin(kTwoPi * m_phase);
        break;
      case Wave::Triangle:
        // Starts at zero rising, like the sine, so that a note begins without a step.
        if (m_phase < 0.25F) {
          out = 4.0F * m_phase;
        } else if (m_phase < 0.75F) {
          out = 2.0F - 4.0F * m_phase;
        } else {
          out = 4.0F * m_phase - 4.0F;
        }
        break;
      // At duty 0.25 the plain wave averages -0.5, so its two levels shift to 1.5 and -0.5.
      case Wave::Square:
        // Less or more than half high leaves an offset from zero, which thumps at the note's
        // edges: take it out.
        out = (m_phase < m_duty ? 1.0F : -1.0F) + PolyBlep(m_phase, dt) -
              PolyBlep(Wrap(m_phase + 1.0F - m_duty), dt) - (2.0F * m_duty - 1.0F);
        break;
      case Wave::Saw:
        // The half-period shift puts level 0 at phase 0 and moves the jump to mid-period.
        out = 2.0F * Wrap(m_phase + 0.5F) - 1.0F - PolyBlep(Wrap(m_phase + 0.5F), dt);
        break;
      case Wave::Noise:
        out = m_held;
        break;
    }
    m_phase += dt;
    if (m_phase >= 1.0F) {
      m_phase = Wrap(m_phase);
      // At dt 0.25 a noise value lasts four samples before a new one is drawn.
      if (m_wave == Wave::Noise) m_held = NextNoise();
    }
    return out;
  }

 private:
  float NextNoise() {
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    return static_cast<float>(m_rng) / 2147483648.0F - 1.0F;
  }

  Wave m_wave;
  float m_duty;
  std::uint32_t m_rng;
  float m_phase = 0.0F;
  float m_held = 0.0F;
};

// Smoothing factor per sample, between 0 and 1: 1000 Hz at a 44100 Hz rate gives about 0.133. The
// 1 Hz floor keeps it above 0, where the filter would never move.
float OnePoleCoefficient(float hz, int sampleRate) {
  return 1.0F - std::exp(-kTwoPi * std::max(hz, 1.0F) / static_cast<float>(sampleRate));
}

}  // namespace

float Envelope::LevelAt(float t, float hold) const {
  if (t < 0.0F) return 0.0F;
  // A stage of zero length is skipped by its comparison, so neither division sees a zero.
  auto held = [this](float at) {
    if (at < attack) return at / attack;
    const float intoDecay = at - attack;
    if (intoDecay < decay) {
      const float left = 1.0F - intoDecay / decay;
      return sustain + (1.0F - sustain) * left * left;
    }
    return sustain;
  };
  if (t < hold) return held(t);
  // Release starts from the level reached, even mid-attack: attack 0.1 s and hold 0.05 s give 0.5,
  // and halfway through the release 0.5 x 0.25 = 0.125.
  const float level = held(hold);
  const float intoRelease = t - hold;
  if (intoRelease >= release) return 0.0F;
  const float left = 1.0F - intoRelease / release;
  return level * left * left;
}

float MidiHz(float midiNote) { return 440.0F * std::exp2((midiNote - 69.0F) / 12.0F); }

Track::Track(int sampleRate, float seconds, bool looped)
    : m_sampleRate(sampleRate),
      m_looped(looped),
      m_samples(
          static_cast<std::size_t>(std::max(0.0F, std::round(seconds * static_cast<float>(sampleRate))))) {
  assert(sampleRate > 0);
}

void Track::Add(const Note& note, float at) {
  const std::size_t size = m_samples.size();
  if (size == 0 || note.seconds < 0.0F || note.hz <= 0.0F) return;
  const float rate = static_cast<float>(m_sampleRate);
  const auto first = static_cast<long long>(std::lround(at * rate));
  const auto count = static_cast<long long>(std::ceil(note.Length() * rate));
  // At least one sample, since the glide exponents below divide by it and a note may have no held
  // part.
  const float heldSamples = std::max(1.0F, note.seconds * rate);
  // A ratio applied per sample: 440 to 880 Hz over 1000 samples multiplies by 2^(1/1000) each
  // time.
  const float glide = note.endHz > 0.0F ? std::pow(note.endHz / note.hz, 1.0F / heldSamples) : 1.0F;
  const bool filtered = note.lowPassHz > 0.0F;
  const float cutoffGlide = filtered && note.lowPassEndHz > 0.0F
                                ? std::pow(note.lowPassEndHz / note.lowPassHz, 1.0F / heldSamples)
                                : 1.0F;

  Oscillator oscillator(note);
  float hz = note.hz;
  float cutoff = note.lowPassHz;
  float filterState = 0.0F;
  float coefficient = filtered ? OnePoleCoefficient(cutoff, m_sampleRate) : 0.0F;
  for (long long i = 0; i < count; ++i) {
    long long index = first + i;
    if (m_looped) {
      // The remainder keeps the sign of the index: -30 in a track of 100 samples stays -30, then
      // becomes 70.
      index %= static_cast<long long>(size);
      if (index < 0) index += static_cast<long long>(size);
    } else if (index < 0) {
      continue;
    } else if (index >= static_cast<long long>(size)) {
      break;
    }
    const float t = static_cast<float>(i) / rate;
    float pitch = hz;
    if (note.vibratoDepth > 0.0F) pitch *= 1.0F + note.vibratoDepth * std::sin(kTwoPi * note.vibratoHz * t);
    // White noise draws every sample; pitched waves stay below the Nyquist frequency.
    float value = oscillator.Next(std::min(pitch / rate, note.wave == Wave::Noise ? 1.0F : 0.5F));
    if (filtered) {
      if (cutoffGlide != 1.0F) coefficient = OnePoleCoefficient(cutoff, m_sampleRate);
      filterState += coefficient * (value - filterState);
      value = filterState;
    }
    m_samples[static_cast<std::size_t>(index)] += note.gain * note.envelope.LevelAt(t, note.seconds) * value;
    // Past the held part, pitch and cutoff stay at their end values through the release.
    if (static_cast<float>(i) < heldSamples) {
      hz *= glide;
      cutoff *= cutoffGlide;
    }
  }
}

void Track::LowPass(float hz) {
  const float a = OnePoleCoefficient(hz, m_sampleRate);
  float state = 0.0F;
  // A looped track's filter must start where it ends, or the seam would click: one silent lap
  // settles the state first.
  if (m_looped) {
    for (const float x : m_samples) state += a * (x - state);
  }
  for (float& x : m_samples) {
    state += a * (x - state);
    x = state;
  }
}

void Track::HighPass(float hz) {
  const float a = OnePoleCoefficient(hz, m_sampleRate);
  float state = 0.0F;
  // The settling lap only reads the samples; the second pass subtracts the low-passed signal and
  // leaves the highs.
  if (m_looped) {
    for (const float x : m_samples) state += a * (x - state);
  }
  for (float& x : m_samples) {
    state += a * (x - state);
    x -= state;
  }
}

void Track::Scale(float gain) {
  for (float& x : m_samples) x *= gain;
}

void Track::Normalize(float peak) {
  const float current = Peak();
  if (current > 0.0F) Scale(peak / current);
}

float Track::Peak() const {
  float peak = 0.0F;
  for (const float x : m_samples) peak = std::max(peak, std::abs(x));
  return peak;
}

AudioClipPtr Track::ToClip(std::string name, int* clipped) const {
  std::vector<std::int16_t> pcm(m_samples.size());
  int over = 0;
  for (std::size_t i = 0; i < m_samples.size(); ++i) {
    float x = m_samples[i];
    if (x > 1.0F || x < -1.0F) {
      ++over;
      x = std::clamp(x, -1.0F, 1.0F);
    }
    // Scaling by 32767 keeps both 1 and -1 within 16 bits; 32768 would not fit.
    pcm[i] = static_cast<std::int16_t>(std::lround(x * 32767.0F));
  }
  if (clipped != nullptr) *clipped = over;
  return std::make_shared<const AudioClip>(std::move(name), m_sampleRate, std::move(pcm));
}

}  // namespace engine::synth
