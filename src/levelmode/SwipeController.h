#pragma once

#include <functional>

#include "engine/scene/Component.h"
#include "levelmode/ActiveFinger.h"

namespace brikora {

// One-finger drag input: tracks the first finger that touches, raises FingerMoved every frame
// while it is down and FingerRemoved when it lifts (or every touch is gone). The events get a copy
// of the finger; a handler may not keep a reference to the controller's own record.
class SwipeController : public engine::Component {
 public:
  std::function<void(ActiveFinger finger)> FingerMoved;
  std::function<void(ActiveFinger finger)> FingerRemoved;

  void Update() override;

  const ActiveFinger& Finger() const { return m_finger; }

 private:
  ActiveFinger m_finger;
};

}  // namespace brikora
