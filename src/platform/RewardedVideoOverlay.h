#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/RendererComponent.h"
#include "engine/render/TextMesh.h"

namespace engine {
class DrawList;
class Renderer;
}  // namespace engine

namespace platform {

class DesktopRewardedVideoProvider;

// The desktop's rewarded video: a full-screen promotional clip of the game (a drifting
// gradient, shaded balls bouncing off a few bricks, the title) drawn over everything, with the
// seconds left in a disc at the top left and a close button ("X") at the top right. Runs on
// real time. A touch that begins on the close button ends it early; reaching the end ends it
// watched. Either way it tells its provider, which removes it.
class RewardedVideoOverlay final : public engine::RendererComponent {
 public:
  // Above every world renderer and every canvas (those draw from 1 << 24 on).
  static constexpr int kSortingOrder = 1 << 30;
  // The layout is made for this view and scaled to the camera's pixel rectangle.
  static constexpr float kReferenceWidth = 540.0F;
  static constexpr float kReferenceHeight = 960.0F;
  static constexpr const char* kTitle = "Brikora";
  static constexpr const char* kTagline = "Tap. Bounce. Break.";
  static constexpr const char* kCaption = "Watch to the end for your reward";
  static constexpr const char* kCloseLabel = "X";

  RewardedVideoOverlay(DesktopRewardedVideoProvider& provider, double clipSeconds);
  ~RewardedVideoOverlay() override;
  RewardedVideoOverlay(const RewardedVideoOverlay&) = delete;
  RewardedVideoOverlay& operator=(const RewardedVideoOverlay&) = delete;

  void Awake() override;
  void Update() override;
  void Draw(engine::DrawList& list, engine::Renderer& renderer) override;

  double ClipSeconds() const { return m_clipSeconds; }
  double Elapsed() const { return m_elapsed; }
  // Whole seconds left, rounded up: what the countdown shows.
  int SecondsLeft() const;
  const std::string& CountdownText() const { return m_countdown.Text(); }
  bool Finished() const { return m_finished; }

  // The close button's centre and the radius that takes a touch, in screen pixels with y up
  // (as touches are), for the camera's view as it stands.
  glm::vec2 CloseButtonScreenPosition() const;
  float CloseButtonScreenRadius() const;

 private:
  friend class DesktopRewardedVideoProvider;

  static constexpr std::size_t kBallCount = 7;
  static constexpr std::size_t kBrickColumns = 4;
  static constexpr std::size_t kBrickRows = 2;
  static constexpr std::size_t kBrickCount = kBrickColumns * kBrickRows;

  struct Ball {
    glm::vec2 position;  // reference pixels, y down
    glm::vec2 velocity;
    float radius;
    glm::vec4 colour;
  };
  struct Brick {
    glm::vec2 min;  // reference pixels, y down
    glm::vec2 max;
    float hue;
    float flash = 0.0F;  // 1 when just hit, fading
  };
  // Where the reference view lands: the camera's pixel rectangle, as a y-down box of the
  // output (origin and size), and the output's height.
  struct ViewBox {
    glm::vec2 origin{0.0F};
    glm::vec2 size{kReferenceWidth, kReferenceHeight};
    float outputHeight = kReferenceHeight;
  };

  ViewBox CurrentView() const;
  void Animate(float dt);
  void UpdateCountdown();
  bool CloseTouched() const;
  void Finish(bool watched);

  DesktopRewardedVideoProvider* m_provider;
  double m_clipSeconds;
  double m_elapsed = 0.0;
  float m_animationTime = 0.0F;
  std::uint64_t m_createdFrame = 0;
  bool m_finished = false;
  std::array<Ball, kBallCount> m_balls{};
  std::array<Brick, kBrickCount> m_bricks{};
  // Rasterised through the Renderer and drawn by this component; never listed on their own.
  engine::TextMesh m_title;
  engine::TextMesh m_tagline;
  engine::TextMesh m_caption;
  engine::TextMesh m_countdown;
  engine::TextMesh m_closeLabel;
};

}  // namespace platform
