#pragma once

namespace engine {

class Input;

// Something that produces input events: the SDL event stream, a test script.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called at the start of every frame: push what happened since the last call.
  virtual void Pump(Input& input) = 0;
};

}  // namespace engine
