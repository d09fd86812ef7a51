#pragma once

#include <memory>

#include "engine/render/RendererComponent.h"

namespace engine {

// Fills the camera's whole view with a vertical blend from the material's "_TopColor" at the top
// to its "_BottomColor" at the bottom, read every frame, so colours set on the shared material
// show at once. Drawn behind everything of a higher sorting order (kBackgroundSortingOrder by
// default). Without a material it uses a material of its own.
class GradientBackground : public RendererComponent {
 public:
  static constexpr int kBackgroundSortingOrder = -32768;
  static constexpr const char* kTopColor = "_TopColor";
  static constexpr const char* kBottomColor = "_BottomColor";

  explicit GradientBackground(std::shared_ptr<Material> material = nullptr);

  void Draw(DrawList& list, Renderer& renderer) override;
};

}  // namespace engine
