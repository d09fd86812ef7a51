/*
 * Checks the synthesiser by measuring what it renders rather than by comparing stored audio. Most
 * tests add a steady note to a Track and read its samples back: zero crossings stand for pitch,
 * the peak for loudness and the mean for a constant offset. The later tests follow a track through
 * its filters, looping and normalising into a 16-bit clip, and the last checks the WAV bytes made
 * from such a clip. Steady removes the attack and release, so that the measurements see the wave
 * alone.
 */
#include "engine/audio/Synth.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <ostream>
#include <span>

#include <gtest/gtest.h>

namespace {

using engine::synth::Envelope;
using engine::synth::MidiHz;
using engine::synth::Note;
using engine::synth::Track;
using engine::synth::Wave;

constexpr int kRate = 22050;

// A sample of exactly zero counts as positive, so touching zero from above is no crossing. A plain
// wave crosses twice per cycle, which makes the count about 2 x hz x seconds.
int ZeroCrossings(std::span<const float> samples) {
  int crossings = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if ((samples[i - 1] < 0.0F) != (samples[i] < 0.0F)) ++crossings;
  }
  return crossings;
}

float Peak(std::span<const float> samples) {
  float peak = 0.0F;
  for (const float x : samples) peak = std::max(peak, std::abs(x));
  return peak;
}

// A steady note with no audible envelope edges.
Note Steady(Wave wave, float hz, float seconds) {
  // The gain of 0.5 is what the peak limits in the tests refer to: 0.45 is 90% of it and 0.55 is
  // 110%.
  return Note{.wave = wave,
              .hz = hz,
              .seconds = seconds,
              .gain = 0.5F,
              .envelope = {.attack = 0.0F, .release = 0.0F}};
}

struct WaveCase {
  Wave wave;
  const char* name;
};

// Readable in test listings instead of a byte dump.
void PrintTo(const WaveCase& c, std::ostream* os) { *os << c.name; }

class SynthOscillatorTest : public ::testing::TestWithParam<WaveCase> {};

TEST_P(SynthOscillatorTest, SoundsAtItsPitchWithinItsGain) {
  Track track(kRate, 1.0F);
  track.Add(Steady(GetParam().wave, 441.0F, 1.0F), 0.0F);
  // 441 Hz for one second gives 2 x 441 = 882 crossings. At 22050 samples a second a cycle is
  // exactly 50 samples long; the margin of 3 covers the two ends.
  EXPECT_NEAR(ZeroCrossings(track.Samples()), 882, 3);
  EXPECT_GT(Peak(track.Samples()), 0.45F);
  // The band-limited edges overshoot a little, never much.
  EXPECT_LT(Peak(track.Samples()), 0.55F);
}

INSTANTIATE_TEST_SUITE_P(Waves, SynthOscillatorTest,
                         ::testing::Values(WaveCase{Wave::Sine, "Sine"}, WaveCase{Wave::Triangle, "Triangle"},
                                           WaveCase{Wave::Square, "Square"}, WaveCase{Wave::Saw, "Saw"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SynthSquare, AnyDutyStaysCentredOnZero) {
  // A plain pulse between -1 and 1 has a mean of 2 x duty - 1: at duty 0.1 that is -0.8, or -0.4
  // after the gain. The limit of 0.005 therefore holds only if the offset is taken out.
  for (const float duty : {0.1F, 0.25F, 0.5F, 0.75F}) {
    Track track(kRate, 1.0F);
    Note note = Steady(Wave::Square, 441.0F, 1.0F);
    note.duty = duty;
    track.Add(note, 0.0F);
    const auto s = track.Samples();
    const float mean = std::accumulate(s.begin(), s.end(), 0.0F) / static_cast<float>(s.size());
    EXPECT_NEAR(mean, 0.0F, 0.005F) << "duty " << duty;
  }
}

TEST(SynthNoise, IsBoundedCentredAndRepeatableBySeed) {
  auto render = [](std::uint32_t seed) {
    Track track(kRate, 0.5F);
    // For noise, hz is the rate at which new values are drawn; at the sample rate each sample gets
    // its own.
    Note note = Steady(Wave::Noise, kRate, 0.5F);
    note.seed = seed;
    track.Add(note, 0.0F);
    return std::vector<float>(track.Samples().begin(), track.Samples().end());
  };
  const auto a = render(5);
  EXPECT_EQ(a, render(5));
  EXPECT_NE(a, render(6));
  EXPECT_LE(Peak(a), 0.5F);
  const float mean = std::accumulate(a.begin(), a.end(), 0.0F) / static_cast<float>(a.size());
  EXPECT_NEAR(mean, 0.0F, 0.02F);
  // White noise changes sign about every other sample.
  EXPECT_GT(ZeroCrossings(a), static_cast<int>(a.size()) / 3);
}

TEST(SynthNoise, DrawnSlowlyItHoldsEachValue) {
  Track track(kRate, 0.5F);
  // Each value lasts about 22 samples (22050 / 1000). Noise redrawn on each sample would cross
  // zero about 5500 times in these 11025 samples, far above the limit.
  track.Add(Steady(Wave::Noise, 1000.0F, 0.5F), 0.0F);
  // A new value 1000 times a second: at most 500 sign changes.
  EXPECT_LE(ZeroCrossings(track.Samples()), 1000);
}

TEST(SynthEnvelope, RisesDecaysHoldsAndReleases) {
  // For a note of 1 s the level climbs to 1 at 0.1 s, falls to 0.5 by 0.3 s, holds until the note
  // ends at 1 s and reaches zero at 1.4 s. LevelAt takes the time since the start and the note's
  // length; the release comes after that length, not inside it.
  const Envelope env{.attack = 0.1F, .decay = 0.2F, .sustain = 0.5F, .release = 0.4F};
  EXPECT_FLOAT_EQ(env.LevelAt(0.0F, 1.0F), 0.0F);
  EXPECT_NEAR(env.LevelAt(0.05F, 1.0F), 0.5F, 1e-5F);
  EXPECT_NEAR(env.LevelAt(0.1F, 1.0F), 1.0F, 1e-5F);
  EXPECT_GT(env.LevelAt(0.2F, 1.0F), 0.5F);
  EXPECT_LT(env.LevelAt(0.2F, 1.0F), 1.0F);
  EXPECT_FLOAT_EQ(env.LevelAt(0.6F, 1.0F), 0.5F);
  EXPECT_LT(env.LevelAt(1.2F, 1.0F), 0.5F);
  EXPECT_NEAR(env.LevelAt(1.4F, 1.0F), 0.0F, 1e-6F);
  EXPECT_FLOAT_EQ(env.LevelAt(5.0F, 1.0F), 0.0F);
}

TEST(SynthEnvelope, AShortNoteReleasesFromTheLevelItReached) {
  // The note ends halfway through its attack, at level 0.5. The release must start from there:
  // starting from the full or the sustain level would make a jump that is heard as a click.
  const Envelope env{.attack = 0.2F, .release = 0.2F};
  const float atEnd = env.LevelAt(0.1F, 0.1F);
  EXPECT_NEAR(atEnd, 0.5F, 1e-5F);
  EXPECT_LT(env.LevelAt(0.15F, 0.1F), atEnd);
  EXPECT_GT(env.LevelAt(0.15F, 0.1F), 0.0F);
}

TEST(SynthGlide, ThePitchMovesFromStartToEnd) {
  Track track(kRate, 1.0F);
  Note note = Steady(Wave::Sine, 200.0F, 1.0F);
  note.endHz = 800.0F;
  track.Add(note, 0.0F);
  const auto samples = track.Samples();
  const std::size_t tenth = samples.size() / 10;
  const int early = ZeroCrossings(samples.subspan(0, tenth));
  const int late = ZeroCrossings(samples.subspan(samples.size() - tenth));
  // The expected pitches belong to a glide by equal ratios: the middle of the first tenth lies at
  // 200 x 4^0.05, about 214 Hz, which gives about 43 crossings in 0.1 s.
  EXPECT_NEAR(early, 2 * 214 / 10.0, 5);  // the mean pitch over the first tenth
  EXPECT_NEAR(late, 2 * 748 / 10.0, 8);
}

TEST(SynthFilters, LowPassKeepsTheLowsAndHighPassTheHighs) {
  auto filtered = [](float hz, bool low) {
    Track track(kRate, 0.5F);
    track.Add(Steady(Wave::Sine, hz, 0.5F), 0.0F);
    if (low) {
      track.LowPass(400.0F);
    } else {
      track.HighPass(2000.0F);
    }
    return Peak(track.Samples().subspan(kRate / 10));  // after the filter settles
  };
  EXPECT_GT(filtered(100.0F, true), 0.45F);
  EXPECT_LT(filtered(6000.0F, true), 0.05F);
  EXPECT_GT(filtered(8000.0F, false), 0.3F);
  EXPECT_LT(filtered(60.0F, false), 0.03F);
}

TEST(SynthFilters, APerNoteLowPassSoftensOnlyThatNote) {
  Track plain(kRate, 0.3F);
  Track soft(kRate, 0.3F);
  Note note = Steady(Wave::Square, 3000.0F, 0.3F);
  plain.Add(note, 0.0F);
  // Set after the plain track has rendered the note, so the two tracks differ in this one field.
  note.lowPassHz = 300.0F;
  soft.Add(note, 0.0F);
  EXPECT_LT(soft.Peak(), plain.Peak() * 0.3F);
}

TEST(SynthTrack, ALoopedTrackWrapsTailsToItsStart) {
  Note note = Steady(Wave::Sine, 441.0F, 0.2F);
  Track looped(kRate, 1.0F, true);
  Track cut(kRate, 1.0F);
  // The note runs from 0.9 s to 1.1 s on a track of 1 s. Its last 0.1 s must land on the first
  // tenth of the looped track, and is dropped from the other.
  looped.Add(note, 0.9F);
  cut.Add(note, 0.9F);
  const std::size_t tenth = kRate / 10;
  EXPECT_GT(Peak(looped.Samples().subspan(0, tenth)), 0.45F);
  EXPECT_FLOAT_EQ(Peak(cut.Samples().subspan(0, tenth)), 0.0F);
  EXPECT_GT(Peak(cut.Samples().subspan(cut.Samples().size() - tenth)), 0.45F);
}

TEST(SynthTrack, NotesStartWhereTheyAreAdded) {
  Track track(kRate, 1.0F);
  track.Add(Steady(Wave::Sine, 441.0F, 0.1F), 0.5F);
  EXPECT_FLOAT_EQ(Peak(track.Samples().subspan(0, kRate / 2)), 0.0F);
  EXPECT_GT(Peak(track.Samples().subspan(kRate / 2, kRate / 10)), 0.45F);
  // The note ends at 0.6 s, sample 13230; one more sample is skipped to allow for rounding at its
  // end.
  EXPECT_FLOAT_EQ(Peak(track.Samples().subspan(kRate * 6 / 10 + 1)), 0.0F);
}

TEST(SynthTrack, ToClipClampsOverloadsAndCountsThem) {
  Track track(kRate, 0.01F);
  // Samples gives a writable view of the track, so the overloads can be put in directly.
  auto samples = track.Samples();
  samples[0] = 1.5F;
  samples[1] = -2.0F;
  samples[2] = 0.5F;
  int clipped = -1;
  const auto clip = track.ToClip("loud", &clipped);
  EXPECT_EQ(clipped, 2);
  EXPECT_EQ(clip->Samples()[0], 32767);
  // The scale is 32767 on both sides, so -32768 is not produced. 0.5 x 32767 = 16383.5, which
  // rounds to 16384.
  EXPECT_EQ(clip->Samples()[1], -32767);
  EXPECT_EQ(clip->Samples()[2], 16384);
  EXPECT_EQ(clip->Name(), "loud");
  EXPECT_EQ(clip->SampleRate(), kRate);
  EXPECT_NEAR(clip->Duration(), 0.01, 1.0 / kRate);
}

TEST(SynthTrack, NormalizeSetsThePeakAndLeavesSilenceAlone) {
  Track track(kRate, 0.2F);
  track.Add(Steady(Wave::Sine, 300.0F, 0.2F), 0.0F);
  track.Normalize(0.8F);
  EXPECT_NEAR(track.Peak(), 0.8F, 1e-5F);
  Track silent(kRate, 0.2F);
  // A silent track has a peak of zero, and scaling by 0.8 / 0 would fill it with NaN.
  silent.Normalize(0.8F);
  EXPECT_FLOAT_EQ(silent.Peak(), 0.0F);
}

TEST(SynthPitch, MidiNotesAreEqualTempered) {
  EXPECT_FLOAT_EQ(MidiHz(69), 440.0F);
  EXPECT_FLOAT_EQ(MidiHz(81), 880.0F);
  // Note 60 lies nine semitones below note 69: 440 x 2^(-9/12) is about 261.63 Hz.
  EXPECT_NEAR(MidiHz(60), 261.63F, 0.01F);
}

TEST(AudioClipWav, TheFileImageIsMono16BitPcm) {
  const engine::AudioClip clip("two", 22050, {0x1234, -2});
  const auto wav = engine::EncodeWav(clip);
  // A 44-byte header and two samples of two bytes. The size at byte 4 leaves out the first eight
  // bytes, hence 40, and the one at byte 40 counts the sample data alone, hence 4.
  ASSERT_EQ(wav.size(), 48U);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | wav[at + 3] << 24);
  };
  EXPECT_EQ(u32(4), 40U);
  EXPECT_EQ(wav[22], 1);  // one channel
  EXPECT_EQ(u32(24), 22050U);
  EXPECT_EQ(wav[34], 16);  // bits per sample
  EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
  EXPECT_EQ(u32(40), 4U);
  EXPECT_EQ(wav[44], 0x34);
  EXPECT_EQ(wav[45], 0x12);
  // Samples are little-endian two's complement: -2 is 0xFFFE, stored low byte first.
  EXPECT_EQ(wav[46], 0xFE);
  EXPECT_EQ(wav[47], 0xFF);
}

}  // namespace
