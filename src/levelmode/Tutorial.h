#pragma once

#include <glm/glm.hpp>

#include "core/GameContext.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {
class Image;
}

namespace brikora {

// A two-picture hint on an interface image (a finger pressing, then lifted): the pictures take
// turns every `speed` seconds while the game is played, at most one switch a frame, and the
// image slides down while the first one shows, starting again from where it was made.
class Tutorial : public GameComponent {
 public:
  using GameComponent::GameComponent;

  static constexpr float kSpeed = 0.8F;

  engine::ui::Sprite sprite1;
  engine::ui::Sprite sprite2;
  // The image on this object, found when made if not set.
  engine::ui::Image* image = nullptr;
  float speed = kSpeed;
  float timePast = 0.0F;
  float nextSwitchTime = kSpeed;
  glm::vec2 startPosition{0.0F};
  // Canvas units a second the image moves down while the first picture shows.
  float slideSpeed = 0.5F;

  void Awake() override;
  // Each showing starts from the first picture, where the image was made.
  void OnEnable() override;
  void Update() override;
  void FixedUpdate() override;

  // The first picture, no time past, the first switch 0.8 s away.
  void Reset();
  // The other picture; back to the first also puts the image back where it started.
  void Switch();
  bool ShowsFirst() const;
};

// A hint that moves an interface element round a circle: `radius` about `pivot` (the parent's
// units), `anglePerSecond` degrees a second, set as the element's anchored position.
class Tutorial2 : public GameComponent {
 public:
  using GameComponent::GameComponent;

  glm::vec2 pivot{12.64F, -24.98F};
  float radius = 50.0F;
  float anglePerSecond = 180.0F;
  // The present point on the circle.
  glm::vec2 position = pivot + glm::vec2(radius, 0.0F);

  void Awake() override;
  void FixedUpdate() override;
};

}  // namespace brikora
