/*
 * Drives the desktop rewarded-video provider through load, show and end, with scripted input and a
 * render backend whose draws can be inspected. A video has to be loaded and waited for before it
 * can be shown; showing it opens an overlay and stops game time. The clip then ends by its
 * countdown, the close button, the back key or removal from outside. The handlers write to
 * `events`, so the tests can compare which callbacks came and in what order.
 */
#include "platform/RewardedVideoDesktop.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/RenderFixture.h"
#include "platform/RewardedVideoOverlay.h"

namespace {

using platform::DesktopRewardedVideoProvider;

class DesktopRewardedVideoTest : public testing_support::RenderFixture {
 protected:
  // The scene owns the input, the source and the provider; the fixture keeps plain pointers to
  // them. The handlers are set before Initialize(), so no event can be missed.
  DesktopRewardedVideoTest() {
    input = &scene->AddService(std::make_unique<engine::Input>());
    script = &input->AddSource(std::make_unique<engine::ScriptedInputSource>());
    DesktopRewardedVideoProvider::Options options;
    options.clipSeconds = 3.0;
    ads = &scene->AddService(std::make_unique<DesktopRewardedVideoProvider>(*scene, options));
    ads->SetRewardedHandler([this](const std::string& item, int amount) {
      events.push_back("rewarded " + item + " " + std::to_string(amount));
    });
    ads->SetClosedHandler([this] { events.emplace_back("closed"); });
    ads->SetFailedHandler([this](const std::string& reason) { events.push_back("failed " + reason); });
    ads->Initialize();
    Frames(1);
  }
  // Loads and waits until the video is ready.
  void Ready() {
    ads->LoadRewardedVideo();
    Advance(1.05);
    ASSERT_TRUE(ads->IsRewardedVideoReady());
  }
  // The returned overlay lasts only as long as the clip, so tests that run past the end ask
  // `ads->Overlay()` again.
  platform::RewardedVideoOverlay& Show() {
    Ready();
    ads->ShowRewardedVideo();
    EXPECT_NE(ads->Overlay(), nullptr);
    return *ads->Overlay();
  }

  engine::Input* input = nullptr;
  engine::ScriptedInputSource* script = nullptr;
  DesktopRewardedVideoProvider* ads = nullptr;
  std::vector<std::string> events;
};

TEST_F(DesktopRewardedVideoTest, ReadyAboutASecondAfterALoadInRealTime) {
  scene->GetTime().SetTimeScale(0.0F);  // a paused game still gets its video
  EXPECT_FALSE(ads->IsRewardedVideoReady());
  ads->LoadRewardedVideo();
  EXPECT_TRUE(ads->IsLoading());
  Advance(0.95);
  EXPECT_FALSE(ads->IsRewardedVideoReady());
  // Comes 0.95 s into the wait. Had it started the wait again, the video would not be ready 0.1 s
  // later.
  ads->LoadRewardedVideo();  // a second load does not start the wait again
  Advance(0.1);
  EXPECT_TRUE(ads->IsRewardedVideoReady());
  EXPECT_FALSE(ads->IsLoading());
}

TEST_F(DesktopRewardedVideoTest, LoadBeforeInitialisingAndShowWithoutAVideoFail) {
  // A provider of its own that never gets Initialize(), unlike the fixture's. Its load is logged
  // and ignored, so even 2 s later nothing is ready.
  DesktopRewardedVideoProvider fresh(*scene);
  fresh.LoadRewardedVideo();
  Advance(2.0);
  EXPECT_FALSE(fresh.IsRewardedVideoReady());
  EXPECT_TRUE(log.Contains("Rewarded video load before initialisation: ignored"));

  // The fixture's provider is initialised but has loaded nothing: the failure reaches the game
  // through the handler, and no overlay opens.
  ads->ShowRewardedVideo();
  EXPECT_EQ(events, std::vector<std::string>{"failed No rewarded video ready"});
  EXPECT_EQ(ads->Overlay(), nullptr);
}

TEST_F(DesktopRewardedVideoTest, TheClipCountsDownThenRewardsAndCloses) {
  // A scale other than the usual 1 shows that the end of the clip restores the earlier value and
  // doesn't just set 1.
  scene->GetTime().SetTimeScale(0.5F);
  platform::RewardedVideoOverlay& clip = Show();
  EXPECT_FALSE(ads->IsRewardedVideoReady()) << "a video is shown once";
  EXPECT_EQ(scene->Find(DesktopRewardedVideoProvider::kOverlayObjectName), &clip.GetGameObject());
  EXPECT_EQ(scene->GetTime().TimeScale(), 0.0F);
  std::vector<std::string> shown{clip.CountdownText()};
  for (int i = 0; i < 3 && ads->Overlay() != nullptr; ++i) {
    Advance(0.9);
    if (ads->Overlay() != nullptr) shown.push_back(ads->Overlay()->CountdownText());
  }
  // The seconds left are rounded up: 3.0 at the start, then 2.1, 1.2 and 0.3 after each 0.9 s,
  // giving 3, 3, 2 and 1.
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "3", "2", "1"}));
  EXPECT_TRUE(events.empty());
  // 2.7 s and 0.35 s pass the clip's 3 s. The reward must be reported before the close, so the
  // game knows of it when the video goes away.
  Advance(0.35);
  EXPECT_EQ(events, (std::vector<std::string>{"rewarded Reward 1", "closed"}));
  EXPECT_EQ(ads->Overlay(), nullptr);
  EXPECT_EQ(scene->Find(DesktopRewardedVideoProvider::kOverlayObjectName), nullptr);
  EXPECT_EQ(scene->GetTime().TimeScale(), 0.5F) << "the game's own time scale comes back";
  EXPECT_FALSE(ads->IsRewardedVideoReady()) << "the next video needs a load";
}

TEST_F(DesktopRewardedVideoTest, TheCloseButtonEndsItEarlyWithoutReward) {
  platform::RewardedVideoOverlay& clip = Show();
  Advance(0.5);
  const glm::vec2 close = clip.CloseButtonScreenPosition();
  EXPECT_NEAR(close.x, 492.0F, 0.5F);
  EXPECT_NEAR(close.y, 912.0F, 0.5F) << "top right, y up";
  script->Tap(270.0F, 480.0F);  // the middle of the clip is no button
  Frames(3);
  EXPECT_TRUE(events.empty());
  // Tap() counts y from the top while the button's position counts from the bottom, so 912 becomes
  // 48. The 20 units to the side still land on the button.
  script->Tap(close.x + 20.0F, 960.0F - close.y);
  Frames(1);
  EXPECT_EQ(events, std::vector<std::string>{"closed"});
  Frames(1);
  EXPECT_EQ(ads->Overlay(), nullptr);
  EXPECT_EQ(scene->GetTime().TimeScale(), 1.0F);
  // Longer than the whole 3 s clip, so a countdown left running after the close would show up as a
  // reward here.
  Advance(4.0);
  EXPECT_EQ(events, std::vector<std::string>{"closed"}) << "no reward later either";
}

TEST_F(DesktopRewardedVideoTest, TheBackKeyClosesItEarlyWithoutReward) {
  // False tells the caller that no clip took the key, so it can be used for something else.
  EXPECT_FALSE(ads->CloseForBackKey()) << "no clip: the key is not the video's";
  Show();
  Advance(0.5);
  EXPECT_TRUE(ads->CloseForBackKey());
  // The closed event is raised within the call itself; the overlay is checked only a frame later.
  EXPECT_EQ(events, std::vector<std::string>{"closed"});
  Frames(1);
  EXPECT_EQ(ads->Overlay(), nullptr);
  EXPECT_EQ(scene->GetTime().TimeScale(), 1.0F) << "the game runs again";
  EXPECT_FALSE(ads->CloseForBackKey()) << "closed once";
  Advance(4.0);
  EXPECT_EQ(events, std::vector<std::string>{"closed"}) << "no reward later either";
}

TEST_F(DesktopRewardedVideoTest, TheCloseButtonFollowsTheCameraInAWideWindow) {
  backend->SetOutputSize({1080, 960});  // the portrait view stands centred, bars at the sides
  platform::RewardedVideoOverlay& clip = Show();
  const glm::vec2 close = clip.CloseButtonScreenPosition();
  // A 540 wide view centred in 1080 leaves a bar of 270 on each side, which moves the button from
  // 492 to 762.
  EXPECT_NEAR(close.x, 270.0F + 492.0F, 0.5F);
  // Push() takes positions with y up, as CloseButtonScreenPosition() gives them, so nothing is
  // flipped here. Each press has its own pointer id.
  input->Push({engine::InputEvent::Type::PointerDown, 3, {492.0F, 912.0F}});
  input->Push({engine::InputEvent::Type::PointerUp, 3, {492.0F, 912.0F}});
  Frames(2);
  EXPECT_TRUE(events.empty()) << "where the button would be in a narrow window";
  input->Push({engine::InputEvent::Type::PointerDown, 4, close});
  input->Push({engine::InputEvent::Type::PointerUp, 4, close});
  Frames(2);
  EXPECT_EQ(events, std::vector<std::string>{"closed"});
}

TEST_F(DesktopRewardedVideoTest, DrawsOverTheWholeViewAndRasterisesTextOnlyOnChange) {
  Show();
  Frames(2);
  const auto draws = backend->LastFrameDraws();
  ASSERT_FALSE(draws.empty());
  bool full = false;
  int textured = 0;
  for (const auto& draw : draws) {
    // One single draw has to cover the 540 by 960 view, with half a unit of tolerance at the
    // edges.
    full = full || (draw.min.x <= 0.5F && draw.min.y <= 0.5F && draw.max.x >= 539.5F && draw.max.y >= 959.5F);
    textured += draw.texture.Valid() ? 1 : 0;
  }
  EXPECT_TRUE(full) << "a full-screen backdrop";
  EXPECT_GE(textured, 7) << "balls, discs and five texts";
  const auto rasterised = renderer->TextRasterizations();
  Advance(0.5);  // the countdown still shows 3
  EXPECT_EQ(renderer->TextRasterizations(), rasterised);
  // About 1.5 s are left now, so the countdown has gone from 3 to 2: exactly one text changed and
  // only that one may be drawn anew.
  Advance(1.0);
  EXPECT_EQ(renderer->TextRasterizations(), rasterised + 1) << "the countdown's new number";
}

TEST_F(DesktopRewardedVideoTest, AClipRemovedFromOutsideLeavesTheGameRunning) {
  platform::RewardedVideoOverlay& clip = Show();
  // Destroyed behind the provider's back: it has to drop its pointer and restore the time scale,
  // without reporting a reward or a close.
  scene->Destroy(clip.GetGameObject());
  Frames(1);
  EXPECT_EQ(ads->Overlay(), nullptr);
  EXPECT_EQ(scene->GetTime().TimeScale(), 1.0F);
  EXPECT_TRUE(events.empty());
  // A new load still works afterwards, so the provider isn't stuck in its showing state.
  Ready();
}

TEST_F(DesktopRewardedVideoTest, TheSceneMayEndWhileAClipShows) {
  Show();
  Frames(2);
  // Destroys the provider and the overlay along with the scene, so the fixture's pointers may not
  // be used after this; only `events` is read.
  scene.reset();
  EXPECT_TRUE(events.empty());
}

}  // namespace
