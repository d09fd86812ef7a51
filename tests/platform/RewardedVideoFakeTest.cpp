/*
 * Checks the fake provider, which a test steers by hand: SetReady or SetReadyOnLoad supplies a
 * video, ShowRewardedVideo takes it, and CompleteShow, CloseShow or FailShow ends the show. The
 * handlers record each outcome as a string, so content and order are compared together.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/RewardedVideo.h"

namespace {

class FakeRewardedVideoTest : public ::testing::Test {
 protected:
  FakeRewardedVideoTest() {
    ads.SetRewardedHandler([this](const std::string& item, int amount) {
      events.push_back("rewarded " + item + " " + std::to_string(amount));
    });
    ads.SetClosedHandler([this] { events.emplace_back("closed"); });
    ads.SetFailedHandler([this](const std::string& reason) { events.push_back("failed " + reason); });
  }

  platform::FakeRewardedVideoProvider ads;
  std::vector<std::string> events;
};

TEST_F(FakeRewardedVideoTest, AShowTakesTheReadyVideo) {
  ads.LoadRewardedVideo();
  EXPECT_FALSE(ads.IsRewardedVideoReady()) << "ready only when told";
  ads.SetReady(true);
  ads.ShowRewardedVideo();
  EXPECT_TRUE(ads.IsShowing());
  EXPECT_FALSE(ads.IsRewardedVideoReady());
  EXPECT_TRUE(ads.CompleteShow());
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded Reward 1", "closed"}));
  EXPECT_FALSE(ads.IsRewardedVideoReady());
}

TEST_F(FakeRewardedVideoTest, CommandsNeedAVideoOnScreen) {
  // With nothing on screen the three commands return false and raise nothing, whereas a show
  // without a video does raise a failure.
  EXPECT_FALSE(ads.CompleteShow());
  EXPECT_FALSE(ads.CloseShow());
  EXPECT_FALSE(ads.FailShow());
  EXPECT_TRUE(events.empty());
  ads.ShowRewardedVideo();
  EXPECT_EQ(events, std::vector<std::string>{"failed No rewarded video ready"});
  EXPECT_FALSE(ads.IsShowing());
}

TEST_F(FakeRewardedVideoTest, CloseAndFailRaiseTheirEventOnly) {
  ads.SetReadyOnLoad(true);
  ads.LoadRewardedVideo();
  ads.ShowRewardedVideo();
  ads.LoadRewardedVideo();
  EXPECT_FALSE(ads.IsRewardedVideoReady()) << "nothing loads over a video on screen";
  EXPECT_TRUE(ads.CloseShow());
  ads.LoadRewardedVideo();
  ads.ShowRewardedVideo();
  EXPECT_TRUE(ads.FailShow("timeout"));
  EXPECT_EQ(events, (std::vector<std::string>{"closed", "failed timeout"}));
  // The load made during the show counts too, although it made nothing ready: three loads, two
  // shows.
  EXPECT_EQ(ads.LoadCount(), 3);
  EXPECT_EQ(ads.ShowCount(), 2);
}

}  // namespace
