/*
 * Checks that the gem count is read from the preference store on each call, grows by 25 per
 * Gem_Collected call and stops at the largest 32-bit int.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/EconomyFixture.h"

namespace {

using testing_support::EconomyFixture;

using GemManagerTest = EconomyFixture;

TEST_F(GemManagerTest, CountLivesInTheStoreWithoutACopy) {
  EXPECT_EQ(gems->GemCount(), 0) << "first start";
  gems->Gem_Collected();
  gems->Gem_Collected();
  gems->Gem_Collected();
  EXPECT_EQ(gems->GemCount(), 75) << "two gems and one level break";
  EXPECT_EQ(data->GetInt("GemCount"), 75);
  EXPECT_EQ(calls, (std::vector<std::string>(3, "sound itemCollected 0.25")));

  data->SetInt("GemCount", 40);
  EXPECT_EQ(gems->GemCount(), 40) << "every read goes to the store";
  gems->SetGemCount(gems->GemCount() - 40);
  EXPECT_EQ(gems->GemCount(), 0) << "a skin costing exactly the count";
}

TEST_F(GemManagerTest, CountDoesNotWrap) {
  // Seven below the maximum, so adding 25 would overflow; the count is held at 2147483647.
  data->SetInt("GemCount", 2147483640);
  gems->Gem_Collected();
  EXPECT_EQ(gems->GemCount(), 2147483647);
}

}  // namespace
