/*
 * Builds the home, pause and options screens, each in the same order: load the layout, add the
 * backdrop fade, add the screen component, fill its references and click listeners, then activate
 * the root. Activation comes last so that whatever runs when the screen wakes finds its fields
 * set. The listeners capture the component by reference, so it must stay in place as long as its
 * buttons can be clicked. A path that the layout lacks leaves a null field or an unbound button
 * and a warning.
 */
#include "content/MenuScreens.h"

#include <string>
#include <string_view>
#include <utility>

#include "content/LayoutBinder.h"
#include "content/ScreenLoading.h"
#include "engine/log/Log.h"
#include "engine/scene/AssetDir.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "screens/FadeControl.h"
#include "screens/HomeCanvas.h"
#include "screens/OptionsCanvas.h"
#include "screens/PauseCanvas.h"

namespace brikora {

HomeCanvas& LoadHomeCanvas(engine::Scene& scene, const GameContext& context) {
  engine::GameObject& root = LoadAsleep(scene, "HomeCanvas.xml");
  FadeControl* fade = AddFade(root);
  auto& home = root.AddComponent<HomeCanvas>(context);
  const LayoutBinder bind(root, scene.GetLog());
  home.darkPanelFade = fade;
  // The Canvas sits on the root itself, so it is fetched without the binder and a missing one
  // gives null with no warning.
  home.raycaster = root.GetComponent<engine::ui::Canvas>();
  home.highScoreText = bind.Get<engine::ui::Text>("HighScoreText");
  // Buttons whose result is dropped get their click and no field; the ones stored below can also
  // be reached by the screen later.
  bind.Button("PlayButton", [&home] { home.PlayButton_Click(); });
  bind.Button("ModesButton", [&home] { home.ModesButton_Click(); });
  bind.Button("Buttons/OptionsButton", [&home] { home.OptionsButton_Click(); });
  bind.Button("Buttons/LeaderBoardButton", [&home] { home.LeaderBoardButton_Click(); });
  bind.Button("Buttons/AchievementsButton", [&home] { home.AchievementsButton_Click(); });
  bind.Button("Buttons/RateButton", [&home] { home.RateButton_Click(); });
  home.earnButton = bind.Button("Buttons/EarnButton", [&home] { home.EarnButton_Click(); });
  home.earnButtonShineParticle = bind.Object("Buttons/EarnButtonShineParticle");
  home.giftButton = bind.Button("Buttons/GiftButton", [&home] { home.GiftButton_Click(); });
  home.shopButton = bind.Button("Buttons/ShopButton", [&home] { home.ShopButton_Click(); });
  home.moreGamesButton =
      bind.Button("Buttons/MoreGames/MoreGamesButton", [&home] { home.MoreGamesButton_Click(); });
  root.SetActive(true);
  return home;
}

PauseCanvas& LoadPauseCanvas(engine::Scene& scene, const GameContext& context) {
  engine::GameObject& root = LoadAsleep(scene, "PauseCanvas.xml");
  FadeControl* fade = AddFade(root);
  auto& pause = root.AddComponent<PauseCanvas>(context);
  const LayoutBinder bind(root, scene.GetLog());
  pause.darkPanelFade = fade;
  bind.Button("Window/ResumeButton", [&pause] { pause.Resume_Click(); });
  bind.Button("Window/RePlayButton", [&pause] { pause.RePlay_Click(); });
  // Home is the one button here that PauseCanvas also keeps a pointer to.
  pause.homeButton = bind.Button("Window/HomeButton", [&pause] { pause.Home_Click(); });
  root.SetActive(true);
  return pause;
}

OptionsCanvas& LoadOptionsCanvas(engine::Scene& scene, const GameContext& context) {
  engine::GameObject& root = LoadAsleep(scene, "OptionsCanvas.xml");
  FadeControl* fade = AddFade(root);
  auto& options = root.AddComponent<OptionsCanvas>(context);
  const LayoutBinder bind(root, scene.GetLog());
  options.darkPanelFade = fade;
  // Both buttons of a row share one handler and pass the state they stand for, so a press sends a
  // fixed value, not a request to toggle.
  options.soundsOnButton =
      bind.Button("Window/SoundRow/SoundsOnButton", [&options] { options.Sound_Click(true); });
  options.soundsOffButton =
      bind.Button("Window/SoundRow/SoundsOffButton", [&options] { options.Sound_Click(false); });
  options.musicOnButton =
      bind.Button("Window/MusicRow/MusicOnButton", [&options] { options.Music_Click(true); });
  options.musicOffButton =
      bind.Button("Window/MusicRow/MusicOffButton", [&options] { options.Music_Click(false); });
  options.vibrateOnButton =
      bind.Button("Window/VibrateRow/VibrateOnButton", [&options] { options.Vibrate_Click(true); });
  options.vibrateOffButton =
      bind.Button("Window/VibrateRow/VibrateOffButton", [&options] { options.Vibrate_Click(false); });
  options.okButton = bind.Button("Window/OkButton", [&options] { options.OK_Click(); });
  // Looked up once, here, so both sprites must be registered before this screen is loaded.
  options.greenButtonSprite = SpriteNamed(scene, "greenButton");
  options.blueButtonSprite = SpriteNamed(scene, "blueButton");
  // Awake now: its first frame hides it.
  root.SetActive(true);
  return options;
}

}  // namespace brikora
