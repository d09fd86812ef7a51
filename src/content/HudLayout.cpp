/*
 * Builds the in-game screen from its layout and connects the layout's objects to one InGameCanvas
 * component. References come through a LayoutBinder, so a missing object leaves a null field and a
 * logged warning while the rest of the screen is still bound. Clicks travel the other way: each
 * listener holds a reference to the component and calls one of its click handlers, some with a
 * number that tells which tab, booster or item was pressed. Sprites are looked up by name and
 * copied during the build, so they have to be registered with the UI before it runs.
 */
#include "content/HudLayout.h"

#include "content/GameContent.h"
#include "content/LayoutBinder.h"

#include <string>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/scene/AssetDir.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/HoldToRepeat.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "levelmode/Tutorial.h"
#include "screens/InGameCanvas.h"

namespace brikora {
namespace {

// Returns a copy; without a UI or a sprite of that name it is a default Sprite, so callers need no
// null check.
engine::ui::Sprite SpriteNamed(const engine::ui::UiSystem* ui, std::string_view name) {
  const engine::ui::Sprite* sprite = ui != nullptr ? ui->FindSprite(name) : nullptr;
  return sprite != nullptr ? *sprite : engine::ui::Sprite{};
}

// The hint slides half a world unit a second as the camera shows it: 960 canvas units span the
// camera's 36.
constexpr float kTutorialSlide = 0.5F * 960.0F / 36.0F;

}  // namespace

InGameCanvas& AddInGameCanvas(engine::Scene& scene, const GameContext& context) {
  // The AssetDir service is used without a check, so it must exist before this call, whereas
  // GameContent and UiSystem below may be absent.
  engine::GameObject& root =
      engine::ui::LoadLayout(scene, scene.Service<engine::AssetDir>().Path("ui/InGameCanvas.xml"));
  auto& hud = root.AddComponent<InGameCanvas>(context);
  if (const auto* content = scene.FindService<GameContent>()) hud.colours = content->hud;
  const LayoutBinder bind(root, scene.GetLog());
  const auto* ui = scene.FindService<engine::ui::UiSystem>();

  hud.collectibleMoneyText = bind.Get<engine::ui::Text>("BottomArea/CollectRow/CollectibleMoneyText");
  hud.bankMoneyText = bind.Get<engine::ui::Text>("TopBar/BankPanel/BankMoneyText");
  hud.currentLevelText = bind.Get<engine::ui::Text>("TopBar/LevelPanel/CurrentLevelText");
  hud.levelSlider = bind.Get<engine::ui::Slider>("TopBar/LevelPanel/LevelSlider");

  const char* const tabs[] = {"BallsButton", "BoostersButton", "LeadersButton", "SettingsButton"};
  // These arrays run parallel to tabs: entry i of each belongs to the same tab, so a new or moved
  // tab must change in all three.
  engine::ui::Button** tabButtons[] = {&hud.ballsButton, &hud.boostersButton, &hud.leadersButton,
                                       &hud.settingsButton};
  engine::ui::Text** tabLabels[] = {&hud.ballsButtonText, &hud.boostersButtonText, &hud.leadersButtonText,
                                    &hud.settingsButtonText};
  // The handler counts tabs from 1, so BallsButton at i = 0 sends 1 and SettingsButton at i = 3
  // sends 4. The lambda copies i because the loop variable is gone by the time of a click.
  for (int i = 0; i < 4; ++i) {
    const std::string path = std::string("BottomArea/BottomMenu/") + tabs[i];
    *tabButtons[i] = bind.Button(path, [&hud, i] { hud.BottomMenuButton_Click(i + 1); });
    *tabLabels[i] = bind.Get<engine::ui::Text>(path + "/Text");
  }
  hud.ballsPanel = bind.Object("BottomArea/BallsPanel");
  hud.boostersPanel = bind.Object("BottomArea/BoostersPanel");
  hud.settingsPanel = bind.Object("BottomArea/SettingsPanel");
  hud.collectButton =
      bind.Button("BottomArea/CollectRow/CollectButton", [&hud] { hud.CollectButton_CLick(); });
  hud.soundButton = bind.Button("BottomArea/SettingsPanel/SoundButton", [&hud] { hud.SoundToggle_Click(); });
  bind.Button("BottomArea/SettingsPanel/RateButton", [&hud] { hud.RateButton_Click(); });
  hud.tapDamageMultiplierButton = bind.Button("BottomArea/BoostersPanel/TapBooster/TapDamageMultiplierButton",
                                              [&hud] { hud.BoostersButton_Click(1); });
  hud.revenueX2MultiplierButton =
      bind.Button("BottomArea/BoostersPanel/RevenueBooster/RevenueX2MultiplierButton",
                  [&hud] { hud.BoostersButton_Click(2); });
  hud.greenButtonSprite = SpriteNamed(ui, "greenButton");
  hud.redButtonSprite = SpriteNamed(ui, "redButton");
  hud.orangeButtonSprite = SpriteNamed(ui, "orangeButton");

  hud.scoreText = bind.Get<engine::ui::Text>("TopBar/ScoreText");
  hud.pauseButton = bind.Button("TopBar/PauseButton", [&hud] { hud.PauseButton_Click(); });
  hud.fastForwardButton = bind.Button("FastForwardButton", [&hud] { hud.FastForwardButton_Click(); });
  // Panels that were not found are left out, so this adds no null entries to mainModePanels.
  for (const char* panel : {"TopBar/BankPanel", "TopBar/LevelPanel", "BottomArea"}) {
    if (engine::GameObject* object = bind.Object(panel)) hud.mainModePanels.push_back(object);
  }
  hud.tutorialText = bind.Object("TutorialText");
  hud.tutorialOKButton = bind.Object("TutorialOKButton");
  // The object was already looked up for the field above; this second lookup adds the click, so a
  // missing button is warned about twice.
  bind.Button("TutorialOKButton", [&hud] { hud.TutorialOKButton_Click(); });
  hud.tapImageTutorial = bind.Object("TapImageTutorial");
  hud.moveImageTutorial = bind.Object("MoveTutorial/MoveImageTutorial");
  // A finger pressing and pulling down, then lifted; another circling where the aim is taken.
  if (hud.tapImageTutorial != nullptr) {
    auto& tap = hud.tapImageTutorial->AddComponent<Tutorial>(context);
    tap.sprite1 = SpriteNamed(ui, "tutorialFingerDown");
    tap.sprite2 = SpriteNamed(ui, "tutorialFingerUp");
    // 0.5 * 960 / 36 comes to about 13.3 canvas units a second.
    tap.slideSpeed = kTutorialSlide;
  }
  if (hud.moveImageTutorial != nullptr) hud.moveImageTutorial->AddComponent<Tutorial2>(context);

  // Row i buys item i: the tap, then the 25 ball types.
  if (engine::GameObject* rows = bind.Object("BottomArea/BallsPanel/Viewport/Panel")) {
    int index = 0;
    for (engine::GameObject* row : rows->Children()) {
      // The index advances for each child, even one without a name, badge or buy button, so item
      // numbers follow the row's place in the layout and reordering rows changes what they buy.
      const int item = index++;
      // Row parts are found directly, not through the binder, so a row that lacks one is passed
      // over without a warning.
      if (auto* name = row->FindChild("Name");
          name != nullptr && name->GetComponent<engine::ui::Text>() != nullptr) {
        name->GetComponent<engine::ui::Text>()->SetText(item == 0 ? std::string("Tap")
                                                                  : fmt::format("Ball {}", item));
      }
      if (auto* badge = row->FindChild("Badge");
          badge != nullptr && badge->GetComponent<engine::ui::Image>() != nullptr) {
        // Row 3 asks for "ballIcon3"; a name that is not registered sets an empty sprite.
        badge->GetComponent<engine::ui::Image>()->SetSprite(
            SpriteNamed(ui, item == 0 ? std::string("tapIcon") : fmt::format("ballIcon{}", item)));
      }
      if (engine::GameObject* buy = row->FindChild("BuyButton")) {
        if (auto* button = buy->GetComponent<engine::ui::Button>()) {
          button->OnClick().AddListener([&hud, item] { hud.BallsUpgradeButton_Click(item); });
          // Raising an item many levels is a hold, not dozens of taps.
          buy->AddComponent<engine::ui::HoldToRepeat>();
        }
      }
    }
  }
  return hud;
}

}  // namespace brikora
