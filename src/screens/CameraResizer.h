#pragma once

#include "engine/scene/Component.h"
#include "engine/time/Routine.h"

namespace engine {
class Camera;
}
namespace engine::ui {
class RectTransform;
}

namespace brikora {

// Keeps the game camera's view fitted to the whole screen. At most once a second (counted in
// physics steps) it compares the camera's pixel height with the screen's and, when they differ,
// re-lays the view out: the optional cover object hides the view for the two frames of the
// change. While it is on the camera, the renderer's own camera fitting is switched off.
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

  // Re-layouts started so far.
  int RelayoutCount() const { return m_relayouts; }

 private:
  engine::Routine Relayout(float targetHeight);

  int m_relayouts = 0;
};

}  // namespace brikora
