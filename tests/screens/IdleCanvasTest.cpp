/*
 * These tests load the idle screen over a real economy, sound manager and ads manager, with a fake
 * video provider and recorded sound. A test sets the idle money first and then calls Show(),
 * because the amount decides whether the total appears at once or is counted up. Presses on the
 * take buttons have an effect only once isAnimDone is true. The single take moves the money
 * straight to the collectible pool, while the doubling one only starts a video and leaves the
 * payment to its reward.
 */
#include "screens/IdleCanvas.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/ScreenSprites.h"
#include "economy/EconomyManager.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "platform/Attribution.h"
#include "platform/RewardedVideo.h"
#include "screens/FadeControl.h"
#include "screens/ScreenFixture.h"
#include "services/AdmobManager.h"
#include "services/SoundManager.h"

namespace {

using brikora::BigInteger;
using brikora::IdleCanvas;

// The parentheses matter: they make 80 samples of value 100, where braces would make two samples,
// 80 and 100.
engine::AudioClipPtr Clip(const char* name) {
  return std::make_shared<engine::AudioClip>(name, 8000, std::vector<std::int16_t>(80, 100));
}

// The idle screen as the game builds it, over the economy, the sound manager and the ads
// manager, whose rewarded video is the fake provider's.
class IdleCanvasTest : public screens_testing::ScreenFixture {
 protected:
  void SetUp() override {
    sound = &root->AddComponent<brikora::SoundManager>(*context);
    // The tests look some of these names up among the clips played, so the spelling has to match,
    // "butonClick" included.
    for (const char* name : {"moneyIncrease", "butonClick", "itemCollected", "buy"}) {
      sound->clips[name] = Clip(name);
    }
    economy = &root->AddComponent<brikora::EconomyManager>(*context);
    context->sound.Set(*sound);
    context->economy.Set(*economy);
    scene->AddService<platform::Attribution>(std::make_unique<platform::DesktopAttribution>(log));
    auto fake = std::make_unique<platform::FakeRewardedVideoProvider>();
    // Taken before the pointer is moved into the scene, which owns the provider from then on.
    ads = fake.get();
    scene->AddService<platform::RewardedVideoProvider>(std::move(fake));
    context->admob.Set(root->AddComponent<brikora::AdmobManager>(*context));
    // Comes after the context's links are set and before the screen is loaded from that context.
    Wake();
    brikora::RegisterScreenSprites(*scene);
    idle = &brikora::LoadIdleCanvas(*scene, *context);
    Frames(1);
    // Throws away whatever sounded during the setup, so each test counts only its own sounds.
    TakePlayed();
  }

  void SetIdleMoney(const BigInteger& amount) { economy->EcoPack().IdleMoney = amount; }
  std::string Amount() const { return idle->amountText->GetText(); }

  // The amount texts shown from now until the count-up ends, each once, in order.
  std::vector<std::string> RecordCountUp(double frame = kFrame) {
    std::vector<std::string> shown;
    // The limit of 2000 frames ends the loop if the count-up never finishes; the callers' checks
    // then fail instead of the run hanging.
    for (int i = 0; i < 2000 && !idle->isAnimDone; ++i) {
      scene->Frame(frame);
      // Looks once a frame, skipping the empty text that Show() leaves and a text that has not
      // changed since the last one kept. A text replaced within the same frame would not be
      // recorded.
      if (!Amount().empty() && (shown.empty() || shown.back() != Amount())) shown.push_back(Amount());
    }
    return shown;
  }

  int Count(const std::vector<std::string>& names, const std::string& name) const {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }

  // Plain pointers that own nothing: SetUp() fills them with objects that live in the scene.
  brikora::SoundManager* sound = nullptr;
  brikora::EconomyManager* economy = nullptr;
  platform::FakeRewardedVideoProvider* ads = nullptr;
  IdleCanvas* idle = nullptr;
};

TEST_F(IdleCanvasTest, TheLayoutIsWiredAndTheScreenStartsHiddenShowingZero) {
  ASSERT_NE(idle->darkPanelFade, nullptr);
  ASSERT_NE(idle->konfetiParticle, nullptr);
  ASSERT_NE(idle->amountText, nullptr);
  ASSERT_NE(idle->takeButton, nullptr);
  ASSERT_NE(idle->takeX2Button, nullptr);
  EXPECT_FALSE(idle->IsShowing());
  EXPECT_FALSE(idle->isOpen);
  EXPECT_EQ(Amount(), "0");
  EXPECT_FALSE(log.Contains("missing")) << "every reference found";
  EXPECT_GT(idle->GetComponent<engine::ui::Canvas>()->SortOrder(), 1) << "above the HUD";
}

TEST_F(IdleCanvasTest, ShowOpensWithBackdropConfettiAndMoveIn) {
  SetIdleMoney(BigInteger(50));
  idle->Show();
  EXPECT_TRUE(idle->isOpen);
  EXPECT_TRUE(idle->IsShowing());
  EXPECT_EQ(idle->darkPanelFade->alphaTarget, 1.0F);
  // About 0.0444, against about 0.0296 for the closing fade checked in the taking test.
  EXPECT_FLOAT_EQ(idle->darkPanelFade->stepSize, 2.0F / 45.0F);
  EXPECT_TRUE(idle->konfetiParticle->IsPlaying());
  // Playing is true as soon as Show() returns, but the particles are counted only after a frame
  // has run.
  Frames(1);
  EXPECT_GT(idle->konfetiParticle->ParticleCount(), 0U);
  const auto* window = idle->GetGameObject().FindChild("Window")->GetComponent<engine::ui::UiAnimation>();
  EXPECT_EQ(window->GetState(), engine::ui::UiAnimation::State::MovingIn);
}

TEST_F(IdleCanvasTest, AmountsUpTo100ShowAtOnceAndLargerOnesCountUp) {
  struct Case {
    const char* idleMoney;
    bool countsUp;
    const char* shown;
  };
  // 100 and 101 stand on the two sides of the limit. The last case also shows that the final text
  // is shortened, 5000000 to "5m".
  for (const Case& c : {Case{"0", false, "0"}, Case{"100", false, "100"}, Case{"101", true, "101"},
                        Case{"5000000", true, "5m"}}) {
    // Each case needs a fresh showing, and the one before it has left the screen open.
    idle->HideNow();
    SetIdleMoney(BigInteger(c.idleMoney));
    idle->Show();
    EXPECT_EQ(idle->isAnimDone, !c.countsUp) << c.idleMoney;
    if (c.countsUp) {
      EXPECT_EQ(Amount(), "") << "cleared for the count-up";
      RecordCountUp();
    }
    EXPECT_EQ(Amount(), c.shown) << c.idleMoney;
    EXPECT_TRUE(idle->isAnimDone);
  }
}

TEST_F(IdleCanvasTest, CountsUpIn87EqualStepsThenShowsTheExactTotal) {
  // 870 / 87 is exactly 10, so the texts run 10, 20 and so on to 870, and the last step is already
  // the total.
  SetIdleMoney(BigInteger(870));
  idle->Show();
  std::vector<std::string> shown = RecordCountUp();
  ASSERT_EQ(shown.size(), 87U);
  for (int i = 0; i < 87; ++i) EXPECT_EQ(shown[static_cast<std::size_t>(i)], std::to_string(10 * (i + 1)));
  const std::vector<std::string> played = TakePlayed();
  EXPECT_EQ(Count(played, "moneyIncrease"), 87);

  idle->HideNow();
  // 1000 / 87 is 11 with 43 left over. The 87 steps reach 11 x 87 = 957, and the exact total
  // follows as an 88th text.
  SetIdleMoney(BigInteger(1000));
  idle->Show();
  shown = RecordCountUp();
  ASSERT_EQ(shown.size(), 88U);
  EXPECT_EQ(shown[0], "11");
  EXPECT_EQ(shown[86], "957");
  EXPECT_EQ(shown[87], "1k") << "the steps' remainder is not lost";
}

TEST_F(IdleCanvasTest, TheStepSoundIsQuiet) {
  SetIdleMoney(BigInteger(500));
  idle->Show();
  RecordCountUp();
  int steps = 0;
  // Read from the audio itself, since the fixture's own TakePlayed() returns only names and the
  // volume is needed here.
  for (const auto& p : audio->TakePlayed()) {
    if (p.clip != "moneyIncrease") continue;
    ++steps;
    EXPECT_NEAR(p.volume, 0.05F, 1e-6F);
  }
  // Without this count the test would pass even if no step had made a sound.
  EXPECT_EQ(steps, 87);
}

TEST_F(IdleCanvasTest, TheCountUpTakes04PlusStepsTimesTheStepSecond) {
  // At 100 frames a second every wait ends on a frame: 0.4 s and 87 x 0.02 s make 214 frames.
  SetIdleMoney(BigInteger(123456));
  idle->Show();
  // Stops one frame early: not done after 213 frames and done after 214 fixes the length to a
  // single frame.
  for (int i = 0; i < 213; ++i) scene->Frame(0.01);
  EXPECT_FALSE(idle->isAnimDone);
  scene->Frame(0.01);
  EXPECT_TRUE(idle->isAnimDone);
  EXPECT_EQ(Amount(), "123k");
}

TEST_F(IdleCanvasTest, TakingOnceMovesTheIdleMoneyToTheCollectiblePool) {
  // A pool that is not empty shows that the money is added, 5 + 870 = 875, and does not replace
  // what was there.
  economy->EcoPack().CollectibleMoney = BigInteger(5);
  SetIdleMoney(BigInteger(870));
  idle->Show();
  RecordCountUp();
  // Drops the sounds of the count-up, so the list read after the click holds only those of the
  // press.
  TakePlayed();
  ASSERT_TRUE(idle->takeButton->Click());
  EXPECT_EQ(economy->EcoPack().CollectibleMoney, BigInteger(875));
  EXPECT_EQ(economy->EcoPack().IdleMoney, BigInteger(0));
  const std::vector<std::string> played = TakePlayed();
  EXPECT_EQ(Count(played, "butonClick"), 1);
  EXPECT_EQ(Count(played, "itemCollected"), 1);
  EXPECT_TRUE(store->GetString("EcoPack").has_value()) << "the record is stored";

  EXPECT_FALSE(idle->isOpen);
  EXPECT_EQ(idle->darkPanelFade->alphaTarget, 0.0F);
  EXPECT_NEAR(idle->darkPanelFade->stepSize, 0.029629631F, 1e-8F);
  EXPECT_FALSE(idle->konfetiParticle->IsEmitting());
  Advance(1.05);
  EXPECT_FALSE(idle->IsShowing());
}

TEST_F(IdleCanvasTest, PressesDuringTheCountUpAreIgnored) {
  // With a video ready, the doubling press cannot fail merely for want of one.
  ads->SetReady(true);
  SetIdleMoney(BigInteger(870));
  idle->Show();
  Advance(0.3);
  TakePlayed();
  // Calls the handler directly, past the buttons, so it is the handler itself that must refuse.
  // The first two calls come at 0.3 s, before the first step at 0.4 s, and the last at 1.3 s, in
  // the middle of the count.
  idle->TakeButton_Click(1);
  idle->TakeButton_Click(2);
  Advance(1.0);
  idle->TakeButton_Click(1);
  EXPECT_EQ(economy->EcoPack().IdleMoney, BigInteger(870));
  EXPECT_EQ(ads->ShowCount(), 0);
  EXPECT_TRUE(idle->isOpen);
  EXPECT_EQ(Count(TakePlayed(), "butonClick"), 0);
}

TEST_F(IdleCanvasTest, TheDoublingChoicePlaysAVideoAndLeavesTheMoneyToItsReward) {
  ads->SetReady(true);
  // 50 is within the limit of 100, so the total is there at once and the press needs no wait.
  SetIdleMoney(BigInteger(50));
  idle->Show();
  ASSERT_TRUE(idle->takeX2Button->Click());
  EXPECT_EQ(ads->ShowCount(), 1);
  EXPECT_EQ(context->admob->activeIncentivizedType, brikora::IncentivizedType::IdleX2Multiplier);
  EXPECT_EQ(economy->EcoPack().IdleMoney, BigInteger(50)) << "taken by the reward, not here";
  EXPECT_FALSE(idle->isOpen);
}

TEST_F(IdleCanvasTest, TheDoublingButtonFollowsTheVideosReadinessWhileShowing) {
  SetIdleMoney(BigInteger(50));
  idle->Show();
  EXPECT_FALSE(idle->takeX2Button->Interactable()) << "checked at once";
  ads->SetReady(true);
  Advance(0.11);
  EXPECT_TRUE(idle->takeX2Button->Interactable());
  ads->SetReady(false);
  Advance(0.11);
  EXPECT_FALSE(idle->takeX2Button->Interactable());
  EXPECT_FALSE(idle->takeX2Button->Click()) << "not interactable, so no press";

  idle->HideNow();
  // The video becomes ready only after the screen is hidden, so a button that turned interactable
  // would show that the checks had gone on.
  ads->SetReady(true);
  Advance(0.5);
  EXPECT_FALSE(idle->takeX2Button->Interactable()) << "left alone while hidden";
}

TEST_F(IdleCanvasTest, AWatchedVideoTakesTheIdleMoneyTwice) {
  ads->SetReady(true);
  SetIdleMoney(BigInteger(60));
  // The pool starts from zero, so the 120 at the end can only be twice the 60.
  economy->EcoPack().CollectibleMoney = BigInteger(0);
  idle->Show();
  Frames(1);
  ASSERT_TRUE(idle->takeX2Button->Interactable());
  ASSERT_TRUE(idle->takeX2Button->Click());
  ASSERT_TRUE(ads->IsShowing());
  ads->CompleteShow();
  EXPECT_EQ(economy->EcoPack().CollectibleMoney, BigInteger(120));
  EXPECT_EQ(economy->EcoPack().IdleMoney, BigInteger(0));
}

TEST_F(IdleCanvasTest, AVideoClosedEarlyLeavesTheIdleMoneyForLater) {
  ads->SetReady(true);
  SetIdleMoney(BigInteger(60));
  idle->Show();
  Frames(1);
  idle->TakeButton_Click(2);
  // Ends the video without completing it: the money stays at 60, though the screen has already
  // closed.
  ads->CloseShow();
  EXPECT_EQ(economy->EcoPack().IdleMoney, BigInteger(60));
  EXPECT_FALSE(idle->isOpen);
}

}  // namespace
