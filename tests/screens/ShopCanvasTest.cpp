/*
 * Drives the shop screen in the scene the game builds, by clicking its buttons and advancing
 * frames, and checks what a press does to gems, owned skins, window colours and sounds. A test
 * begins with Open, which goes through the home screen and leaves the sound record empty, so a
 * later Played reports what the test itself caused. The helpers find a skin's window by its id and
 * read its state from the child objects. The price buttons follow the wallet frame by frame, so a
 * gem change needs a short Advance before a button is pressed or read.
 */
#include "screens/ShopCanvas.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "economy/GemManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimation.h"
#include "platform/RewardedVideo.h"
#include "screens/CanvasManager.h"
#include "screens/CostumeManager.h"
#include "screens/FadeControl.h"
#include "screens/HomeCanvas.h"
#include "support/GameSceneFixture.h"

namespace {

using brikora::CostumeType;
using brikora::ShopCanvas;

// The shop of the scene the game builds, opened from the home screen's shop button.
class ShopCanvasTest : public testing_support::GameSceneFixture {
 protected:
  ShopCanvas& Shop() {
    auto* shop = dynamic_cast<ShopCanvas*>(game->canvasManager->ShopCanvas);
    EXPECT_NE(shop, nullptr) << "the scene has the shop";
    return *shop;
  }
  // The first Played throws away whatever sounded before the click, so openingSounds holds the
  // sounds of the opening alone. They go into a field because the ASSERT macros need a function
  // that returns void.
  void Open() {
    Advance(1.0);
    auto* home = dynamic_cast<brikora::HomeCanvas*>(game->canvasManager->HomeCanvas);
    ASSERT_NE(home, nullptr);
    Played();
    ASSERT_TRUE(home->shopButton != nullptr && home->shopButton->Click());
    Advance(0.1);
    ASSERT_TRUE(Shop().IsShowing());
    openingSounds = Played();
  }
  engine::GameObject& Window(int id) {
    engine::GameObject* window =
        Shop().GetGameObject().FindChild("UIP_Window/CharsPanel/Panel/CharWindow" + std::to_string(id));
    EXPECT_NE(window, nullptr) << id;
    return *window;
  }
  glm::vec4 Background(int id) {
    return Window(id).FindChild("ItemBackground")->GetComponent<engine::ui::Image>()->Color();
  }
  bool OnSale(int id) { return Window(id).FindChild("CharButton")->ActiveSelf(); }
  bool Covered(int id) { return Window(id).FindChild("QuestionBackground")->ActiveSelf(); }
  std::string Price(int id) {
    return Window(id).FindChild("CharButton/Text")->GetComponent<engine::ui::Text>()->GetText();
  }
  // With buy set, this clicks the price button inside the window; otherwise the window's own
  // button, which chooses the skin. The result is Click's: false when the button does not take the
  // press, as when it is greyed.
  bool Press(int id, bool buy) {
    engine::GameObject* target = buy ? Window(id).FindChild("CharButton") : &Window(id);
    return target->GetComponent<engine::ui::Button>()->Click();
  }
  // TakePlayed empties the backend's record, so each call reports the clips since the one before.
  // With a backend other than the null one the list is empty.
  std::vector<std::string> Played() {
    std::vector<std::string> names;
    auto* null = dynamic_cast<engine::NullAudioBackend*>(&scene->Service<engine::Audio>().Backend());
    if (null != nullptr) {
      for (const auto& played : null->TakePlayed()) names.push_back(played.clip);
    }
    return names;
  }
  brikora::GemManager& Gems() { return *game->gemManager; }
  std::vector<std::string> openingSounds;
  brikora::CostumeManager& Costumes() { return *game->costumeManager; }
  // The cast is to a reference, so it throws std::bad_cast if the scene's provider is not the
  // fake.
  platform::FakeRewardedVideoProvider& Videos() {
    return dynamic_cast<platform::FakeRewardedVideoProvider&>(
        scene->Service<platform::RewardedVideoProvider>());
  }
};

TEST_F(ShopCanvasTest, ANewPlayerSeesTheGolfBallChosenAndEveryOtherSkinWithItsPrice) {
  Open();
  ASSERT_EQ(Shop().charWindows.size(), 25U);
  for (int id = 1; id <= 25; ++id) {
    // The list counts from 0 and the ids from 1: skin 13 is at index 12.
    EXPECT_EQ(Shop().WindowId(*Shop().charWindows[static_cast<std::size_t>(id - 1)]), id);
    if (id == 1) continue;
    EXPECT_TRUE(OnSale(id)) << id;
    EXPECT_TRUE(Covered(id)) << id;
    // Skins 2 to 12 cost 250 gems, skins 13 to 25 cost 500.
    EXPECT_EQ(Price(id), id < 13 ? "250" : "500") << id;
  }
  EXPECT_FALSE(OnSale(1));
  EXPECT_FALSE(Covered(1));
  EXPECT_EQ(Background(1), ShopCanvas::kChosenColor);
  // The home screen's shop button is silent: the click is the skins tab's.
  EXPECT_EQ(openingSounds, std::vector<std::string>{"butonClick"});
  const auto* count = Shop().currencyText;
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->GetText(), "0");
  Gems().SetGemCount(1234);
  Advance(0.02);
  EXPECT_EQ(count->GetText(), "1234") << "the count follows the wallet";
}

TEST_F(ShopCanvasTest, ExactlyThePriceBuysAndChoosesTheSkinAndRecoloursBothWindows) {
  Open();
  Gems().SetGemCount(250);
  Advance(0.02);  // the shop sees the gems in its next frame
  ASSERT_TRUE(Press(12, true));
  // 250 gems less the price of 250 leaves 0: having exactly the price is enough.
  EXPECT_EQ(Gems().GemCount(), 0);
  EXPECT_TRUE(Costumes().IsCostumeAvailable(12));
  EXPECT_EQ(Costumes().PlayerCostumeType(), CostumeType::Earth);
  EXPECT_FALSE(OnSale(12));
  EXPECT_FALSE(Covered(12));
  EXPECT_EQ(Background(12), ShopCanvas::kChosenColor);
  EXPECT_EQ(Background(1), ShopCanvas::kOwnedColor);
  EXPECT_EQ(Played(), std::vector<std::string>{"buy"});

  // Back to the golf ball by its window.
  ASSERT_TRUE(Press(1, false));
  EXPECT_EQ(Costumes().PlayerCostumeType(), CostumeType::Golfball);
  EXPECT_EQ(Background(1), ShopCanvas::kChosenColor);
  EXPECT_EQ(Background(12), ShopCanvas::kOwnedColor);
  EXPECT_EQ(Played(), std::vector<std::string>{"butonClick"});
}

TEST_F(ShopCanvasTest, OneGemShortOrAlreadyOwnedBuysNothingAndIsSilent) {
  Open();
  Gems().SetGemCount(249);
  Advance(0.02);
  EXPECT_FALSE(Press(12, true)) << "greyed: the press is not taken";
  // Calling the handler directly goes round the greyed button, so the handler's own price check is
  // tested too, here with 249 gems against 250.
  Shop().BuyChar_Click(12);  // nor would it buy
  Gems().SetGemCount(499);
  Advance(0.02);
  EXPECT_FALSE(Press(13, true));
  Shop().BuyChar_Click(13);
  EXPECT_EQ(Gems().GemCount(), 499);
  EXPECT_FALSE(Costumes().IsCostumeAvailable(12));
  EXPECT_FALSE(Costumes().IsCostumeAvailable(13));
  EXPECT_EQ(Costumes().PlayerCostumeType(), CostumeType::Golfball);
  EXPECT_TRUE(OnSale(12));
  EXPECT_TRUE(Played().empty());

  Gems().SetGemCount(1000);
  // No frame is advanced here: the handler goes by the wallet at once. 1000 less 500 leaves 500,
  // enough for another skin at that price, so the repeat below is refused because the skin is
  // owned and not for want of gems.
  Shop().BuyChar_Click(13);
  Played();
  Shop().BuyChar_Click(13);
  Shop().BuyChar_Click(1);
  EXPECT_EQ(Gems().GemCount(), 500) << "an owned skin is not paid for twice";
  EXPECT_TRUE(Played().empty());
}

// A price button takes a press, and looks like one that does, exactly while the gems cover its
// price, as the field's buy buttons follow the bank; gems arriving with the shop open count.
TEST_F(ShopCanvasTest, PriceButtonsTakeAPressOnlyWhileTheGemsCoverThem) {
  struct Case {
    int gems;
    bool cheap;  // skin 12, 250 gems
    bool dear;   // skin 13, 500 gems
  };
  Open();
  auto button = [this](int id) {
    return Window(id).FindChild("CharButton")->GetComponent<engine::ui::Button>();
  };
  EXPECT_FALSE(button(12)->IsInteractable()) << "a new player has no gems";
  // The counts sit on both sides of each price, 249 and 250, then 499 and 500; the last step to 0
  // shows that an enabled button is greyed again.
  for (const Case& c : {Case{249, false, false}, Case{250, true, false}, Case{499, true, false},
                        Case{500, true, true}, Case{0, false, false}}) {
    Gems().SetGemCount(c.gems);
    Advance(0.02);
    EXPECT_EQ(button(12)->IsInteractable(), c.cheap) << c.gems;
    EXPECT_EQ(button(13)->IsInteractable(), c.dear) << c.gems;
    EXPECT_EQ(button(12)->CurrentState() == engine::ui::Button::State::Disabled, !c.cheap) << c.gems;
  }
  // Reopened with gems from elsewhere, the buttons are drawn for them at once.
  Shop().Close_Click();
  // Gives the shop time to hide, so the gems set next arrive while it is closed.
  Advance(1.5);
  Gems().SetGemCount(300);
  ASSERT_TRUE(game->canvasManager->HomeCanvas != nullptr);
  Open();
  EXPECT_TRUE(button(12)->IsInteractable());
  EXPECT_FALSE(button(13)->IsInteractable());
}

TEST_F(ShopCanvasTest, ASkinNotOwnedCannotBeChosen) {
  Open();
  // Drops the lines logged so far, so the search below sees those of this call.
  log.TakeCaptured();
  Shop().ChangeActiveChar_Click(20);
  EXPECT_EQ(Costumes().PlayerCostumeType(), CostumeType::Golfball);
  EXPECT_TRUE(Played().empty());
  bool logged = false;
  for (const std::string& line : log.TakeCaptured()) {
    logged |= line.find("skin 20 is not owned") != std::string::npos;
  }
  EXPECT_TRUE(logged);
  EXPECT_TRUE(OnSale(20)) << "still on sale";
}

TEST_F(ShopCanvasTest, TheEarnButtonGrowsInWithAVideoReadyAndPaysOneHundredGemsOnce) {
  Open();
  engine::GameObject* earn = Shop().earnButton;
  ASSERT_NE(earn, nullptr);
  Advance(0.3);
  EXPECT_FALSE(earn->ActiveSelf()) << "no video ready";

  Videos().SetReady(true);
  // 0.15 s is long enough for the shop to show the button and short enough to catch it still
  // moving in; the click below is taken during that movement.
  Advance(0.15);
  ASSERT_TRUE(earn->ActiveSelf());
  auto* animation = earn->GetComponent<engine::ui::UiAnimation>();
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->GetState(), engine::ui::UiAnimation::State::MovingIn);
  ASSERT_TRUE(earn->GetComponent<engine::ui::Button>()->Click());
  EXPECT_TRUE(Played().empty()) << "no click sound";
  ASSERT_TRUE(Videos().CompleteShow());
  EXPECT_EQ(Gems().GemCount(), 100);
  EXPECT_FALSE(Videos().CompleteShow()) << "one video, one reward";
  EXPECT_EQ(Gems().GemCount(), 100);

  Videos().SetReady(false);
  Advance(0.15);
  EXPECT_FALSE(earn->ActiveSelf()) << "hidden again without a video";
}

TEST_F(ShopCanvasTest, CloseFadesTheBackdropAndHidesTheShop) {
  Open();
  Advance(1.0);
  Shop().Close_Click();
  EXPECT_EQ(Played(), std::vector<std::string>{"butonClick"});
  ASSERT_NE(Shop().darkPanelFade, nullptr);
  // The click sets the goal of the fade at once; the shop itself is found hidden 1.2 s later.
  EXPECT_EQ(Shop().darkPanelFade->alphaTarget, 0.0F);
  Advance(1.2);
  EXPECT_FALSE(Shop().IsShowing());
}

}  // namespace
