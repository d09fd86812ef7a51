#include "content/GameScene.h"

#include <array>
#include <cmath>
#include <memory>
#include <utility>

#include <fmt/format.h>
#include <fstream>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "content/CostumeSetup.h"
#include "content/FieldPrefabs.h"
#include "content/GameContent.h"
#include "content/GameSetup.h"
#include "content/GemPrefab.h"
#include "content/GiftSprites.h"
#include "content/HudLayout.h"
#include "content/MenuScreens.h"
#include "content/ModesLayout.h"
#include "content/ResultScreens.h"
#include "content/ScreenSprites.h"
#include "content/ShopLayout.h"
#include "content/SoundBank.h"
#include "content/ThrowBallSetup.h"
#include "core/DataManager.h"
#include "core/GameContext.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/GameSession.h"
#include "core/Settings.h"
#include "economy/EconomyManager.h"
#include "economy/GemManager.h"
#include "engine/app/Clipboard.h"
#include "engine/app/sdl/SdlClipboard.h"
#include "engine/app/sdl/Window.h"
#include "engine/app/sdl/WindowShaker.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/input/sdl/SdlInputSource.h"
#include "engine/log/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/GradientBackground.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/SdlImageDecoder.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/scene/AssetDir.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Toast.h"
#include "engine/ui/UiSystem.h"
#include "field/HitBallManager.h"
#include "field/Tapper.h"
#include "field/WallManager.h"
#include "levelmode/LevelManager.h"
#include "levelmode/ProjectileTrajectoryController.h"
#include "platform/Attribution.h"
#include "platform/Clock.h"
#include "platform/GameServicesDesktop.h"
#include "platform/Haptics.h"
#include "platform/LocalNotifications.h"
#include "platform/Random.h"
#include "platform/RatingDialog.h"
#include "platform/RewardedVideo.h"
#include "platform/RewardedVideoDesktop.h"
#include "platform/UrlOpener.h"
#include "screens/AndroidQuit.h"
#include "screens/BreakPointCanvas.h"
#include "screens/CameraResizer.h"
#include "screens/CanvasManager.h"
#include "screens/CostumeManager.h"
#include "screens/GameModesCanvas.h"
#include "screens/GameOverCanvas.h"
#include "screens/GiftCanvas.h"
#include "screens/HomeCanvas.h"
#include "screens/IdleCanvas.h"
#include "screens/InGameCanvas.h"
#include "screens/MoreGamesCanvas.h"
#include "screens/OptionsCanvas.h"
#include "screens/PauseCanvas.h"
#include "screens/ShopCanvas.h"
#include "screens/StoreMonitor.h"
#include "screens/UnlockLevelCanvas.h"
#include "services/AdmobManager.h"
#include "services/AndroidStatsManager.h"
#include "services/IOSStatsManager.h"
#include "services/NotificationManager.h"
#include "services/RateManager.h"
#include "services/SoundManager.h"
#include "services/StatsManager.h"
#include "visuals/ColorChanger.h"
#include "visuals/HSVColorChanger.h"

namespace brikora {
namespace {

// The camera shows the brick field in the upper part of the portrait view and leaves room for
// the HUD above and below it.
constexpr float kCameraSize = 18.0F;
// The camera stands at negative z, so a larger z lies further back: the lava at 1 is behind the
// field at 0.
constexpr glm::vec3 kCameraPosition{0.0F, 0.0F, -10.0F};

// The lava glows along the field's floor.
constexpr glm::vec3 kLavaPosition{0.0F, -5.6F, 1.0F};
// At 1.6 high and centred on -5.6 the strip runs from -6.4 to -4.8, so its top edge meets the
// floor of kFieldBounds. At 21 wide it reaches past the field's 19.2 on both sides. Move the floor
// and both lava constants have to follow.
constexpr glm::vec3 kLavaScale{21.0F, 1.6F, 1.0F};

constexpr const char* kPageNotOpened = "The page could not be opened";

// The game camera, kept fitted to the window by its resizer, behind a black cover while the view
// changes.
engine::Camera& AddCamera(engine::Scene& scene) {
  engine::GameObject& object = scene.CreateObject("Main Camera");
  object.SetActive(false);  // the resizer wakes with its cover set
  object.SetTag("MainCamera");
  object.GetTransform().SetPosition(kCameraPosition);
  auto& camera = object.AddComponent<engine::Camera>();
  camera.SetOrthographicSize(kCameraSize);
  auto& resizer = object.AddComponent<CameraResizer>();
  if (const auto* assets = scene.FindService<engine::AssetDir>()) {
    resizer.blackFrame = &engine::ui::LoadLayout(scene, assets->Path("ui/BlackFrame.xml"));
  }
  object.SetActive(true);
  return camera;
}

std::shared_ptr<engine::Material> AddBackground(engine::Scene& scene, const GameContent& content) {
  auto material = std::make_shared<engine::Material>("Background");
  // Starts on the first palette pair, the same one FillPalette puts at index 0, so the background
  // has proper colours before anything changes them.
  material->SetColor(engine::GradientBackground::kTopColor, content.background[0].top);
  material->SetColor(engine::GradientBackground::kBottomColor, content.background[0].bottom);
  scene.CreateObject("Background").AddComponent<engine::GradientBackground>(material);
  return material;
}

// Molten rock: a bright rim along the top fading into deep red, with a slow ripple of hot spots.
engine::Image DrawLava(const LavaColours& colours) {
  constexpr int kWidth = 256;
  constexpr int kHeight = 32;
  engine::Image image(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    // Runs from 0 in the top row to exactly 1 in the last, as it divides by 31.
    const float depth = static_cast<float>(y) / (kHeight - 1);
    for (int x = 0; x < kWidth; ++x) {
      // Divides by the full width, unlike the depth: the column after the last would equal the
      // first. As both waves make whole turns across the picture (5 and 3), its left and right
      // ends meet without a seam.
      const float u = static_cast<float>(x) / kWidth;
      // The product of sine and cosine lies within -1 to 1, so the ripple lies within 0 to 1.
      // Adding depth to the angles slants the spots instead of stacking them in columns.
      const float ripple = 0.5F + 0.5F * std::sin(u * 6.2831853F * 5.0F + depth * 5.0F) *
                                      std::cos(u * 6.2831853F * 3.0F - depth * 3.0F);
      // In the top row this is at least 1 and clamps to the pure hot colour. Halfway down it lies
      // between about 0.4 and 0.65, and in the last row it is at most 0.05, so nearly all deep
      // colour.
      const float heat = glm::clamp(1.0F - depth * 1.2F + 0.25F * ripple, 0.0F, 1.0F);
      const glm::vec3 deep(colours.deep);
      const glm::vec3 hot(colours.hot);
      const glm::vec3 rim(colours.rim);
      glm::vec3 colour = glm::mix(deep, hot, heat);
      // The rim fades over three rows: its share is 1 in row 0, two thirds in row 1 and one third
      // in row 2.
      if (y < 3) colour = glm::mix(colour, rim, 1.0F - static_cast<float>(y) / 3.0F);
      // Fully opaque whatever alpha the content colours carry; the see-through part of the effect
      // comes from the tint quad in front.
      image.SetColor(x, y, glm::vec4(colour, 1.0F));
    }
  }
  return image;
}

std::shared_ptr<engine::Material> AddLava(engine::Scene& scene, const GameContent& content) {
  // The molten base under the half-transparent cycling colour, so the strip reads as lava.
  auto glowMaterial = std::make_shared<engine::Material>("LavaGlow");
  // Without a Renderer the glow keeps its plain material and both quads are still made.
  if (auto* renderer = scene.FindService<engine::Renderer>()) {
    glowMaterial->SetMainTexture(renderer->CreateTexture(DrawLava(content.lava)));
  }
  engine::GameObject& glow = scene.CreateObject("LavaGlow");
  // Same place and size as the tint quad, but half a unit further back, so the tint is drawn over
  // it.
  glow.GetTransform().SetPosition(kLavaPosition + glm::vec3(0.0F, 0.0F, 0.5F));
  glow.GetTransform().SetLocalScale(kLavaScale);
  glow.AddComponent<engine::MeshRenderer>(engine::Mesh::Quad, glowMaterial);
  auto material = std::make_shared<engine::Material>("Lava", content.lava.tint);
  engine::GameObject& lava = scene.CreateObject("Lava");
  lava.GetTransform().SetPosition(kLavaPosition);
  lava.GetTransform().SetLocalScale(kLavaScale);
  lava.AddComponent<engine::MeshRenderer>(engine::Mesh::Quad, material);
  // Only the tint material is returned, since it is the one whose colour cycles; the molten
  // texture stays as drawn.
  return material;
}

// The score that completes each numbered level, from assets/levels.json ({"targetScores": [...]}).
// A missing or malformed file gets one log line, and every level the same rising targets.
std::vector<int> LoadLevelScores(engine::Scene& scene, int levelCount) {
  std::vector<int> scores;
  // The defaults come first and valid entries then overwrite them, so each early return below
  // still gives a full list. Level 1 gets 6, level 2 gets 8 and level 10 gets 24.
  for (int level = 1; level <= levelCount; ++level) scores.push_back(4 + 2 * level);
  const auto* assets = scene.FindService<engine::AssetDir>();
  if (assets == nullptr) return scores;
  const auto path = assets->Path("levels.json");
  std::ifstream file(path);
  if (!file) {
    scene.GetLog().Warnf("Levels: {} cannot be read; every level takes its default target", path);
    return scores;
  }
  // With exceptions switched off, malformed text yields a discarded value. That is no object, so
  // it ends in the same warning as a file without the list.
  const nlohmann::json parsed = nlohmann::json::parse(file, nullptr, false);
  // The key is tested before it is read, because reading a missing key from a const json object is
  // undefined. The pointer leads into `parsed` and is valid only as long as that is.
  const auto* list =
      parsed.is_object() && parsed.contains("targetScores") ? &parsed["targetScores"] : nullptr;
  if (list == nullptr || !list->is_array()) {
    scene.GetLog().Warnf("Levels: {} holds no \"targetScores\" list; every level takes its default target",
                         path);
    return scores;
  }
  // Stops at the shorter of the two: levels beyond the end of the file's list keep their defaults,
  // and surplus entries are ignored.
  for (std::size_t i = 0; i < list->size() && i < scores.size(); ++i) {
    const nlohmann::json& entry = (*list)[i];
    // The range is tested as long long before narrowing, so an accepted value, at most
    // 999,999,999, fits an int. A number written as 12.0 is not an integer to the parser and is
    // refused. A bad entry costs only its own level the file's target.
    if (entry.is_number_integer() && entry.get<long long>() > 0 && entry.get<long long>() < 1'000'000'000) {
      scores[i] = entry.get<int>();
    } else {
      scene.GetLog().Warnf("Levels: the target of level {} is no positive whole number; {} taken", i + 1,
                           scores[i]);
    }
  }
  return scores;
}

// Copies by the content's count of ten, so both palette arrays of ColorChanger must have room for
// at least that many.
void FillPalette(ColorChanger& colors, const GameContent& content) {
  for (std::size_t i = 0; i < content.background.size(); ++i) {
    colors.paletteTop[i] = content.background[i].top;
    colors.paletteBottom[i] = content.background[i].bottom;
  }
}

}  // namespace

void AddEngineServices(engine::Scene& scene, const LaunchOptions& options, engine::Window* window) {
  engine::Log& log = scene.GetLog();
  auto& physics = scene.AddService(std::make_unique<engine::PhysicsWorld>(log, glm::vec2(0.0F, 0.0F)));
  // Frames come faster than physics steps: a window draws the balls between their last two steps.
  physics.SetInterpolatedDrawing(window != nullptr);
  auto& input = scene.AddService(std::make_unique<engine::Input>());
  if (window != nullptr) {
    input.AddSource(std::make_unique<engine::SdlInputSource>(*window));  // it listens to the window itself
    auto backend = std::make_unique<engine::SdlRenderBackend>(*window, log);
    if (const auto* assets = scene.FindService<engine::AssetDir>()) {
      backend->AddFontDirectory(assets->Path("fonts"));
    }
    scene.AddService(std::make_unique<engine::Renderer>(log, std::move(backend)));
    auto& shaker = scene.AddService(std::make_unique<engine::WindowShaker>(*window));
    scene.AddService<platform::Haptics>(
        std::make_unique<platform::DesktopHaptics>(log, [&shaker] { shaker.Shake(); }));
  } else {
    input.AddSource(std::make_unique<engine::ScriptedInputSource>());
    engine::NullRenderBackend::Options nullOptions;
    nullOptions.buildFrames = false;
    scene.AddService(
        std::make_unique<engine::Renderer>(log, std::make_unique<engine::NullRenderBackend>(nullOptions)));
    scene.AddService<platform::Haptics>(std::make_unique<platform::DesktopHaptics>(log));
  }
  scene.AddService(engine::CreateAudio(options.headless, log));
  // Headless too: the more-games list and its icons are fetched and decoded in either mode.
  scene.AddService(std::make_unique<engine::HttpClient>(std::string("Brikora/") + BRIKORA_VERSION));
  scene.AddService<engine::ImageDecoder>(std::make_unique<engine::SdlImageDecoder>());
  // After the input and the renderer: it reads the frame's touches and draws last.
  scene.AddService(std::make_unique<engine::ui::UiSystem>(scene));
  if (window != nullptr) {
    scene.AddService<platform::RewardedVideoProvider>(
        std::make_unique<platform::DesktopRewardedVideoProvider>(scene));
  } else {
    scene.AddService<platform::RewardedVideoProvider>(
        std::make_unique<platform::FakeRewardedVideoProvider>());
  }
  scene.AddService<platform::Attribution>(std::make_unique<platform::DesktopAttribution>(log));
  const Settings& settings = scene.Service<Settings>();
  // Headless runs record the addresses (the driver's dump shows them) instead of starting a browser.
  platform::UrlOpener& opener =
      window != nullptr ? scene.AddService<platform::UrlOpener>(
                              std::make_unique<platform::DesktopUrlOpener>(log, settings.storeWebUrl))
                        : scene.AddService<platform::UrlOpener>(
                              std::make_unique<platform::RecordingUrlOpener>(log, settings.storeWebUrl));
  scene.AddService<platform::RatingDialog>(std::make_unique<platform::DesktopRatingDialog>(scene, opener));
  platform::DesktopGameServices::Options boards;
  boards.store = scene.FindService<engine::PrefStore>();
  boards.scene = &scene;
  boards.titles = {"Endless", "Levels"};
  scene.AddService<platform::GameServices>(std::make_unique<platform::DesktopGameServices>(
      log, std::vector<std::string>{settings.endlessLeaderboardId, settings.levelsLeaderboardId}, boards));
  scene.AddService<platform::LocalNotifications>(std::make_unique<platform::DesktopLocalNotifications>(log));
  // A shared score goes to the clipboard; headless runs keep it for the driver's dump.
  if (window != nullptr) {
    scene.AddService<engine::Clipboard>(std::make_unique<engine::SdlClipboard>(log));
  } else {
    scene.AddService<engine::Clipboard>(std::make_unique<engine::RecordingClipboard>());
  }
}

void BuildGameScene(engine::Scene& scene) {
  GameContext& context = scene.AddService(std::make_unique<GameContext>());
  context.events.Set(scene.AddService(std::make_unique<GameEvents>()));
  context.store.Set(scene.Service<engine::PrefStore>());
  context.clock.Set(scene.Service<platform::Clock>());
  context.random.Set(scene.Service<platform::Random>());
  engine::Camera& camera = AddCamera(scene);
  context.mainCamera.Set(camera);
  const GameContent& content = scene.Service<GameContent>();
  const std::shared_ptr<engine::Material> background = AddBackground(scene, content);
  const std::shared_ptr<engine::Material> lava = AddLava(scene, content);
  scene.CreateObject(std::string(WallManager::kBlocksName));
  scene.CreateObject(std::string(HitBallManager::kContainerName));
  CreateFieldWalls(scene);
  CreateThrowBallField(scene, context);

  // The screens wake as they are built but do nothing with the context before their first frame;
  // the managers are built inactive and woken at once, after every part is in the context.
  RegisterScreenSprites(scene);
  RegisterGiftSprites(scene);
  RegisterModesSprites(scene);
  RegisterResultSprites(scene);
  CharacterLooks characterLooks = MakeCharacterLooks(scene);
  InGameCanvas& inGame = AddInGameCanvas(scene, context);
  // Where the HUD used to hear of pauses and the quit: first among the game's parts.
  scene.CreateObject("GameSession").AddComponent<GameSession>(context);
  IdleCanvas& idle = LoadIdleCanvas(scene, context);
  HomeCanvas& home = LoadHomeCanvas(scene, context);
  OptionsCanvas& options = LoadOptionsCanvas(scene, context);
  PauseCanvas& pause = LoadPauseCanvas(scene, context);
  engine::ui::Toast& toast = engine::ui::Toast::Create(scene);
  // A page that cannot be opened (no browser on the desktop, a bad address in the data) is told
  // to the player who pressed for it, not only logged.
  if (auto* opener = scene.FindService<platform::UrlOpener>()) {
    opener->SetOnFailure([&toast](std::string_view) { toast.Show(kPageNotOpened); });
  }
  MoreGamesCanvas& moreGames = LoadMoreGamesCanvas(scene, context);
  GiftCanvas& gift = LoadGiftCanvas(scene, context);
  ShopCanvas& shop = LoadShopCanvas(scene, context);
  GameModesCanvas& modes = LoadGameModesCanvas(scene, context);
  UnlockLevelCanvas& unlock = LoadUnlockLevelCanvas(scene, context);
  BreakPointCanvas& breakPoint = LoadBreakPointCanvas(scene, context);
  GameOverCanvas& gameOver = LoadGameOverCanvas(scene, context, toast);
  engine::GameObject& root = scene.CreateObject("GameManager");
  root.SetActive(false);
  auto& data = root.AddComponent<DataManager>(scene.Service<engine::PrefStore>());
  auto& sound = root.AddComponent<SoundManager>(context);
  for (const engine::AudioClipPtr& clip : BuildSoundBank(content.sounds)) {
    sound.clips[clip->Name()] = clip;
  }
  auto& canvases = root.AddComponent<CanvasManager>();
  canvases.InGameCanvas = &inGame;
  canvases.IdleCanvas = &idle;
  canvases.HomeCanvas = &home;
  canvases.OptionsCanvas = &options;
  canvases.PauseCanvas = &pause;
  canvases.BreakPointCanvas = &breakPoint;
  canvases.GameOverCanvas = &gameOver;
  pause.m_CanvasesToDeactivated = {inGame.GetComponent<engine::ui::Canvas>()};
  breakPoint.m_CanvasesToDeactivated = {inGame.GetComponent<engine::ui::Canvas>()};
  gameOver.m_CanvasesToDeactivated = {inGame.GetComponent<engine::ui::Canvas>()};
  // The screen underneath takes no touches while the one above it is open.
  home.m_CanvasesToDeactivated = {inGame.GetComponent<engine::ui::Canvas>()};
  options.m_CanvasesToDeactivated = {home.GetComponent<engine::ui::Canvas>()};
  canvases.MoreGamesCanvas = &moreGames;
  moreGames.m_CanvasesToDeactivated = {home.GetComponent<engine::ui::Canvas>()};
  canvases.GiftCanvas = &gift;
  gift.m_CanvasesToDeactivated = {home.GetComponent<engine::ui::Canvas>()};
  home.isGiftReady = [&gift] { return gift.isGiftReady(); };
  auto& quit = root.AddComponent<AndroidQuit>();
  quit.toast = &toast;
  // A video on screen keeps the screens beneath it as they are.
  quit.closeScreen = [&modes, &unlock, &options, &shop, &context] {
    if (unlock.BackKey() || modes.BackKey()) return true;
    return !context.admob->isRewardedPlaying && (options.BackKey() || shop.BackKey());
  };
  canvases.ShopCanvas = &shop;
  shop.m_CanvasesToDeactivated = {home.GetComponent<engine::ui::Canvas>()};
  home.initShop = [&shop] { shop.Init(1, false); };
  canvases.ModesCanvas = &modes;
  modes.m_CanvasesToDeactivated = {inGame.GetComponent<engine::ui::Canvas>()};
  canvases.UnlockLevelCanvas = &unlock;
  unlock.m_CanvasesToDeactivated = {modes.GetComponent<engine::ui::Canvas>()};
  root.AddComponent<StoreMonitor>(context, toast);
  auto& economy = root.AddComponent<EconomyManager>(context);
  auto& admob = root.AddComponent<AdmobManager>(context);
  auto& rate = root.AddComponent<RateManager>(context);
  auto& notifications = root.AddComponent<NotificationManager>(context);
  auto& stats = root.AddComponent<StatsManager>(context);
  stats.androidStatsManager = &root.AddComponent<AndroidStatsManager>(context, scene.Service<Settings>());
  stats.iosStatsManager = &root.AddComponent<IOSStatsManager>(context, scene.Service<Settings>());
  auto& gems = root.AddComponent<GemManager>(context);
  auto& colors = root.AddComponent<ColorChanger>(context);
  FillPalette(colors, content);
  auto& hsv = root.AddComponent<HSVColorChanger>(context);
  auto& walls = root.AddComponent<WallManager>(context);
  walls.wallPrefab = MakeBrickPrefab(context, content);
  auto& costumes = AddCostumeManager(root, context, std::move(characterLooks));
  auto& balls = root.AddComponent<HitBallManager>(context);
  balls.hitBallPrefab = MakeHitBallPrefab(content);
  root.AddComponent<Tapper>(context);
  auto& levels = root.AddComponent<LevelManager>(context);
  levels.brickPrefab = MakeBrickPrefab(context, content);
  levels.gemPrefab = MakeGemPrefab(context, content);
  levels.levelScores = LoadLevelScores(scene, levels.levelCount);
  admob.unlockLevel = [&levels, &scene] {
    const int level = levels.levelToUnlockID;
    if (level < 1 || level > levels.levelCount) {
      scene.GetLog().Warnf("Unlock reward: no level {} to unlock", level);
      return;
    }
    levels.UnlockLevel(level);
  };
  admob.prepareLevels = [&modes] { modes.PrepareLevels(); };
  // The boosters' times and buttons, and the modes screen's unlock offer, follow a reward at once.
  // Gems earned with a video are told, since the home screen shows no gem count.
  admob.onRewardGranted = [&inGame, &modes, &toast](IncentivizedType type) {
    inGame.UpdateBoostersPanel(true);
    if (modes.IsShowing()) modes.ButtonCheck();
    if (type == IncentivizedType::EarnCurrency) {
      toast.Show(fmt::format("+{} gems", AdmobManager::kEarnCurrencyGems));
    }
  };
  auto& path = root.AddComponent<ProjectileTrajectoryController>(context);
  path.pointPrefab = MakePathPointPrefab();
  auto& players = scene.AddService(std::make_unique<PlainPlayerCreator>(context, costumes));
  auto& game = root.AddComponent<GameManager>(context);
  game.ptController = &path;
  game.bgMaterial = background.get();
  game.lavaMaterial = lava.get();

  context.game.Set(game);
  context.data.Set(data);
  context.sound.Set(sound);
  context.economy.Set(economy);
  context.gems.Set(gems);
  context.walls.Set(walls);
  context.hitBalls.Set(balls);
  context.canvases.Set(canvases);
  context.inGame.Set(inGame);
  context.idle.Set(idle);
  context.home.Set(home);
  context.options.Set(options);
  context.moreGames.Set(moreGames);
  context.gift.Set(gift);
  context.costumes.Set(costumes);
  context.ballLooks.Set(costumes);
  context.admob.Set(admob);
  context.rate.Set(rate);
  context.notifications.Set(notifications);
  context.stats.Set(stats);
  context.colors.Set(colors);
  context.hsv.Set(hsv);
  context.soundPlayer.Set(sound);
  context.screenShower.Set(canvases);
  context.brickLevels.Set(walls);
  context.sessionEconomy.Set(economy);
  context.ratePrompt.Set(rate);
  context.reminders.Set(notifications);
  context.idleScreen.Set(idle);
  context.ballOwner.Set(balls);
  context.levels.Set(levels);
  context.throwBall.Set(levels);
  context.playerCreator.Set(players);
  context.inGameControls.Set(inGame);
  context.gameOverScreen.Set(gameOver);
  context.CheckComplete();

  root.SetActive(true);
}

}  // namespace brikora
