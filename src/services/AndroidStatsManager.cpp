/*
 * Connects to the Android game service and passes its results on to the shared score
 * synchronisation. Awake subscribes three handlers and then connects; a successful connection asks
 * for achievements and leaderboards, and a leaderboard load hands the player's endless score to
 * SyncScore. The remembered service pointer and subscription numbers let OnDestroy withdraw the
 * handlers, provided the scene still holds that same service.
 */
#include "services/AndroidStatsManager.h"

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "platform/GameServices.h"

namespace brikora {

void AndroidStatsManager::Awake() {
  platform::GameServices* service = &Service();
  m_subscribed = service;
  m_connectionSubscription = service->ConnectionResultReceived().Subscribe(
      [this](const platform::ConnectionResult& result) { ActionConnectionResultReceived(result); });
  m_achievementsSubscription = service->AchievementsLoaded().Subscribe(
      [this](const platform::LoadResult& result) { OnAchievementsLoaded(result); });
  m_leaderboardsSubscription = service->LeaderboardsLoaded().Subscribe(
      [this](const platform::LoadResult& result) { OnLeaderBoardsLoaded(result); });
  // Connecting comes last, so that a result delivered during the call already finds its handler.
  service->Connect();
}

void AndroidStatsManager::OnDestroy() { Unsubscribe(); }

// m_subscribed is compared before it is dereferenced, since it may dangle once the scene has
// another service.
void AndroidStatsManager::Unsubscribe() {
  // A service replaced meanwhile is gone with our handlers in it.
  if (m_subscribed == nullptr || GetScene().FindService<platform::GameServices>() != m_subscribed) return;
  m_subscribed->ConnectionResultReceived().Unsubscribe(m_connectionSubscription);
  m_subscribed->AchievementsLoaded().Unsubscribe(m_achievementsSubscription);
  m_subscribed->LeaderboardsLoaded().Unsubscribe(m_leaderboardsSubscription);
  m_subscribed = nullptr;
}

bool AndroidStatsManager::CanSubmit() const {
  return Service().GetConnectionState() == platform::GameServiceConnectionState::Connected;
}

void AndroidStatsManager::ActionConnectionResultReceived(const platform::ConnectionResult& result) {
  if (!result.isSuccess) {
    GetScene().GetLog().Info("Connection failed with code: " + platform::ToString(result.code));
    return;
  }
  Service().LoadAchievements();
  Service().LoadLeaderboards();
}

void AndroidStatsManager::OnAchievementsLoaded(const platform::LoadResult& result) {
  platform::GameServices& service = Service();
  // A subscription number means something only to the service that issued it, so a different
  // current service is left alone.
  if (&service == m_subscribed) service.AchievementsLoaded().Unsubscribe(m_achievementsSubscription);
  if (result.isSuccess) {
    const int count = service.AchievementCount();
    GetScene().GetLog().Info("Total Achievements:" + std::to_string(count));
  } else {
    GetScene().GetLog().Info("Achievements Loaded error: " + result.message);
  }
}

void AndroidStatsManager::OnLeaderBoardsLoaded(const platform::LoadResult& result) {
  if (!result.isSuccess) return;
  int score = 0;
  // Without a usable board score nothing is synchronised, so the initial 0 is not mistaken for the
  // player's result.
  if (BoardScore(ENDLESS_LEADERBOARD_ID, score)) SyncScore(score, ENDLESS_LEADERBOARD_ID);
}

}  // namespace brikora
