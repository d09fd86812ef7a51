/*
 * Fills the game-over window from the score and level id of the game that has just ended, then
 * turns its button presses into the next step. Show takes both values once and branches on the id:
 * above zero gives the level panel, anything else the endless one, and the press handlers later
 * work from what was stored. m_open, set by Show and cleared by Hide, gates the four handlers
 * through Locked. A revive that is offered before a video is ready leaves its button dead, and
 * Update polls until it can be pressed. Sharing runs as a coroutine, because the picture needs a
 * finished frame.
 */
#include "screens/GameOverCanvas.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "core/GameManager.h"
#include "core/Settings.h"
#include "engine/app/AppControl.h"
#include "engine/app/Clipboard.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "levelmode/LevelManager.h"
#include "platform/Clock.h"
#include "screens/CanvasManager.h"
#include "screens/FadeControl.h"
#include "screens/ScreenConfetti.h"
#include "services/AdmobManager.h"
#include "services/SoundManager.h"
#include "services/StatsManager.h"

namespace brikora {

void GameOverCanvas::Start() { HideNow(); }

// The value runs on below zero with no floor; Locked asks just whether it is above zero, so how
// far below does not matter.
void GameOverCanvas::FixedUpdate() { buttonLock -= GetScene().GetTime().FixedDeltaTime(); }

void GameOverCanvas::Update() {
  // Counting stops once the limit is passed, so the line is logged once for a showing; Show zeroes
  // the count again.
  if (m_open && m_sinceShow < kSettledSeconds) {
    m_sinceShow += GetScene().GetTime().DeltaTime();
    if (m_sinceShow >= kSettledSeconds) GetScene().GetLog().Info("GameOverCanvas: settled");
  }
  // A video that loads while the screen is open still offers the revive.
  if (!m_reviveOffered || reviveButton == nullptr || reviveButton->Interactable()) return;
  // Reached only while a revive is offered and its button is still dead. The video is asked about
  // once per period, so one that loads 0.7 s after opening is noticed at about 1.0 s.
  m_adCheck -= GetScene().GetTime().DeltaTime();
  if (m_adCheck > 0.0F) return;
  m_adCheck = kAdCheckPeriod;
  if (Context().admob->IsIncentivizedAdAvailable()) reviveButton->SetInteractable(true);
}

// The flag has to be stored before Show runs, since ShowEndlessPanel reads and clears it there.
void GameOverCanvas::Show(bool firstTour) {
  isFirstTour = firstTour;
  Show();
}

void GameOverCanvas::Show() {
  GetGameObject().SetActive(true);
  if (darkPanelFade != nullptr) darkPanelFade->FadeIn(kFadeSeconds);
  ShowWithDelay(kShowDelay);
  buttonLock = 0.0F;
  m_open = true;
  m_sinceShow = 0.0F;
  // Dropped before a panel is chosen: only an endless first game over sets it, so an offer from an
  // earlier showing would otherwise last into a level's panel.
  m_reviveOffered = false;
  m_adCheck = kAdCheckPeriod;
  lastPlayedLevelScore = 0;
  lastPlayedLevelID = Context().levels->currentLevelID;
  lastPlayedScore = Context().game->Score();
  // Replaying the same game is the default, and an id of 0 replays the endless one. ShowLevelPanel
  // raises it after a completed level.
  nextLevelID = lastPlayedLevelID;
  if (lastPlayedLevelID > 0) {
    ShowLevelPanel();
  } else {
    ShowEndlessPanel();
  }
}

void GameOverCanvas::Hide() {
  // From here on Locked is true, so presses made during the fade do nothing.
  m_open = false;
  if (darkPanelFade != nullptr) darkPanelFade->FadeOut(kFadeSeconds);
  if (konfetiParticle != nullptr) konfetiParticle->Stop();
  BaseCanvas::Hide();
}

void GameOverCanvas::HideBadges() {
  for (engine::GameObject* badge : {medalGoldObject, medalSilverObject, medalBronzeObject, newRecordObject}) {
    if (badge != nullptr) badge->SetActive(false);
  }
}

void GameOverCanvas::FitWindow(bool withRevive) {
  if (reviveButton == nullptr || replayNextButton == nullptr) return;
  engine::GameObject* window = reviveButton->GetGameObject().Parent();
  engine::ui::RectTransform* rect = window != nullptr ? engine::ui::RectTransform::Of(*window) : nullptr;
  const engine::ui::RectTransform* revive = engine::ui::RectTransform::Of(reviveButton->GetGameObject());
  const engine::ui::RectTransform* replay = engine::ui::RectTransform::Of(replayNextButton->GetGameObject());
  if (rect == nullptr || revive == nullptr || replay == nullptr) return;
  // The full height is read once, while the field is still negative. Later the window may already
  // be shortened, and reading it again would shrink it further with each failed or completed
  // level.
  if (m_windowHeight < 0.0F) m_windowHeight = rect->SizeDelta().y;
  // With the revive button at y 40 and replay at y -60 the band is 100, so a window 500 high
  // becomes 400. The floor of 0 keeps a revive button placed lower than replay from making the
  // window grow.
  const float band = std::max(revive->AnchoredPosition().y - replay->AnchoredPosition().y, 0.0F);
  glm::vec2 size = rect->SizeDelta();
  size.y = withRevive ? m_windowHeight : m_windowHeight - band;
  rect->SetSizeDelta(size);
}

void GameOverCanvas::ShowReplayNext(bool next, bool clickable) {
  if (replayNextButton != nullptr) replayNextButton->SetInteractable(clickable);
  if (replayNextButtonImage != nullptr) replayNextButtonImage->SetSprite(next ? nextIcon : replayIcon);
}

void GameOverCanvas::SetStatus(std::string_view text, const glm::vec4& colour) {
  if (bestScoreText == nullptr) return;
  bestScoreText->SetText(text);
  bestScoreText->SetColor(colour);
}

void GameOverCanvas::ShowEndlessPanel() {
  StatsManager& stats = *Context().stats;
  if (titleText != nullptr) titleText->SetText("SCORE");
  ShowReplayNext(false, true);
  HideBadges();
  // A tie with the best counts as a record.
  if (lastPlayedScore >= stats.HighScore()) {
    if (newRecordObject != nullptr) newRecordObject->SetActive(true);
    if (konfetiParticle != nullptr) konfetiParticle->Play();
    Context().sound->Play_Sound("highScore", kClickVolume);
  }
  stats.ReportScore(lastPlayedScore, LeaderBoardType::Endless);
  if (scoreText != nullptr) scoreText->SetText(std::to_string(lastPlayedScore));
  // The best is read again after the report, so the line shows what the stats hold by then and not
  // the value compared above.
  SetStatus(fmt::format("Best: {}", stats.HighScore()), kGreen);
  if (reviveButton != nullptr) {
    reviveButton->GetGameObject().SetActive(true);
    // The button is visible but dead until an offer and a ready video come together; the window
    // keeps its full height either way.
    reviveButton->SetInteractable(false);
  }
  FitWindow(true);
  // The game's record was cleared by the game over (a fresh one would read as a first game), so
  // the controller's word counts: a revived game is neither counted again nor revived again.
  if (!isFirstTour) return;
  isFirstTour = false;
  stats.SetGamesPlayedCount(stats.GamesPlayedCount() + 1);
  // The offer depends on the kept level alone, not on the video, which is what lets Update enable
  // the button later.
  m_reviveOffered = Context().levels->reviveLevel.has_value();
  if (m_reviveOffered && reviveButton != nullptr && Context().admob->IsIncentivizedAdAvailable()) {
    reviveButton->SetInteractable(true);
  }
}

void GameOverCanvas::ShowLevelPanel() {
  LevelManager& levels = *Context().levels;
  if (titleText != nullptr) titleText->SetText("LEVEL");
  // Ids count from 1, so level 1 reads entry 0. An id past the list gives a target of 0, which the
  // test below treats as not completed. With a target of 50, a score of 50 completes the level and
  // 49 fails it.
  const std::size_t index = static_cast<std::size_t>(lastPlayedLevelID - 1);
  lastPlayedLevelScore = index < levels.levelScores.size() ? levels.levelScores[index] : 0;
  const bool completed = lastPlayedLevelScore > 0 && lastPlayedScore >= lastPlayedLevelScore;
  HideBadges();
  if (completed) {
    const bool hasNext = lastPlayedLevelID < levels.levelCount;
    // After the last level the next icon still shows but cannot be pressed, and nextLevelID stays
    // on that level.
    ShowReplayNext(true, hasNext);
    if (hasNext) nextLevelID = lastPlayedLevelID + 1;
    if (konfetiParticle != nullptr) konfetiParticle->Play();
  } else {
    ShowReplayNext(false, true);
  }
  if (scoreText != nullptr) scoreText->SetText(fmt::format("{:03}", lastPlayedLevelID));
  SetStatus(completed ? "Completed" : "Failed", completed ? kGreen : kRed);
  if (reviveButton != nullptr) reviveButton->GetGameObject().SetActive(false);
  FitWindow(false);
}

void GameOverCanvas::Click() { Context().sound->Play_Sound("butonClick", kClickVolume); }

void GameOverCanvas::ReplayNextButton_Click() {
  if (Locked()) return;
  Click();
  Hide();
  // The game over just left cannot come back once another game has started.
  Context().levels->reviveLevel.reset();
  Context().game->StartGame(kReplayDelay, GameMode::ThrowBall, nextLevelID);
}

// Only asks for the video: the window stays open and the offer stands as it was.
void GameOverCanvas::ExtraLifeButton_Click() {
  if (Locked()) return;
  Click();
  GetScene().GetLog().Info("GameOverCanvas: an extra life asked for");
  Context().admob->PlayIncentivizedAd(IncentivizedType::ExtraLife);
}

void GameOverCanvas::BackButton_Click() {
  if (Locked()) return;
  ThrowBallMode& throwBall = *Context().throwBall;
  throwBall.ClearLevel(true);
  Context().levels->reviveLevel.reset();
  // The main field comes back under the home screen, as it was before the game.
  throwBall.EndGame();
  // Closes the lock as well, so a second press is ignored during the delay before the home screen.
  Hide();
  Click();
  Context().canvases->ShowCanvasWhenReady("HomeCanvas", kHomeDelay);
}

std::string GameOverCanvas::PictureToast(const std::string& path) {
  const std::filesystem::path file(path);
  std::string folder = file.parent_path().string();
  // The player's own folders read shorter from home; a long one keeps its end, where it differs.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0' && folder.starts_with(home)) {
    folder = "~" + folder.substr(std::string_view(home).size());
  }
  if (folder.size() > kToastFolderChars) {
    // A folder of 40 characters keeps its last 31 behind the three dots, which makes 34 again.
    folder = "..." + folder.substr(folder.size() - (kToastFolderChars - 3));
  }
  return fmt::format("Score copied to the clipboard\nPicture: {}\nin {}", file.filename().string(), folder);
}

std::string GameOverCanvas::ShareText(int score, std::string_view link) {
  // The template numbers its places, so the arguments follow those numbers and not the order of
  // the words: 0 is the score, 1 the link, 2 the game's name.
  return fmt::format(fmt::runtime(kShareTemplate), score, link, GameManager::GAME_NAME);
}

void GameOverCanvas::ShareButton_Click() {
  if (Locked()) return;
  Click();
  const auto* settings = GetScene().FindService<Settings>();
  // The text goes in by value, so the coroutine owns it after this handler has returned; a
  // reference to this temporary would dangle at the first wait.
  StartCoroutine(ShareRoutine(ShareText(lastPlayedScore, settings != nullptr ? settings->shareUrl : "")),
                 "ShareRoutine");
}

engine::Routine GameOverCanvas::ShareRoutine(std::string text) {
  // The whole frame, this screen on top, once it is drawn.
  co_await engine::WaitForEndOfFrame{};
  engine::Log& log = GetScene().GetLog();
  std::string picture;
  const auto* app = GetScene().FindService<engine::AppControl>();
  auto* renderer = GetScene().FindService<engine::Renderer>();
  if (app != nullptr && !app->DataDir().empty() && renderer != nullptr &&
      renderer->Backend().BuildsFrames()) {
    const platform::DateTime now = Context().clock->Now();
    // The zero-padded parts make the names sort by time. Two shares within one second get the same
    // name.
    const std::string path = (std::filesystem::path(app->DataDir()) /
                              fmt::format("score-{:04}{:02}{:02}-{:02}{:02}{:02}.png", now.Year(),
                                          now.Month(), now.Day(), now.Hour(), now.Minute(), now.Second()))
                                 .string();
    // The path is kept only when the screenshot succeeds; an empty picture is how the log and the
    // toast know there is none.
    if (renderer->Screenshot(path)) picture = path;
  }
  auto* clipboard = GetScene().FindService<engine::Clipboard>();
  const bool copied = clipboard != nullptr && clipboard->SetText(text);
  log.Infof("Share: \"{}\"{}{}", text, copied ? " on the clipboard" : " not copied",
            picture.empty() ? ", no picture" : ", picture " + picture);
  if (toast == nullptr) co_return;
  // Both messages of success speak of the clipboard, so a saved picture without the copied text
  // ends in the last branch.
  if (copied && !picture.empty()) {
    toast->Show(PictureToast(picture), engine::ui::Toast::kLongSeconds);
  } else if (copied) {
    toast->Show("Score copied to the clipboard", engine::ui::Toast::kLongSeconds);
  } else {
    toast->Show("The score could not be shared", engine::ui::Toast::kLongSeconds);
  }
}

}  // namespace brikora
