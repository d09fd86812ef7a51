#pragma once

#include "engine/scene/Component.h"

namespace engine {

// The scene's listening point. Its pause and volume are the scene's (every listener shows the
// same values); it also holds the sound while the application is in the background.
class AudioListener final : public Component {
 public:
  bool Paused() const;
  void SetPaused(bool paused);
  float Volume() const;
  // 0..1, clamped; a non-finite value is refused with a log line.
  void SetVolume(float volume);

  void OnApplicationPause(bool paused) override;
};

}  // namespace engine
