#pragma once

union SDL_Event;

namespace engine {

// Receives every SDL event the windowed loop polls, before the frame runs.
class SdlEventListener {
 public:
  virtual ~SdlEventListener() = default;
  virtual void OnSdlEvent(const SDL_Event& event) = 0;
};

}  // namespace engine
