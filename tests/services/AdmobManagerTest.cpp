/*
 * Checks the advertising component: when it asks for videos, what it pays for a finished one, and
 * how it mutes and restores the sound around it. The shared fixture builds the managers over a
 * rewarded-video provider, joins them through the context and wakes them, so a test body starts
 * with a running component. With the fake provider a test starts a video and sends its end by
 * hand, as completed, closed or failed; with the desktop provider the clip plays on its own. Time
 * passes through Advance and Frames, and the recorded hooks, sounds and log lines show what
 * happened.
 */
#include "services/AdmobManager.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/EconomyManager.h"
#include "economy/GemManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/input/Input.h"
#include "platform/Attribution.h"
#include "platform/RewardedVideo.h"
#include "platform/RewardedVideoDesktop.h"
#include "platform/RewardedVideoOverlay.h"
#include "services/SoundManager.h"
#include "support/GameFixture.h"

namespace {

using brikora::AdmobManager;
using brikora::IncentivizedType;

// The value 0 means that no type has been asked for: the component holds it before its first
// video, and the grant hook then reports "granted 0".
constexpr auto kNone = static_cast<IncentivizedType>(0);

engine::AudioClipPtr Clip(const char* name) {
  return std::make_shared<engine::AudioClip>(name, 8000, std::vector<std::int16_t>(800, 100));
}

// The advertising component with the sound, economy and gem managers it pays through, over a
// rewarded-video provider of the test's choice (the fake unless a test says otherwise).
class AdmobFixture : public testing_support::GameFixture {
 protected:
  // Services come first, then the components, then the context entries and the hooks, with Wake
  // after them, so all of these are in place when the components wake. With a null provider no
  // such service is added.
  void Build(std::unique_ptr<platform::RewardedVideoProvider> provider) {
    audio = &engine::Audio::AddNull(*scene);
    scene->AddService<platform::Attribution>(std::make_unique<platform::DesktopAttribution>(log));
    if (provider) scene->AddService<platform::RewardedVideoProvider>(std::move(provider));
    sound = &root->AddComponent<brikora::SoundManager>(*context);
    for (const char* name : {"butonClick", "buy"}) sound->clips[name] = Clip(name);
    economy = &root->AddComponent<brikora::EconomyManager>(*context);
    gems = &root->AddComponent<brikora::GemManager>(*context);
    admob = &root->AddComponent<AdmobManager>(*context);
    context->sound.Set(*sound);
    context->economy.Set(*economy);
    context->gems.Set(*gems);
    context->admob.Set(*admob);
    // The hooks write into one list in the order they are called, so a test can check the sequence
    // as well as the calls.
    admob->unlockLevel = [this] { hooks.emplace_back("unlockLevel"); };
    admob->prepareLevels = [this] { hooks.emplace_back("prepareLevels"); };
    admob->onRewardGranted = [this](IncentivizedType type) {
      hooks.push_back("granted " + std::to_string(static_cast<int>(type)));
    };
    Wake();
    Frames(1);
  }

  std::vector<std::string> Played() {
    std::vector<std::string> names;
    for (const auto& p : audio->TakePlayed()) {
      // to_string gives six decimals and the first four characters are kept: 0.25 becomes
      // "0.250000" and then "0.25". The rest is cut off, not rounded.
      names.push_back(p.clip + " " + std::to_string(p.volume).substr(0, 4));
    }
    return names;
  }
  platform::DateTime Now() const { return clock->Now(); }
  brikora::EconomyPack& Pack() { return economy->EcoPack(); }

  engine::NullAudioBackend* audio = nullptr;
  brikora::SoundManager* sound = nullptr;
  brikora::EconomyManager* economy = nullptr;
  brikora::GemManager* gems = nullptr;
  AdmobManager* admob = nullptr;
  std::vector<std::string> hooks;
};

class AdmobManagerTest : public AdmobFixture {
 protected:
  AdmobManagerTest() {
    auto fake = std::make_unique<platform::FakeRewardedVideoProvider>();
    ads = fake.get();
    Build(std::move(fake));
  }
  void StartVideo(IncentivizedType type) {
    ads->SetReady(true);
    admob->PlayIncentivizedAd(type);
    ASSERT_TRUE(ads->IsShowing());
  }

  platform::FakeRewardedVideoProvider* ads = nullptr;
};

TEST_F(AdmobManagerTest, StartsAttributionThenTheAdsSdkAndLoadsEveryThreeSeconds) {
  const auto& lines = log.Captured();
  const auto at = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
  };
  // A line that is not in the log gets the number of lines as its position. This check proves that
  // the last of the three is there, and the next two place the others before it, so a missing one
  // fails them as well.
  ASSERT_LT(at("Attribution tracking started"), static_cast<long>(lines.size()));
  EXPECT_LT(at("Attribution app id: brikora-desktop"), at("Attribution log level: info"));
  EXPECT_LT(at("Attribution log level: info"), at("Attribution tracking started"));
  EXPECT_EQ(ads->InitializeCount(), 1);

  EXPECT_EQ(ads->LoadCount(), 0);
  Advance(0.5);
  EXPECT_EQ(ads->LoadCount(), 1) << "first pass 0.5 s after start-up";
  // The second pass is due at 3.5 s: 0.5 + 2.9 = 3.4 is just before it, and the next 0.2 s reach
  // 3.6.
  Advance(2.9);
  EXPECT_EQ(ads->LoadCount(), 1);
  Advance(0.2);
  EXPECT_EQ(ads->LoadCount(), 2) << "a failed load is simply asked for again";

  ads->SetReady(true);
  Advance(6.0);
  EXPECT_EQ(ads->LoadCount(), 2) << "no load while a video is ready";
  EXPECT_TRUE(admob->IsIncentivizedAdAvailable());

  scene->GetTime().SetTimeScale(0.0F);
  ads->SetReady(false);
  Advance(6.0);
  EXPECT_EQ(ads->LoadCount(), 2) << "the passes run in game time";
}

TEST_F(AdmobManagerTest, NothingHappensWithoutAReadyVideo) {
  EXPECT_FALSE(admob->IsIncentivizedAdAvailable());
  admob->PlayIncentivizedAd(IncentivizedType::EarnCurrency);
  EXPECT_EQ(ads->ShowCount(), 0);
  EXPECT_FALSE(admob->isRewardedPlaying);
  EXPECT_FALSE(admob->isForcedMute);
  EXPECT_EQ(admob->activeIncentivizedType, kNone);
  EXPECT_FALSE(sound->isMute());
}

struct RewardCase {
  IncentivizedType type;
  const char* name;
};

// Readable in test listings instead of a byte dump.
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

class AdmobRewardTest : public AdmobManagerTest, public ::testing::WithParamInterface<RewardCase> {
 protected:
  // The base constructor has already built and woken everything, so these values replace those of
  // a running game. The idle money must not be 0, or its removal would not show in Paid; the 7
  // shows that money already collected is kept.
  AdmobRewardTest() {
    Frames(1);  // the game's start plays the field; the revive must be what plays it here
    game->play = false;
    Pack().IdleMoney = 50;
    Pack().CollectibleMoney = 7;
    start = Now();
  }
  // What each reward leaves behind; exactly one of these must hold after a grant.
  std::vector<IncentivizedType> Paid() {
    // Each reward type is told by a trace of its own, and every trace found is listed, so a grant
    // that paid two rewards would give two entries and fail the comparison.
    std::vector<IncentivizedType> paid;
    if (Pack().tapDamageMultiplierEndDate > Now()) paid.push_back(IncentivizedType::TapDamageMultiplier);
    // The multiplier is 10 with nothing paid, so 20 means it is doubled.
    if (economy->GetCurrentMultiplier() == 20) paid.push_back(IncentivizedType::RevenueX2Multiplier);
    if (Pack().IdleMoney == 0) paid.push_back(IncentivizedType::IdleX2Multiplier);
    if (game->play) paid.push_back(IncentivizedType::ExtraLife);
    if (gems->GemCount() != 0) paid.push_back(IncentivizedType::EarnCurrency);
    // An unlock calls this hook before the others, so it stands at the front of the list.
    if (!hooks.empty() && hooks.front() == "unlockLevel") paid.push_back(IncentivizedType::UnlockLevel);
    return paid;
  }

  platform::DateTime start;
};

TEST_P(AdmobRewardTest, PaysOnlyOnTheRewardEvent) {
  const RewardCase& c = GetParam();
  StartVideo(c.type);
  EXPECT_TRUE(admob->isRewardedPlaying);
  EXPECT_EQ(admob->activeIncentivizedType, c.type);
  Advance(1.0);
  EXPECT_TRUE(Paid().empty()) << "nothing before the reward";
  const int loadsBefore = ads->LoadCount();

  ASSERT_TRUE(ads->CompleteShow());
  Frames(1);  // the revive waits a frame
  EXPECT_EQ(Paid(), std::vector<IncentivizedType>{c.type});
  EXPECT_FALSE(admob->isRewardedPlaying);
  EXPECT_EQ(admob->activeIncentivizedType, c.type) << "kept after the grant";
  EXPECT_EQ(ads->LoadCount(), loadsBefore + 1) << "the next video loads at once";

  switch (c.type) {
    case IncentivizedType::TapDamageMultiplier:
      // start was taken 1 s before the grant, so 120.9 s after it means 119.9 s of bonus from the
      // grant.
      EXPECT_NEAR((Pack().tapDamageMultiplierEndDate - start).TotalSeconds(), 121.0 - 0.1, 0.05);
      break;
    case IncentivizedType::RevenueX2Multiplier:
      // 299 minutes from the grant are 17940 s; with the 1 s played before it, the end lies 17941
      // s after start.
      EXPECT_NEAR((Pack().adMultiplierEndDate - start).TotalSeconds(), 299.0 * 60.0 + 1.0, 0.05);
      break;
    case IncentivizedType::IdleX2Multiplier:
      // The 7 already collected plus twice the 50 idle: 7 + 2 * 50 = 107.
      EXPECT_EQ(Pack().CollectibleMoney, brikora::BigInteger(107)) << "idle money taken twice over";
      break;
    case IncentivizedType::EarnCurrency:
      EXPECT_EQ(gems->GemCount(), 100);
      break;
    case IncentivizedType::UnlockLevel:
      // The level is unlocked before the levels are prepared, and the grant hook comes last; 3 is
      // the number of UnlockLevel.
      EXPECT_EQ(hooks, (std::vector<std::string>{"unlockLevel", "prepareLevels", "granted 3"}));
      break;
    case IncentivizedType::ExtraLife:
      break;
  }
}

// A new reward type needs a row here and a trace in Paid. The names become part of the test names,
// where GoogleTest takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EachType, AdmobRewardTest,
                         ::testing::Values(RewardCase{IncentivizedType::TapDamageMultiplier, "TapDamage"},
                                           RewardCase{IncentivizedType::RevenueX2Multiplier, "RevenueX2"},
                                           RewardCase{IncentivizedType::IdleX2Multiplier, "IdleX2"},
                                           RewardCase{IncentivizedType::ExtraLife, "ExtraLife"},
                                           RewardCase{IncentivizedType::EarnCurrency, "EarnCurrency"},
                                           RewardCase{IncentivizedType::UnlockLevel, "UnlockLevel"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(AdmobRewardTest, ClosedEarlyOrFailedPaysNothing) {
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "failed" : "closed");
    StartVideo(GetParam().type);
    const int loadsBefore = ads->LoadCount();
    ASSERT_TRUE(fail ? ads->FailShow("no fill") : ads->CloseShow());
    // Read before time moves on, so no timed pass is counted. A failure asks for no load itself;
    // the timed passes take that up again.
    EXPECT_EQ(ads->LoadCount(), loadsBefore + (fail ? 0 : 1)) << "a close loads the next video at once";
    // Longer than the 0.5 s by which "buy" follows a reward, so a sound still on its way would be
    // recorded.
    Advance(1.0);
    EXPECT_TRUE(Paid().empty());
    EXPECT_FALSE(admob->isRewardedPlaying);
    EXPECT_FALSE(admob->isForcedMute);
    EXPECT_FALSE(sound->isMute());
    EXPECT_TRUE(hooks.empty()) << "not even the grant hook";
    EXPECT_EQ(Played(), std::vector<std::string>{}) << "no click, no \"buy\"";
  }
}

TEST_F(AdmobManagerTest, AfterAFailureLoadingResumesEveryThreeSeconds) {
  Advance(0.5);  // the first pass
  StartVideo(IncentivizedType::EarnCurrency);
  const int loads = ads->LoadCount();
  Advance(6.0);
  EXPECT_EQ(ads->LoadCount(), loads) << "no load while a video plays";
  ASSERT_TRUE(ads->FailShow("renderer lost"));
  EXPECT_TRUE(log.Contains("Rewarded video failed to show: \"renderer lost\""));
  // Loading is left to the timed passes: none by 2.9 s after the failure, one by 3.1 s and another
  // by 6.1 s.
  Advance(2.9);
  EXPECT_EQ(ads->LoadCount(), loads);
  Advance(0.2);
  EXPECT_EQ(ads->LoadCount(), loads + 1);
  Advance(3.0);
  EXPECT_EQ(ads->LoadCount(), loads + 2);
}

TEST_F(AdmobManagerTest, MuteForcedForTheVideoIsUndoneWithoutClicks) {
  StartVideo(IncentivizedType::EarnCurrency);
  EXPECT_TRUE(sound->isMute());
  EXPECT_TRUE(admob->isForcedMute);
  EXPECT_TRUE(Played().empty()) << "muting for the video does not click";

  // The reward event undoes the mute at once, without a frame in between, so "buy" is heard when
  // it comes. The two steps below surround its time: nothing at 0.45 s, played by 0.55 s.
  ads->CompleteShow();
  EXPECT_FALSE(sound->isMute());
  EXPECT_FALSE(admob->isForcedMute);
  Advance(0.45);
  EXPECT_TRUE(Played().empty());
  Advance(0.1);
  EXPECT_EQ(Played(), std::vector<std::string>{"buy 0.25"}) << "0.5 s after the reward";
}

TEST_F(AdmobManagerTest, PlayersOwnMuteIsKept) {
  // The player's mute comes first, so the component has nothing to mute and isForcedMute stays
  // false. The flag tells a mute made for the video, which is undone at its end, from the player's
  // own, which is left alone.
  sound->ToggleMute(true);
  StartVideo(IncentivizedType::EarnCurrency);
  EXPECT_FALSE(admob->isForcedMute);
  ads->CompleteShow();
  EXPECT_TRUE(sound->isMute());
  EXPECT_FALSE(admob->isForcedMute);
  EXPECT_EQ(gems->GemCount(), 100);
  Advance(1.0);
  EXPECT_TRUE(Played().empty()) << "\"buy\" stays silent while muted";

  StartVideo(IncentivizedType::EarnCurrency);
  ads->CloseShow();
  EXPECT_TRUE(sound->isMute()) << "nor does a close unmute it";
}

TEST_F(AdmobManagerTest, ARepeatedRewardEventGrantsTheSameTypeAgain) {
  StartVideo(IncentivizedType::EarnCurrency);
  ads->CompleteShow();
  // The type is kept after the grant, so a second event without a new video pays again: 100 + 100
  // = 200.
  ads->SendRewarded();
  EXPECT_EQ(gems->GemCount(), 200);
  EXPECT_EQ(admob->activeIncentivizedType, IncentivizedType::EarnCurrency);
}

TEST_F(AdmobManagerTest, ARewardWithNoTypeGrantsNothingButStillSoundsBuy) {
  // No video was asked for, so the type is still 0 and no reward matches it. The grant hook and
  // the delayed sound follow the event all the same.
  ads->SendRewarded();
  EXPECT_EQ(hooks, std::vector<std::string>{"granted 0"});
  EXPECT_EQ(gems->GemCount(), 0);
  EXPECT_FALSE(Pack().tapDamageMultiplierEndDate > Now());
  Advance(0.6);
  EXPECT_EQ(Played(), std::vector<std::string>{"buy 0.25"});
}

TEST_F(AdmobManagerTest, ARewardAfterAnEarlyCloseEventStillPays) {
  // Some SDKs report the close before the reward of a video watched to the end.
  StartVideo(IncentivizedType::TapDamageMultiplier);
  // The close undoes the mute but leaves the type in place, so the reward event after it still
  // finds what to pay.
  ads->CloseShow();
  EXPECT_FALSE(sound->isMute());
  ads->SendRewarded();
  EXPECT_TRUE(Pack().tapDamageMultiplierEndDate > Now());
  EXPECT_FALSE(sound->isMute()) << "the mute is undone once only";
}

TEST_F(AdmobManagerTest, GemsStopAtTheLargestCount) {
  // From 10 below the largest int, 100 more gems would overflow; the count stops at the maximum
  // instead.
  gems->SetGemCount(std::numeric_limits<int>::max() - 10);
  StartVideo(IncentivizedType::EarnCurrency);
  ads->CompleteShow();
  EXPECT_EQ(gems->GemCount(), std::numeric_limits<int>::max());
}

// The desktop provider end to end: its clip runs on real time, pays at its end, and pays
// nothing when closed with its button.
class AdmobDesktopTest : public AdmobFixture {
 protected:
  AdmobDesktopTest() {
    input = &scene->AddService(std::make_unique<engine::Input>());
    platform::DesktopRewardedVideoProvider::Options options;
    options.clipSeconds = 2.0;
    auto provider = std::make_unique<platform::DesktopRewardedVideoProvider>(*scene, options);
    desktop = provider.get();
    Build(std::move(provider));
  }
  // Down and up with the same pointer id at the same place make one tap. Push queues both, so a
  // test must run frames afterwards for the tap to take effect.
  void TouchAt(glm::vec2 screen) {
    input->Push({engine::InputEvent::Type::PointerDown, 7, screen});
    input->Push({engine::InputEvent::Type::PointerUp, 7, screen});
  }

  engine::Input* input = nullptr;
  platform::DesktopRewardedVideoProvider* desktop = nullptr;
};

TEST_F(AdmobDesktopTest, TheClipPaysAtItsEnd) {
  // The load starts at 0.5 s, is still under way at 1.4 s and is done by 1.6 s, so it takes about
  // a second.
  Advance(1.4);
  EXPECT_FALSE(admob->IsIncentivizedAdAvailable()) << "loading since the first pass at 0.5 s";
  Advance(0.2);
  ASSERT_TRUE(admob->IsIncentivizedAdAvailable());
  admob->PlayIncentivizedAd(IncentivizedType::TapDamageMultiplier);
  ASSERT_NE(desktop->Overlay(), nullptr);
  EXPECT_EQ(scene->GetTime().TimeScale(), 0.0F) << "the game holds still behind the clip";
  // 1.9 s is just short of the 2 s clip, so it is still unpaid and muted; the next 0.2 s go past
  // its end.
  Advance(1.9);
  EXPECT_FALSE(Pack().tapDamageMultiplierEndDate > Now());
  EXPECT_TRUE(sound->isMute());
  Advance(0.2);
  EXPECT_EQ(desktop->Overlay(), nullptr);
  EXPECT_TRUE(Pack().tapDamageMultiplierEndDate > Now());
  EXPECT_FALSE(sound->isMute());
  EXPECT_EQ(scene->GetTime().TimeScale(), 1.0F);
  EXPECT_TRUE(desktop->IsLoading()) << "the next video loads at once";
  Advance(1.1);
  EXPECT_TRUE(admob->IsIncentivizedAdAvailable());
}

TEST_F(AdmobDesktopTest, ClosingTheClipPaysNothing) {
  Advance(1.6);
  admob->PlayIncentivizedAd(IncentivizedType::RevenueX2Multiplier);
  ASSERT_NE(desktop->Overlay(), nullptr);
  Advance(0.5);
  TouchAt(desktop->Overlay()->CloseButtonScreenPosition());
  Frames(2);
  EXPECT_EQ(desktop->Overlay(), nullptr);
  EXPECT_FALSE(admob->isRewardedPlaying);
  EXPECT_FALSE(sound->isMute());
  // 1.5 s of the clip were left when it was closed, so waiting 3 s shows that no reward comes
  // late.
  Advance(3.0);
  EXPECT_EQ(economy->GetCurrentMultiplier(), 10);
  EXPECT_TRUE(log.Contains("Rewarded video closed before its reward"));
}

}  // namespace
