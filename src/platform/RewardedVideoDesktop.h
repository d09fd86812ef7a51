#pragma once

#include "platform/RewardedVideo.h"

namespace engine {
class Scene;
}

namespace platform {

class RewardedVideoOverlay;

// Rewarded videos on a desktop: a load is ready about a second later, and a shown video is a
// short full-screen promotional clip of the game (a RewardedVideoOverlay on an object of its
// own) with a countdown and a close button. Watched to the end it raises the rewarded event,
// then closed; closed early, only closed. All timing is real time, so it works while the game's
// time scale is 0. Add it as a service of the scene it draws in; the scene must outlive it.
class DesktopRewardedVideoProvider final : public RewardedVideoProvider {
 public:
  static constexpr const char* kItemType = "Reward";
  static constexpr int kAmount = 1;
  static constexpr const char* kOverlayObjectName = "RewardedVideo";

  struct Options {
    double loadSeconds = 1.0;
    double clipSeconds = 15.0;
    // Holds the game still behind the clip (time scale 0, given back afterwards), as a phone
    // pauses the game behind a full-screen ad; it also keeps taps on the clip off the field.
    bool pauseGameWhileShowing = true;
  };

  explicit DesktopRewardedVideoProvider(engine::Scene& scene)
      : DesktopRewardedVideoProvider(scene, Options{}) {}
  DesktopRewardedVideoProvider(engine::Scene& scene, const Options& options);
  ~DesktopRewardedVideoProvider() override;
  DesktopRewardedVideoProvider(const DesktopRewardedVideoProvider&) = delete;
  DesktopRewardedVideoProvider& operator=(const DesktopRewardedVideoProvider&) = delete;

  void Initialize() override;
  void LoadRewardedVideo() override;
  bool IsRewardedVideoReady() const override;
  void ShowRewardedVideo() override;
  bool CloseForBackKey() override;

  const Options& GetOptions() const { return m_options; }
  bool IsLoading() const { return m_loading && !IsRewardedVideoReady(); }
  // The clip on screen, or null.
  RewardedVideoOverlay* Overlay() const { return m_overlay; }

 private:
  friend class RewardedVideoOverlay;

  // From the overlay: the clip reached its end (watched) or was closed.
  void OnOverlayFinished(bool watched);
  void OnOverlayDestroyed(RewardedVideoOverlay& overlay);
  void ResumeGame();

  engine::Scene& m_scene;
  Options m_options;
  bool m_initialized = false;
  bool m_warnedNotInitialized = false;
  bool m_loading = false;  // a load asked for; ready once loadSeconds have passed
  double m_loadStartedAt = 0.0;
  RewardedVideoOverlay* m_overlay = nullptr;
  float m_timeScaleBefore = 1.0F;
  bool m_pausedGame = false;
};

}  // namespace platform
