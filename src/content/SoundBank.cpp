#include "content/SoundBank.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/audio/Synth.h"

namespace brikora {
namespace {

using engine::AudioClipPtr;
using engine::synth::Envelope;
using engine::synth::MidiHz;
using engine::synth::Note;
using engine::synth::Track;
using engine::synth::Wave;

constexpr int kRate = kSoundBankSampleRate;
// Effects share one peak level: how loud each sounds in play is the caller's volume.
constexpr float kEffectPeak = 0.85F;
constexpr float kMusicPeak = 0.8F;

AudioClipPtr Finish(Track& track, std::string name, float peak = kEffectPeak) {
  track.Normalize(peak);
  return track.ToClip(std::move(name));
}

AudioClipPtr ButtonClick() {
  Track track(kRate, 0.05F);
  track.Add(Note{.wave = Wave::Sine,
                 .hz = 1600,
                 .endHz = 1000,
                 .seconds = 0.012F,
                 .gain = 0.8F,
                 .envelope = {.attack = 0.001F, .decay = 0.01F, .sustain = 0.3F, .release = 0.02F}},
            0.0F);
  track.Add(Note{.wave = Wave::Noise,
                 .hz = kRate,
                 .seconds = 0.004F,
                 .gain = 0.25F,
                 .lowPassHz = 6000,
                 .seed = 7,
                 .envelope = {.attack = 0.0005F, .release = 0.006F}},
            0.0F);
  track.HighPass(300);
  return Finish(track, "butonClick");
}

// A bright, short bell: a soft square with its octave on top.
void Chime(Track& track, float midi, float at, float ring, float gain) {
  const float hz = MidiHz(midi);
  track.Add(Note{.wave = Wave::Square,
                 .hz = hz,
                 .seconds = 0.01F,
                 .gain = gain,
                 .lowPassHz = 3500,
                 .envelope = {.attack = 0.002F, .release = ring}},
            at);
  track.Add(Note{.wave = Wave::Sine,
                 .hz = 2 * hz,
                 .seconds = 0.01F,
                 .gain = gain * 0.6F,
                 .envelope = {.attack = 0.002F, .release = ring * 0.7F}},
            at);
}

AudioClipPtr Buy() {
  Track track(kRate, 0.5F);
  track.Add(Note{.wave = Wave::Noise,
                 .hz = kRate,
                 .seconds = 0.01F,
                 .gain = 0.2F,
                 .lowPassHz = 7000,
                 .seed = 11,
                 .envelope = {.attack = 0.001F, .release = 0.03F}},
            0.0F);
  Chime(track, 83, 0.0F, 0.2F, 0.35F);  // B5
  Chime(track, 88, 0.07F, 0.4F, 0.4F);  // E6
  return Finish(track, "buy");
}

AudioClipPtr GameOver() {
  Track track(kRate, 1.3F);
  const float notes[] = {67, 64, 60};  // G4 E4 C4, falling
  for (int i = 0; i < 3; ++i) {
    const bool last = i == 2;
    track.Add(Note{.wave = Wave::Square,
                   .hz = MidiHz(notes[i]),
                   .endHz = last ? MidiHz(notes[i] - 1) : 0.0F,
                   .seconds = last ? 0.5F : 0.2F,
                   .gain = 0.3F,
                   .duty = 0.4F,
                   .vibratoHz = last ? 6.0F : 0.0F,
                   .vibratoDepth = last ? 0.012F : 0.0F,
                   .lowPassHz = 1800,
                   .envelope = {.attack = 0.01F, .decay = 0.1F, .sustain = 0.7F, .release = 0.2F}},
              0.28F * static_cast<float>(i));
    track.Add(Note{.wave = Wave::Triangle,
                   .hz = MidiHz(notes[i] - 12),
                   .seconds = last ? 0.5F : 0.2F,
                   .gain = 0.3F,
                   .envelope = {.attack = 0.01F, .decay = 0.1F, .sustain = 0.7F, .release = 0.2F}},
              0.28F * static_cast<float>(i));
  }
  return Finish(track, "gameOver");
}

AudioClipPtr HighScore() {
  Track track(kRate, 1.0F);
  const float notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6, rising
  for (int i = 0; i < 4; ++i) {
    const bool last = i == 3;
    const float at = 0.09F * static_cast<float>(i);
    const Envelope envelope{
        .attack = 0.005F, .decay = 0.08F, .sustain = last ? 0.6F : 0.4F, .release = last ? 0.3F : 0.08F};
    track.Add(Note{.wave = Wave::Square,
                   .hz = MidiHz(notes[i]),
                   .seconds = last ? 0.35F : 0.08F,
                   .gain = 0.25F,
                   .duty = 0.25F,
                   .vibratoHz = last ? 7.0F : 0.0F,
                   .vibratoDepth = last ? 0.01F : 0.0F,
                   .lowPassHz = 4500,
                   .envelope = envelope},
              at);
    track.Add(Note{.wave = Wave::Triangle,
                   .hz = MidiHz(notes[i] - 12),
                   .seconds = last ? 0.35F : 0.08F,
                   .gain = 0.3F,
                   .envelope = envelope},
              at);
  }
  return Finish(track, "highScore");
}

AudioClipPtr ItemCollected() {
  Track track(kRate, 0.45F);
  const Envelope ring{.attack = 0.002F, .decay = 0.2F, .sustain = 0.0F, .release = 0.05F};
  track.Add(Note{.wave = Wave::Square,
                 .hz = MidiHz(83),
                 .seconds = 0.07F,
                 .gain = 0.3F,
                 .lowPassHz = 5000,
                 .envelope = {.attack = 0.002F, .release = 0.01F}},
            0.0F);
  track.Add(Note{.wave = Wave::Square,
                 .hz = MidiHz(88),
                 .seconds = 0.3F,
                 .gain = 0.3F,
                 .lowPassHz = 5000,
                 .envelope = ring},
            0.07F);
  return Finish(track, "itemCollected");
}

AudioClipPtr Jump() {
  Track track(kRate, 0.24F);
  const Envelope envelope{.attack = 0.003F, .decay = 0.1F, .sustain = 0.5F, .release = 0.06F};
  track.Add(Note{.wave = Wave::Square,
                 .hz = 280,
                 .endHz = 640,
                 .seconds = 0.14F,
                 .gain = 0.3F,
                 .duty = 0.25F,
                 .lowPassHz = 3000,
                 .envelope = envelope},
            0.0F);
  track.Add(
      Note{.wave = Wave::Sine, .hz = 140, .endHz = 320, .seconds = 0.14F, .gain = 0.3F, .envelope = envelope},
      0.0F);
  return Finish(track, "jump");
}

AudioClipPtr Teleport() {
  Track track(kRate, 0.6F);
  track.Add(Note{.wave = Wave::Noise,
                 .hz = kRate,
                 .seconds = 0.35F,
                 .gain = 0.25F,
                 .lowPassHz = 400,
                 .lowPassEndHz = 5000,
                 .seed = 23,
                 .envelope = {.attack = 0.15F, .release = 0.2F}},
            0.0F);
  for (const float ratio : {1.0F, 1.5F}) {
    track.Add(Note{.wave = Wave::Sine,
                   .hz = 300 * ratio,
                   .endHz = 1800 * ratio,
                   .seconds = 0.35F,
                   .gain = ratio == 1.0F ? 0.45F : 0.2F,
                   .vibratoHz = 14,
                   .vibratoDepth = 0.04F,
                   .envelope = {.attack = 0.05F, .release = 0.2F}},
              0.0F);
  }
  track.HighPass(150);
  return Finish(track, "teleport");
}

AudioClipPtr ElectroShock() {
  Track track(kRate, 0.6F);
  const Envelope hum{.attack = 0.005F, .decay = 0.05F, .sustain = 0.8F, .release = 0.12F};
  track.Add(Note{.wave = Wave::Saw,
                 .hz = 98,
                 .seconds = 0.4F,
                 .gain = 0.35F,
                 .vibratoHz = 30,
                 .vibratoDepth = 0.08F,
                 .lowPassHz = 2500,
                 .envelope = hum},
            0.0F);
  track.Add(Note{.wave = Wave::Saw,
                 .hz = 149,
                 .seconds = 0.4F,
                 .gain = 0.2F,
                 .vibratoHz = 23,
                 .vibratoDepth = 0.06F,
                 .lowPassHz = 2500,
                 .envelope = hum},
            0.0F);
  // Crackles at uneven times sell the spark.
  const float crackles[] = {0.0F, 0.04F, 0.07F, 0.13F, 0.17F, 0.24F, 0.28F, 0.33F, 0.38F};
  std::uint32_t seed = 101;
  for (const float at : crackles) {
    track.Add(Note{.wave = Wave::Noise,
                   .hz = 4000,
                   .seconds = 0.015F,
                   .gain = 0.45F,
                   .lowPassHz = 7000,
                   .seed = seed++,
                   .envelope = {.attack = 0.001F, .release = 0.015F}},
              at);
  }
  return Finish(track, "electroShock");
}

AudioClipPtr CorrectHit() {
  Track track(kRate, 0.5F);
  const Envelope ding{.attack = 0.002F, .decay = 0.3F, .sustain = 0.0F, .release = 0.05F};
  for (const auto& [midi, at] : {std::pair{84.0F, 0.0F}, std::pair{91.0F, 0.06F}}) {  // C6 then G6
    track.Add(Note{.wave = Wave::Sine, .hz = MidiHz(midi), .seconds = 0.3F, .gain = 0.4F, .envelope = ding},
              at);
    track.Add(
        Note{.wave = Wave::Sine, .hz = 2 * MidiHz(midi), .seconds = 0.15F, .gain = 0.1F, .envelope = ding},
        at);
  }
  return Finish(track, "correctHit");
}

AudioClipPtr WrongHit() {
  Track track(kRate, 0.4F);
  const Envelope envelope{.attack = 0.005F, .decay = 0.1F, .sustain = 0.6F, .release = 0.08F};
  track.Add(Note{.wave = Wave::Square,
                 .hz = 160,
                 .endHz = 110,
                 .seconds = 0.25F,
                 .gain = 0.3F,
                 .lowPassHz = 900,
                 .envelope = envelope},
            0.0F);
  track.Add(Note{.wave = Wave::Square,
                 .hz = 166,
                 .endHz = 114,
                 .seconds = 0.25F,
                 .gain = 0.25F,
                 .lowPassHz = 900,
                 .envelope = envelope},
            0.0F);
  return Finish(track, "wrongHit");
}

AudioClipPtr Throwing() {
  Track track(kRate, 0.32F);
  track.Add(Note{.wave = Wave::Noise,
                 .hz = kRate,
                 .seconds = 0.12F,
                 .gain = 0.8F,
                 .lowPassHz = 700,
                 .lowPassEndHz = 3500,
                 .seed = 31,
                 .envelope = {.attack = 0.08F, .release = 0.15F}},
            0.0F);
  track.HighPass(200);
  return Finish(track, "throwing");
}

// A bubble pops with a quick upward chirp.
AudioClipPtr Pop(std::string name, float fromHz, float toHz, float seconds) {
  Track track(kRate, seconds * 2.0F + 0.03F);
  track.Add(Note{.wave = Wave::Sine,
                 .hz = fromHz,
                 .endHz = toHz,
                 .seconds = seconds,
                 .gain = 0.7F,
                 .envelope = {.attack = 0.002F, .decay = seconds, .sustain = 0.0F, .release = 0.02F}},
            0.0F);
  track.Add(Note{.wave = Wave::Triangle,
                 .hz = fromHz * 0.5F,
                 .endHz = toHz * 0.5F,
                 .seconds = seconds,
                 .gain = 0.25F,
                 .envelope = {.attack = 0.002F, .decay = seconds, .sustain = 0.0F, .release = 0.02F}},
            0.0F);
  track.Add(Note{.wave = Wave::Noise,
                 .hz = kRate,
                 .seconds = 0.003F,
                 .gain = 0.12F,
                 .lowPassHz = 5000,
                 .seed = 41,
                 .envelope = {.attack = 0.0005F, .release = 0.004F}},
            0.0F);
  return Finish(track, std::move(name));
}

AudioClipPtr MoneyIncrease() {
  Track track(kRate, 0.045F);
  const Envelope tick{.attack = 0.001F, .decay = 0.012F, .sustain = 0.0F, .release = 0.01F};
  track.Add(Note{.wave = Wave::Sine, .hz = 2200, .seconds = 0.015F, .gain = 0.6F, .envelope = tick}, 0.0F);
  track.Add(Note{.wave = Wave::Sine, .hz = 3300, .seconds = 0.01F, .gain = 0.2F, .envelope = tick}, 0.0F);
  return Finish(track, "moneyIncrease");
}

// Eight bars of I-vi-IV-V in C at 120 beats a minute: soft pad, round bass, quiet plucked
// arpeggio and a pentatonic lead. The track is looped, so tails wrap round to its start.
AudioClipPtr GameMusic() {
  constexpr float kBeat = 0.5F;
  constexpr int kBars = 8;
  Track track(kRate, kBars * 4 * kBeat, true);

  struct Chord {
    float bass;
    std::array<float, 3> tones;
  };
  constexpr std::array<Chord, kBars> kChords{{
      {48, {60, 64, 67}},  // C
      {45, {57, 60, 64}},  // Am
      {41, {57, 60, 65}},  // F
      {43, {55, 59, 62}},  // G
      {48, {60, 64, 67}},  // C
      {45, {57, 60, 64}},  // Am
      {38, {57, 62, 65}},  // Dm
      {43, {55, 59, 62}},  // G
  }};
  const Envelope pad{.attack = 0.35F, .decay = 0.5F, .sustain = 0.8F, .release = 0.8F};
  const Envelope bass{.attack = 0.01F, .decay = 0.3F, .sustain = 0.6F, .release = 0.2F};
  const Envelope pluck{.attack = 0.003F, .decay = 0.2F, .sustain = 0.0F, .release = 0.12F};
  constexpr int kArpeggio[] = {0, 1, 2, 1, 0, 1, 2, 1};
  for (int bar = 0; bar < kBars; ++bar) {
    const float start = static_cast<float>(bar) * 4 * kBeat;
    const Chord& chord = kChords[static_cast<std::size_t>(bar)];
    for (const float midi : chord.tones) {
      // Two triangles a few cents apart give the pad a slow, warm beating.
      track.Add(Note{.wave = Wave::Triangle,
                     .hz = MidiHz(midi),
                     .seconds = 4 * kBeat,
                     .gain = 0.07F,
                     .envelope = pad},
                start);
      track.Add(Note{.wave = Wave::Triangle,
                     .hz = MidiHz(midi + 0.06F),
                     .seconds = 4 * kBeat,
                     .gain = 0.05F,
                     .envelope = pad},
                start);
    }
    const float root = chord.bass;
    for (const float beat : {0.0F, 2.0F}) {
      track.Add(Note{.wave = Wave::Sine,
                     .hz = MidiHz(root),
                     .seconds = 1.6F * kBeat,
                     .gain = 0.15F,
                     .envelope = bass},
                start + beat * kBeat);
      track.Add(Note{.wave = Wave::Triangle,
                     .hz = MidiHz(root + 12),
                     .seconds = 1.6F * kBeat,
                     .gain = 0.05F,
                     .envelope = bass},
                start + beat * kBeat);
    }
    for (int step = 0; step < 8; ++step) {
      const float midi = chord.tones[static_cast<std::size_t>(kArpeggio[step])] + 12;
      track.Add(
          Note{.wave = Wave::Sine, .hz = MidiHz(midi), .seconds = 0.05F, .gain = 0.06F, .envelope = pluck},
          start + static_cast<float>(step) * 0.5F * kBeat);
    }
  }

  struct Tone {
    float beat;
    float beats;
    float midi;
  };
  constexpr Tone kLead[] = {
      {0, 1, 76},  {1, 1, 79},  {2, 1.5, 81},  {3.5, 0.5, 79},   // C
      {4, 2, 76},  {6, 1, 74},  {7, 1, 72},                      // Am
      {8, 1, 69},  {9, 1, 72},  {10, 1.5, 74}, {11.5, 0.5, 72},  // F
      {12, 3, 74},                                               // G
      {16, 1, 76}, {17, 1, 79}, {18, 1.5, 84}, {19.5, 0.5, 81},  // C
      {20, 2, 79}, {22, 1, 76}, {23, 1, 74},                     // Am
      {24, 1, 69}, {25, 1, 74}, {26, 1.5, 77}, {27.5, 0.5, 76},  // Dm
      {28, 2, 74}, {30, 1, 71}, {31, 1, 74},                     // G, back to the top
  };
  for (const Tone& tone : kLead) {
    track.Add(Note{.wave = Wave::Triangle,
                   .hz = MidiHz(tone.midi),
                   .seconds = tone.beats * kBeat * 0.9F,
                   .gain = 0.2F,
                   .vibratoHz = 5,
                   .vibratoDepth = 0.004F,
                   .lowPassHz = 3000,
                   .envelope = {.attack = 0.03F, .decay = 0.2F, .sustain = 0.7F, .release = 0.25F}},
              tone.beat * kBeat);
  }
  track.LowPass(5000);
  return Finish(track, "gameMusic", kMusicPeak);
}

}  // namespace

std::vector<AudioClipPtr> BuildSoundBank() {
  std::vector<AudioClipPtr> bank;
  bank.reserve(kSoundNames.size());
  bank.push_back(ButtonClick());
  bank.push_back(Buy());
  bank.push_back(GameOver());
  bank.push_back(HighScore());
  bank.push_back(GameMusic());
  bank.push_back(ItemCollected());
  bank.push_back(Jump());
  bank.push_back(Teleport());
  bank.push_back(ElectroShock());
  bank.push_back(CorrectHit());
  bank.push_back(WrongHit());
  bank.push_back(Throwing());
  bank.push_back(Pop("bubblePop", 350, 1100, 0.035F));
  bank.push_back(Pop("bubblePop2", 220, 800, 0.05F));
  bank.push_back(MoneyIncrease());
  return bank;
}

}  // namespace brikora
