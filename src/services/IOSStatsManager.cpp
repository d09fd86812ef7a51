/*
 * Drives the iOS sign-in and what follows it. SignIn subscribes and connects; a successful result
 * asks for the leaderboards, whose load opens score submission and synchronises the endless board.
 * Unsubscribing goes through Subscribed, which yields null once the scene holds another service,
 * so stored subscription numbers are not used on a service that did not issue them.
 */
#include "services/IOSStatsManager.h"

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "platform/GameServices.h"

namespace brikora {

void IOSStatsManager::SignIn() {
  platform::GameServices* service = &Service();
  // A repeated SignIn first drops the earlier subscriptions; otherwise their numbers would be
  // overwritten and the old handlers could no longer be withdrawn.
  Unsubscribe();
  m_subscribed = service;
  m_authSubscription = service->ConnectionResultReceived().Subscribe(
      [this](const platform::ConnectionResult& result) { OnAuthFinished(result); });
  m_achievementsSubscription = service->AchievementsLoaded().Subscribe(
      [this](const platform::LoadResult& result) { OnAchievementsLoaded(result); });
  m_leaderboardSubscription = service->LeaderboardsLoaded().Subscribe(
      [this](const platform::LoadResult& result) { OnLeaderboardInfoLoaded(result); });
  service->Connect();
}

void IOSStatsManager::OnDestroy() { Unsubscribe(); }

platform::GameServices* IOSStatsManager::Subscribed() const {
  if (m_subscribed == nullptr || GetScene().FindService<platform::GameServices>() != m_subscribed) {
    return nullptr;
  }
  return m_subscribed;
}

void IOSStatsManager::Unsubscribe() {
  if (platform::GameServices* service = Subscribed()) {
    service->ConnectionResultReceived().Unsubscribe(m_authSubscription);
    service->AchievementsLoaded().Unsubscribe(m_achievementsSubscription);
    service->LeaderboardsLoaded().Unsubscribe(m_leaderboardSubscription);
  }
  m_subscribed = nullptr;
}

void IOSStatsManager::OnAuthFinished(const platform::ConnectionResult& result) {
  platform::GameServices* service = Subscribed();
  // Unsubscribed on failure as well, so another attempt has to go through SignIn, which subscribes
  // afresh.
  if (service != nullptr) service->ConnectionResultReceived().Unsubscribe(m_authSubscription);
  if (!result.isSuccess) {
    GetScene().GetLog().Info("Connection failed with code: " + platform::ToString(result.code));
    return;
  }
  if (service != nullptr) service->LoadLeaderboards();
}

void IOSStatsManager::OnAchievementsLoaded(const platform::LoadResult& result) {
  if (platform::GameServices* service = Subscribed()) {
    service->AchievementsLoaded().Unsubscribe(m_achievementsSubscription);
  }
  if (result.isSuccess) achievementsConnected = true;
}

void IOSStatsManager::OnLeaderboardInfoLoaded(const platform::LoadResult& result) {
  if (!result.isSuccess) return;
  // Set before the synchronisation: SyncScore may report a better local score, and ReportScore
  // would drop it while CanSubmit is still false.
  leaderboardConnected = true;
  int score = 0;
  if (BoardScore(ENDLESS_LEADERBOARD_ID, score)) SyncScore(score, ENDLESS_LEADERBOARD_ID);
}

}  // namespace brikora
