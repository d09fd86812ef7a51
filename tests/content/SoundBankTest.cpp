/*
 * Builds the sound bank from the test content and measures its 16-bit samples: level, offset,
 * quiet ends, the music's loop point and equality between clips. The tests share one bank through
 * Bank() and only read it. Limits are fractions of 32767, the largest 16-bit sample.
 */
#include "content/SoundBank.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/TestContent.h"

namespace {

// The static is built on the first call and reused afterwards, so the clips are generated once per
// process.
const std::vector<engine::AudioClipPtr>& Bank() {
  static const std::vector<engine::AudioClipPtr> bank =
      brikora::BuildSoundBank(testing_support::TestContent().sounds);
  return bank;
}

// Largest jump between neighbouring samples: 0, 5, -3 gives 8. The subtraction is done in int, so
// even -32768 to 32767 does not overflow.
int MaxStep(std::span<const std::int16_t> s) {
  int step = 0;
  for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
  return step;
}

TEST(SoundBankTest, HasEveryNamedClipOnce) {
  std::set<std::string> seen;
  for (const auto& clip : Bank()) {
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(seen.insert(clip->Name()).second) << clip->Name();
  }
  // Asks only that each listed name is present; a clip outside the list does not fail here.
  for (const std::string_view name : brikora::kSoundNames) {
    EXPECT_EQ(seen.count(std::string(name)), 1U) << name;
  }
}

TEST(SoundBankTest, EveryClipIsAudibleAndNeverClips) {
  for (const auto& clip : Bank()) {
    SCOPED_TRACE(clip->Name());
    EXPECT_FALSE(clip->Empty());
    EXPECT_EQ(clip->SampleRate(), testing_support::TestContent().sounds.sampleRate);
    // In whole samples the peak must lie between 16384 and 31127.
    EXPECT_GT(clip->Peak(), 32767 / 2);
    EXPECT_LT(clip->Peak(), 32767 * 95 / 100);
  }
}

TEST(SoundBankTest, EveryClipIsCentredOnSilence) {
  // An offset from zero would thump at the start and end of every play.
  for (const auto& clip : Bank()) {
    SCOPED_TRACE(clip->Name());
    double sum = 0.0;
    for (const std::int16_t s : clip->Samples()) sum += s;
    EXPECT_LT(std::abs(sum / static_cast<double>(clip->FrameCount())), 32767 * 0.02);
  }
}

TEST(SoundBankTest, EffectsAreShortAndStartAndEndQuietly) {
  for (const auto& clip : Bank()) {
    if (clip->Name() == "gameMusic") continue;
    SCOPED_TRACE(clip->Name());
    EXPECT_LT(clip->Duration(), 1.5);
    const auto s = clip->Samples();
    EXPECT_LT(std::abs(s.front()), 32767 / 50);
    EXPECT_LT(std::abs(s.back()), 32767 / 50);
  }
}

TEST(SoundBankTest, TheMusicLoopsWithoutASeam) {
  // Points at an element of the static bank, not at a loop copy, so it stays valid after the loop.
  const engine::AudioClipPtr* music = nullptr;
  for (const auto& clip : Bank()) {
    if (clip->Name() == "gameMusic") music = &clip;
  }
  ASSERT_NE(music, nullptr);
  const auto s = (*music)->Samples();
  EXPECT_GE((*music)->Duration(), 8.0);
  EXPECT_LE((*music)->Duration(), 16.0);
  // Across the seam the wave moves no further than it does anywhere inside the loop.
  const int seam = std::abs(s.front() - s.back());
  EXPECT_LE(seam, MaxStep(s));
  // An absolute limit of 1638, because one steep step inside the loop would make the relative
  // check above lenient.
  EXPECT_LT(seam, 32767 / 20);
}

TEST(SoundBankTest, NoTwoClipsSoundTheSame) {
  for (std::size_t i = 0; i < Bank().size(); ++i) {
    for (std::size_t j = i + 1; j < Bank().size(); ++j) {
      const auto a = Bank()[i]->Samples();
      const auto b = Bank()[j]->Samples();
      // Sizes are compared first: std::equal reads as many samples from b as a has.
      EXPECT_FALSE(a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin()))
          << Bank()[i]->Name() << " and " << Bank()[j]->Name();
    }
  }
}

}  // namespace
