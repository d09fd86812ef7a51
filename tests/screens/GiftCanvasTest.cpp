/*
 * Runs the gift screen inside the game's own scene, with a fake time server in place of the
 * network, and checks when a gift is due, what the player sees and what is stored. The longer
 * tests take one route: change stored data or the device clock, show the screen, let its time
 * query end, then tap and advance to the next state. The show helper sets the server's time from
 * the device clock, as the open screen decides by the server. The stored count and date carry over
 * from one showing to the next within a test, so the order of steps matters.
 */
#include "screens/GiftCanvas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "core/Settings.h"
#include "economy/GemManager.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/CanvasManager.h"
#include "screens/FadeControl.h"
#include "screens/HomeCanvas.h"
#include "support/FakeTimeServer.h"
#include "support/GameSceneFixture.h"

namespace {

using brikora::GiftCanvas;
using platform::TimeSpan;
using testing_support::FakeTimeServer;
using Answer = FakeTimeServer::Answer;

// The gift screen of the game's own scene, its time server a fake one whose time follows the
// device clock unless a test says otherwise.
class GiftCanvasTest : public testing_support::GameSceneFixture {
 protected:
  GiftCanvasTest() {
    scene->Service<brikora::Settings>() = server.SettingsForIt();
    gift = dynamic_cast<GiftCanvas*>(game->canvasManager->GiftCanvas);
    data = game->dataManager;
    // Half a second of frames lets the home screen take its first look, which stores the date that
    // the first 15 s interval counts from.
    Advance(0.5);
  }

  // Shows the screen and lets its time query end (real time passes, no frame runs meanwhile).
  void ShowAndDecide(bool syncServer = true) {
    if (syncServer) server.SetTime(clock->UtcNow());
    game->canvasManager->ShowCanvasWhenReady("GiftCanvas");
    // The first advance lets the screen open and start its query, the wait blocks until the query
    // has ended, and the last advance lets the screen act on the result before a test reads the
    // state.
    Advance(2.0 / 120.0);
    gift->WaitForQuery();
    Advance(1.0 / 120.0);
  }
  void Tap() {
    scene->Service<engine::Input>().FindSource<engine::ScriptedInputSource>()->Tap(270, 480);
    Advance(2.0 / 120.0);
  }
  bool Active(const engine::Component* component) const {
    // Null counts as not active, so a false result alone does not prove that a part is wired; the
    // wiring test checks the pointers.
    return component != nullptr && component->GetGameObject().ActiveInHierarchy();
  }
  float WidthOf(const char* path) const {
    return engine::ui::RectTransform::Of(*gift->GetGameObject().FindChild(path))->SizeDelta().x;
  }
  static float Yaw(const engine::Rigidbody& body) {
    // Turning the x axis by a yaw of a gives (cos a, 0, -sin a), so 60 degrees yields (0.5, 0,
    // -0.87) and atan2(0.87, 0.5) leads back to 60. The result lies between -180 and 180 degrees.
    const glm::vec3 x = body.GetTransform().LocalRotation() * glm::vec3(1.0F, 0.0F, 0.0F);
    return std::atan2(-x.z, x.x) * 180.0F / 3.14159265F;
  }

  FakeTimeServer server;
  GiftCanvas* gift = nullptr;
  brikora::DataManager* data = nullptr;
};

TEST(GiftScheduleTest, IntervalsAndPrizes) {
  // Counts 0 to 4 wait 15 s, 5 min, 15 min, 30 min and 1 h; from 5 on, and for a negative count,
  // the wait is 6 h.
  const struct {
    int count;
    double seconds;
  } intervals[] = {{0, 15}, {1, 300}, {2, 900}, {3, 1800}, {4, 3600}, {5, 21600}, {99, 21600}, {-3, 21600}};
  for (const auto& c : intervals) {
    EXPECT_EQ(GiftCanvas::NextGiftIntervalFor(c.count), TimeSpan::FromSeconds(c.seconds)) << c.count;
  }
  const int gems[] = {75, 75, 100, 100, 100, 125, 125, 125, 150, 150, 200, 250};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(GiftCanvas::PrizeGems(i), gems[i]) << i;
  EXPECT_EQ(GiftCanvas::PrizeGems(-1), 0);
  EXPECT_EQ(GiftCanvas::PrizeGems(12), 0);
}

TEST_F(GiftCanvasTest, TheGameSceneWiresEveryPartOfTheScreen) {
  ASSERT_NE(gift, nullptr);
  for (const engine::Component* part : std::initializer_list<const engine::Component*>{
           gift->darkPanelFade, gift->openText, gift->continueText, gift->nextGiftTimeText,
           gift->notAvailableText, gift->notAvailableImage, gift->giftTopRb, gift->giftDownRb, gift->giftsRb,
           gift->konfetiParticle, gift->shineParticle, gift->giftCollectParticle, gift->pendingPaidText}) {
    EXPECT_NE(part, nullptr);
  }
  EXPECT_NE(gift->waitingLook, nullptr);
  ASSERT_EQ(gift->GiftList.size(), 12U);
  EXPECT_EQ(gift->GiftList[10]->FindChild("Amount")->GetComponent<engine::ui::Text>()->GetText(), "+200");
  EXPECT_FALSE(gift->IsShowing()) << "hidden from its first frame";
  EXPECT_FALSE(log.Contains("is missing"));
}

TEST_F(GiftCanvasTest, WhileTheTimeQueryRunsTheScreenWaitsAndPromisesNothing) {
  server.SetAnswer(Answer::Held);
  gift->isGiftReady();        // the home screen's first look stores the time
  clock->AdvanceSeconds(60);  // a gift is due once the time is known
  server.SetTime(clock->UtcNow());
  game->canvasManager->ShowCanvasWhenReady("GiftCanvas");
  Advance(0.5);
  ASSERT_TRUE(gift->IsShowing());
  EXPECT_EQ(gift->stateFlag, GiftCanvas::kWaiting);
  EXPECT_TRUE(gift->waitingLook->ActiveInHierarchy());
  EXPECT_FALSE(Active(gift->giftTopRb)) << "no closed box before the time is known";
  EXPECT_FALSE(Active(gift->openText));
  EXPECT_FALSE(Active(gift->notAvailableImage));
  EXPECT_FALSE(data->HasKey(GiftCanvas::kGivenGiftCountKey));
  Tap();
  EXPECT_EQ(gift->stateFlag, GiftCanvas::kWaiting) << "a tap while waiting does nothing";
  EXPECT_TRUE(gift->IsShowing());

  server.Release();
  gift->WaitForQuery();
  Advance(1.0 / 120.0);
  EXPECT_EQ(gift->stateFlag, GiftCanvas::kGiftDue);
  EXPECT_FALSE(gift->waitingLook->ActiveInHierarchy());
  EXPECT_TRUE(Active(gift->giftTopRb));
  EXPECT_TRUE(Active(gift->giftDownRb));
  EXPECT_TRUE(Active(gift->openText));
}

TEST_F(GiftCanvasTest, EveryFaultOfTheTimeServerShowsTheNoticeAndStoresNothing) {
  // The late answer comes after 600 ms, twice the 300 ms the screen is given here, so it counts as
  // a fault.
  gift->networkTimeBudget = std::chrono::milliseconds(300);
  server.SetLateBy(std::chrono::milliseconds(600));
  const std::string firstDate = data->GetString(GiftCanvas::kLastGivenGiftDateKey);
  ASSERT_FALSE(firstDate.empty()) << "the home screen's first look stored it";
  for (const Answer answer :
       {Answer::Late, Answer::Short, Answer::Garbage, Answer::WrongOriginate, Answer::Silent}) {
    server.SetAnswer(answer);
    ShowAndDecide();
    EXPECT_EQ(gift->stateFlag, GiftCanvas::kNotAvailable) << static_cast<int>(answer);
    EXPECT_TRUE(Active(gift->notAvailableText));
    EXPECT_TRUE(Active(gift->continueText));
    EXPECT_TRUE(Active(gift->notAvailableImage));
    EXPECT_FALSE(Active(gift->nextGiftTimeText));
    // A failed query must leave the first date alone, or the wait would start again with each
    // fault.
    EXPECT_EQ(data->GetString(GiftCanvas::kLastGivenGiftDateKey), firstDate) << static_cast<int>(answer);
    EXPECT_FALSE(data->HasKey(GiftCanvas::kGivenGiftCountKey));
    // The screen is tapped away before the next answer is tried, so that each round begins with a
    // fresh showing.
    Advance(0.6);
    Tap();
    Advance(1.5);
    ASSERT_FALSE(gift->IsShowing());
  }
}

TEST_F(GiftCanvasTest, ATimeAfter2036IsTakenAsSuch) {
  // The date stored at the start belongs to the old clock and would be measured against 2040;
  // without it a new one is stored and the 15 s wait begins there.
  data->DeleteKey(GiftCanvas::kLastGivenGiftDateKey);
  // NTP counts seconds since 1900 in 32 bits, a count that wraps in February 2036, so a date in
  // 2040 arrives as a small number.
  clock->Set(FakeTimeServer::Utc(2040, 6, 1, 12, 0, 0));
  ShowAndDecide();
  EXPECT_EQ(gift->stateFlag, GiftCanvas::kNoGiftDue) << "read as 1904 it would be no network time";
  const auto next = gift->PeekNextGiftDate();
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->Year(), 2040);
  EXPECT_EQ(gift->nextGiftTimeText->GetText().substr(0, 18), "Next Gift: 00:00:1");
}

TEST_F(GiftCanvasTest, TheCountdownStopsAtZeroAndAFarDateStillReadsAsATime) {
  ShowAndDecide();
  ASSERT_EQ(gift->stateFlag, GiftCanvas::kNoGiftDue);
  // The first date was stored about half a second ago, so a little over 14 s of the 15 remain and
  // the fraction is cut off.
  EXPECT_EQ(gift->nextGiftTimeText->GetText(), "Next Gift: 00:00:14");
  Advance(20.0);
  EXPECT_EQ(gift->nextGiftTimeText->GetText(), "Next Gift: 00:00:00");
  EXPECT_EQ(gift->stateFlag, GiftCanvas::kNoGiftDue) << "the screen never turns into a gift while open";
  Tap();
  Advance(1.5);

  // A first date written by a device clock five days ahead.
  data->SetInt(GiftCanvas::kGivenGiftCountKey, 5);
  data->SetDate(GiftCanvas::kLastGivenGiftDateKey, clock->UtcNow().AddSeconds(120.0 * 3600.0));
  ShowAndDecide();
  // A count of 5 waits 6 h, and 120 h ahead plus 6 h makes 126 h. Just under that is left, so the
  // hours read 125 and do not wrap into days.
  EXPECT_EQ(gift->nextGiftTimeText->GetText().substr(0, 18), "Next Gift: 125:59:");
}

TEST_F(GiftCanvasTest, TheBoxBobsSpinsAndBurstsApartUnderPhysics) {
  gift->isGiftReady();
  clock->AdvanceSeconds(60);
  ShowAndDecide();
  ASSERT_EQ(gift->stateFlag, GiftCanvas::kGiftDue);
  Advance(1.0);
  EXPECT_NEAR(Yaw(*gift->giftTopRb), 60.0F, 3.0F) << "60 degrees a second about the upright axis";
  EXPECT_NEAR(Yaw(*gift->giftDownRb), 60.0F, 3.0F);
  // The two faces turned to the viewer: together as wide as the turned box.
  const float w = 200.0F;
  const float yaw = Yaw(*gift->giftDownRb) * 3.14159265F / 180.0F;
  // Seen from the front, a square box of width w turned by a shows w * |cos a| on one face and w *
  // |sin a| on the next: at 60 degrees 100 + 173, about 273.
  EXPECT_NEAR(WidthOf("UIP_Window/realgift/DownParts/FaceA") + WidthOf("UIP_Window/realgift/DownParts/FaceB"),
              w * (std::abs(std::cos(yaw)) + std::abs(std::sin(yaw))), 1.0F);
  const float bob = gift->currentMovement;
  EXPECT_GT(bob, 0.0F);
  EXPECT_LE(std::abs(bob), gift->moveRange);
  // The box bobs in world units and the prizes follow in the layout at 80 units to one, around
  // -40: a bob of 0.1 gives -32.
  EXPECT_NEAR(gift->giftsRb->AnchoredPosition().y, bob * 80.0F - 40.0F, 2.0F);
  EXPECT_NEAR(gift->giftDownRb->GetTransform().LocalPosition().y, bob, 0.02F);

  // Taken before the tap, since the burst moves both bodies and the later checks compare against
  // these heights.
  const glm::vec3 lidStart = gift->giftTopRb->Position();
  const glm::vec3 baseStart = gift->giftDownRb->Position();
  Tap();
  EXPECT_EQ(gift->stateFlag, GiftCanvas::kBursting);
  EXPECT_TRUE(gift->giftTopRb->UseGravity());
  EXPECT_FALSE(Active(gift->openText));
  // At 0.3 s both halves are still above their start; 1.2 s later gravity has pulled them more
  // than 3 units below it.
  Advance(0.3);
  const glm::vec3 lidUp = gift->giftTopRb->Position();
  const glm::vec3 baseUp = gift->giftDownRb->Position();
  EXPECT_GT(lidUp.y - lidStart.y, baseUp.y - baseStart.y) << "the blast throws the lid higher";
  EXPECT_GT(baseUp.y, baseStart.y);
  EXPECT_LT(lidUp.x, lidStart.x) << "and off to the side";
  Advance(1.2);
  EXPECT_EQ(gift->stateFlag, GiftCanvas::kPrizeShown);
  EXPECT_LT(gift->giftTopRb->Position().y, lidStart.y - 3.0F) << "both halves fall away";
  EXPECT_LT(gift->giftDownRb->Position().y, baseStart.y - 3.0F);
  EXPECT_LT(gift->giftDownRb->Velocity().y, 0.0F);
  EXPECT_TRUE(gift->GiftList[10]->ActiveInHierarchy());
  EXPECT_TRUE(Active(gift->continueText));
  EXPECT_TRUE(Active(gift->nextGiftTimeText));
}

TEST_F(GiftCanvasTest, IsGiftReadyGoesByTheDeviceClockAndStoresTheFirstDate) {
  data->DeleteKey(GiftCanvas::kLastGivenGiftDateKey);
  EXPECT_FALSE(data->HasKey(GiftCanvas::kLastGivenGiftDateKey));
  // Without a date there is no gift: the look stores the present time and the 15 s count from it,
  // so 14 s later is too early and 15.5 s later is enough.
  EXPECT_FALSE(gift->isGiftReady());
  EXPECT_TRUE(data->HasKey(GiftCanvas::kLastGivenGiftDateKey)) << "the first look stores the time";
  Advance(14.0);
  EXPECT_FALSE(gift->isGiftReady());
  Advance(1.5);
  EXPECT_TRUE(gift->isGiftReady());
}

TEST_F(GiftCanvasTest, TheHomeScreensGiftButtonShinesOnceAGiftIsDueByTheDeviceClock) {
  auto* home = dynamic_cast<brikora::HomeCanvas*>(game->canvasManager->HomeCanvas);
  ASSERT_NE(home, nullptr);
  ASSERT_NE(home->giftButton, nullptr);
  auto shining = [home] {
    return std::find(home->ShiningButtons.begin(), home->ShiningButtons.end(), home->giftButton) !=
           home->ShiningButtons.end();
  };
  EXPECT_TRUE(home->giftButton->GetGameObject().ActiveInHierarchy()) << "the scene has the gift screen";
  EXPECT_FALSE(shining()) << "a new player's first gift is 15 s away";
  clock->AdvanceSeconds(20);
  home->Show();
  EXPECT_TRUE(shining());
}

TEST_F(GiftCanvasTest, StoredValuesOutOfRangeAreHandledSafely) {
  // A pending index that is no prize: dropped with a line, nothing paid.
  data->SetInt(GiftCanvas::kPendingGiftIndexKey, 99);
  ShowAndDecide();
  EXPECT_EQ(gift->pendingGiftIndex(), -1);
  EXPECT_EQ(game->gemManager->GemCount(), 0);
  EXPECT_TRUE(log.Contains("pending prize 99 is no prize"));
  EXPECT_FALSE(Active(gift->pendingPaidText));
  Advance(0.6);
  Tap();
  Advance(1.5);

  // A negative count waits six hours and counts on from where it is.
  data->SetInt(GiftCanvas::kGivenGiftCountKey, -3);
  // Dated 6 h less 60 s ago, so one minute of the wait remains; the 120 s added below carry it
  // past the end.
  data->SetDate(GiftCanvas::kLastGivenGiftDateKey, clock->UtcNow().AddSeconds(-6.0 * 3600.0 + 60.0));
  ShowAndDecide();
  EXPECT_EQ(gift->stateFlag, GiftCanvas::kNoGiftDue);
  Advance(0.6);
  Tap();
  Advance(1.5);
  clock->AdvanceSeconds(120);
  ShowAndDecide();
  ASSERT_EQ(gift->stateFlag, GiftCanvas::kGiftDue);
  // The count goes up as soon as the gift is found due, before the box is tapped: -3 has already
  // become -2.
  EXPECT_EQ(gift->givenGiftCount(), -2);
  Tap();
  Advance(1.2);
  Tap();
  Advance(1.5);

  // The count and the wallet stop at their largest value instead of wrapping around.
  data->SetInt(GiftCanvas::kGivenGiftCountKey, std::numeric_limits<int>::max());
  data->SetInt(brikora::GemManager::kGemCountKey, std::numeric_limits<int>::max() - 10);
  // Seven hours ago is past the 6 h that a count this large waits. The wallet has room for 10
  // gems, so even the smallest prize, 75, would overflow it.
  data->SetDate(GiftCanvas::kLastGivenGiftDateKey, clock->UtcNow().AddSeconds(-7.0 * 3600.0));
  ShowAndDecide();
  ASSERT_EQ(gift->stateFlag, GiftCanvas::kGiftDue);
  EXPECT_EQ(gift->givenGiftCount(), std::numeric_limits<int>::max());
  Tap();
  Advance(1.2);
  Tap();
  EXPECT_EQ(game->gemManager->GemCount(), std::numeric_limits<int>::max());
}

}  // namespace
