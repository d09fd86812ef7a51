#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "support/SceneFixture.h"

namespace testing_support {

// A headless scene with a Renderer on a recording null backend (540 x 960 output) and a main
// camera at (0, 0, -10) showing 16 units above and below its centre: 30 pixels per unit, the
// world origin at pixel (270, 480) of the output (y down).
class RenderFixture : public SceneFixture {
 protected:
  static constexpr float kPixelsPerUnit = 30.0F;

  RenderFixture() {
    engine::NullRenderBackend::Options options;
    options.recordDraws = true;
    auto owned = std::make_unique<engine::NullRenderBackend>(options);
    backend = owned.get();
    renderer = &scene->AddService(std::make_unique<engine::Renderer>(log, std::move(owned)));
    engine::GameObject& eye = scene->CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition({0.0F, 0.0F, -10.0F});
    camera = &eye.AddComponent<engine::Camera>();
  }

  // World point to output pixel (y down) for the default camera in a 540 x 960 output.
  static glm::vec2 Pixel(float x, float y) {
    return {270.0F + x * kPixelsPerUnit, 480.0F - y * kPixelsPerUnit};
  }

  engine::NullRenderBackend* backend = nullptr;
  engine::Renderer* renderer = nullptr;
  engine::Camera* camera = nullptr;
};

}  // namespace testing_support
