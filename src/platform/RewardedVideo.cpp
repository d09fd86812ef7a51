/*
 * Moves the fake video between idle, ready and showing: a show takes the ready video, and one of
 * three commands ends it and raises the matching events.
 */
#include "platform/RewardedVideo.h"

namespace platform {

void FakeRewardedVideoProvider::LoadRewardedVideo() {
  ++m_loadCount;
  if (m_readyOnLoad && !m_showing) m_ready = true;
}

void FakeRewardedVideoProvider::ShowRewardedVideo() {
  ++m_showCount;
  if (!IsRewardedVideoReady()) {
    RaiseFailed("No rewarded video ready");
    return;
  }
  m_ready = false;
  m_showing = true;
}

bool FakeRewardedVideoProvider::CompleteShow() {
  if (!m_showing) return false;
  // Cleared before the events, so that a handler can already load and show another video.
  m_showing = false;
  RaiseRewarded(kItemType, kAmount);
  RaiseClosed();
  return true;
}

bool FakeRewardedVideoProvider::CloseShow() {
  if (!m_showing) return false;
  m_showing = false;
  RaiseClosed();
  return true;
}

bool FakeRewardedVideoProvider::FailShow(const std::string& reason) {
  if (!m_showing) return false;
  m_showing = false;
  RaiseFailed(reason);
  return true;
}

}  // namespace platform
