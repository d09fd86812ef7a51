#include "platform/RewardedVideoDesktop.h"

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"
#include "platform/RewardedVideoOverlay.h"

namespace platform {
namespace {

// Frames add their real seconds one by one: allow for the rounding of the sum.
constexpr double kTimeSlack = 1e-6;

}  // namespace

DesktopRewardedVideoProvider::DesktopRewardedVideoProvider(engine::Scene& scene, const Options& options)
    : m_scene(scene), m_options(options) {}

DesktopRewardedVideoProvider::~DesktopRewardedVideoProvider() {
  if (m_overlay != nullptr) m_overlay->m_provider = nullptr;
}

void DesktopRewardedVideoProvider::Initialize() {
  if (m_initialized) return;
  m_initialized = true;
  m_scene.GetLog().Info("Rewarded videos ready to load (desktop clip)");
}

void DesktopRewardedVideoProvider::LoadRewardedVideo() {
  if (!m_initialized) {
    if (!m_warnedNotInitialized) m_scene.GetLog().Warn("Rewarded video load before initialisation: ignored");
    m_warnedNotInitialized = true;
    return;
  }
  if (m_loading || m_overlay != nullptr) return;
  m_loading = true;
  m_loadStartedAt = m_scene.GetTime().UnscaledTime();
}

bool DesktopRewardedVideoProvider::IsRewardedVideoReady() const {
  return m_loading && m_overlay == nullptr &&
         m_scene.GetTime().UnscaledTime() - m_loadStartedAt + kTimeSlack >= m_options.loadSeconds;
}

void DesktopRewardedVideoProvider::ShowRewardedVideo() {
  if (!IsRewardedVideoReady()) {
    RaiseFailed("No rewarded video ready");
    return;
  }
  m_loading = false;
  engine::GameObject& object = m_scene.CreateObject(kOverlayObjectName);
  m_overlay = &object.AddComponent<RewardedVideoOverlay>(*this, m_options.clipSeconds);
  // The clip covers the screens: their buttons must not take the taps meant for it.
  if (auto* ui = m_scene.FindService<engine::ui::UiSystem>()) ui->SetTouchesBlocked(true);
  if (m_options.pauseGameWhileShowing) {
    engine::Time& time = m_scene.GetTime();
    m_timeScaleBefore = time.TimeScale();
    time.SetTimeScale(0.0F);
    m_pausedGame = true;
  }
}

bool DesktopRewardedVideoProvider::CloseForBackKey() {
  if (m_overlay == nullptr || m_overlay->Finished()) return false;
  m_overlay->Finish(false);
  return true;
}

void DesktopRewardedVideoProvider::OnOverlayFinished(bool watched) {
  if (m_overlay != nullptr) m_overlay->m_provider = nullptr;
  m_overlay = nullptr;
  ResumeGame();
  m_scene.GetLog().Info(watched ? "Rewarded video watched" : "Rewarded video closed early");
  if (watched) RaiseRewarded(kItemType, kAmount);
  RaiseClosed();
}

void DesktopRewardedVideoProvider::ResumeGame() {
  if (auto* ui = m_scene.FindService<engine::ui::UiSystem>()) ui->SetTouchesBlocked(false);
  if (!m_pausedGame) return;
  m_pausedGame = false;
  engine::Time& time = m_scene.GetTime();
  // Someone who changed the time scale meanwhile keeps their choice.
  if (time.TimeScale() == 0.0F) time.SetTimeScale(m_timeScaleBefore);
}

void DesktopRewardedVideoProvider::OnOverlayDestroyed(RewardedVideoOverlay& overlay) {
  if (m_overlay != &overlay) return;
  // Removed from outside before it finished (the scene going away, say). No event: whoever
  // listens may be gone already.
  m_overlay = nullptr;
  ResumeGame();
}

}  // namespace platform
