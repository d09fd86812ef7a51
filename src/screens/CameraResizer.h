#pragma once

#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/time/Routine.h"

namespace engine::ui {
class RectTransform;
}

namespace brikora {

// Keeps the game camera's view fitted to the screen. At most once a second (counted in
// physics steps) it compares the camera's pixel rectangle with the portrait view's place on the
// screen (the largest rectangle of the renderer's reference shape, centred, bars beside it) and,
// when they differ, re-lays the view out: the optional cover object hides the view for the two
// frames of the change. While it is on the camera, the renderer's own camera fitting is switched
// off.
//
// The portrait rectangle rather than the whole screen, and a change of width as well as of
// height: a desktop window takes any shape, and the whole screen would stretch the portrait
// field and its screens, or leave a strip of the window undrawn when only the width changed.
class CameraResizer : public engine::Component {
 public:
  static constexpr float kCheckPeriod = 1.0F;

  engine::Camera* camera = nullptr;
  // The cover object, set in the scene; it holds "Canvas" which holds "DarkPanel".
  engine::GameObject* blackFrame = nullptr;
  engine::ui::RectTransform* frameTransform = nullptr;
  float timer = kCheckPeriod;

  void Awake() override;
  void FixedUpdate() override;

  // Where the view belongs on the camera's screen now.
  engine::Camera::PixelRect TargetRect() const;
  // Re-layouts started so far.
  int RelayoutCount() const { return m_relayouts; }

 private:
  engine::Routine Relayout(engine::Camera::PixelRect target);

  glm::vec2 m_referenceSize{540.0F, 960.0F};
  int m_relayouts = 0;
};

}  // namespace brikora
