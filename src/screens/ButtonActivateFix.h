#pragma once

#include "engine/scene/Component.h"

namespace engine::ui {
class Button;
}

namespace brikora {

// Keeps the button on its object enabled: whatever disables the component, it is enabled again
// on the next frame.
class ButtonActivateFix : public engine::Component {
 public:
  engine::ui::Button* button = nullptr;

  void Awake() override;
  void Update() override;
};

}  // namespace brikora
