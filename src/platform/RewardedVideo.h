#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// The advertising SDK's rewarded videos. A scene service:
// scene.FindService<platform::RewardedVideoProvider>().
//
// A video goes: load -> (some time later) ready -> show -> rewarded and/or closed, or failed.
// Events are raised on the main thread, from inside a frame or from a call into the provider;
// a handler may call back into the provider. Each event has one handler; setting another
// replaces it.
class RewardedVideoProvider {
 public:
  // The reward event: the video was watched far enough to pay. The item type and amount come
  // from the ad unit's configuration; the game ignores them.
  using RewardedHandler = std::function<void(const std::string& itemType, int amount)>;
  // The video went away, watched to the end or not. Raised after the rewarded event when both come.
  using ClosedHandler = std::function<void()>;
  // The video could not be shown.
  using FailedHandler = std::function<void(const std::string& reason)>;

  virtual ~RewardedVideoProvider() = default;

  // Before any other call. A second call does nothing.
  virtual void Initialize() = 0;
  // Starts loading a video unless one is loading, ready or showing.
  virtual void LoadRewardedVideo() = 0;
  // A loaded video waits to be shown. False while one is showing: a video is shown once.
  virtual bool IsRewardedVideoReady() const = 0;
  // Shows the ready video; without one the failed event is raised at once.
  virtual void ShowRewardedVideo() = 0;
  // The system back key: a video on screen takes it, as a phone's full-screen ad does, and
  // closes early without its reward (as its own close button would). False, doing nothing,
  // when no video shows.
  virtual bool CloseForBackKey() { return false; }

  void SetRewardedHandler(RewardedHandler handler) { m_onRewarded = std::move(handler); }
  void SetClosedHandler(ClosedHandler handler) { m_onClosed = std::move(handler); }
  void SetFailedHandler(FailedHandler handler) { m_onFailed = std::move(handler); }

 protected:
  // Through a copy: a handler may replace itself while it runs.
  void RaiseRewarded(const std::string& itemType, int amount) const {
    if (RewardedHandler handler = m_onRewarded) handler(itemType, amount);
  }
  void RaiseClosed() const {
    if (ClosedHandler handler = m_onClosed) handler();
  }
  void RaiseFailed(const std::string& reason) const {
    if (FailedHandler handler = m_onFailed) handler(reason);
  }

 private:
  RewardedHandler m_onRewarded;
  ClosedHandler m_onClosed;
  FailedHandler m_onFailed;
};

// A provider driven by code, for tests and automation scripts. Nothing happens on its own: a
// load is only counted, the video becomes ready when told, and a shown video stays on screen
// until it is watched, closed or failed by command.
class FakeRewardedVideoProvider final : public RewardedVideoProvider {
 public:
  static constexpr const char* kItemType = "Reward";
  static constexpr int kAmount = 1;

  void Initialize() override { ++m_initializeCount; }
  void LoadRewardedVideo() override;
  bool IsRewardedVideoReady() const override { return m_ready && !m_showing; }
  void ShowRewardedVideo() override;
  bool CloseForBackKey() override { return CloseShow(); }

  // Makes the video ready (or not) now. Ready stays on until a show takes the video.
  void SetReady(bool ready) { m_ready = ready; }
  // With this on, a load makes a video ready at once.
  void SetReadyOnLoad(bool on) { m_readyOnLoad = on; }

  // Commands for the video on screen; each returns false, doing nothing, when none is showing.
  // Watched to the end: the rewarded event, then closed.
  bool CompleteShow();
  // Closed before it paid: the closed event only.
  bool CloseShow();
  // Broke off while showing: the failed event.
  bool FailShow(const std::string& reason = "Fake failure");

  // Raises the rewarded event as the SDK would, whatever is showing.
  void SendRewarded(const std::string& itemType = kItemType, int amount = kAmount) const {
    RaiseRewarded(itemType, amount);
  }

  bool IsShowing() const { return m_showing; }
  int InitializeCount() const { return m_initializeCount; }
  int LoadCount() const { return m_loadCount; }
  int ShowCount() const { return m_showCount; }

 private:
  bool m_ready = false;
  bool m_readyOnLoad = false;
  bool m_showing = false;
  int m_initializeCount = 0;
  int m_loadCount = 0;
  int m_showCount = 0;
};

}  // namespace platform
