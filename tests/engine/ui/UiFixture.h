#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/SceneFixture.h"

namespace ui_testing {

// Remembers the colour of every quad drawn, in drawing order.
class RecordingBackend : public engine::NullRenderBackend {
 public:
  explicit RecordingBackend(const Options& options) : NullRenderBackend(options) {}

  void DrawGeometry(engine::TextureHandle texture, std::span<const engine::Vertex> vertices,
                    std::span<const int> indices) override {
    NullRenderBackend::DrawGeometry(texture, vertices, indices);
    for (std::size_t i = 0; i + 3 < vertices.size(); i += 4) {
      quads.push_back(Quad{texture, glm::u8vec4(vertices[i].r, vertices[i].g, vertices[i].b, vertices[i].a),
                           vertices[i].position, vertices[i + 2].position, vertices[i].uv,
                           vertices[i + 2].uv});
    }
  }
  void Clear(const glm::vec4& colour) override {
    NullRenderBackend::Clear(colour);
    quads.clear();
  }

  struct Quad {
    engine::TextureHandle texture;
    glm::u8vec4 colour;
    glm::vec2 topLeft;  // output pixels, y down
    glm::vec2 bottomRight;
    glm::vec2 uvTopLeft;
    glm::vec2 uvBottomRight;
  };
  std::vector<Quad> quads;
};

// A headless scene with input, a renderer drawing through a recording null backend (540 x 960
// unless told), a main camera and the UI system, in that order.
class UiFixture : public testing_support::SceneFixture {
 protected:
  explicit UiFixture(glm::ivec2 screen = glm::ivec2(540, 960)) {
    input = &scene->AddService(std::make_unique<engine::Input>());
    auto recording = std::make_unique<RecordingBackend>(
        engine::NullRenderBackend::Options{.outputSize = screen, .buildFrames = true});
    backend = recording.get();
    renderer = &scene->AddService(std::make_unique<engine::Renderer>(log, std::move(recording)));
    engine::GameObject& cameraObject = scene->CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    camera = &cameraObject.AddComponent<engine::Camera>();
    ui = &scene->AddService(std::make_unique<engine::ui::UiSystem>(*scene));
  }

  void SetScreen(glm::ivec2 size) {
    backend->SetOutputSize(size);
    Frames(1);  // the renderer fits the camera to the new output
  }

  engine::GameObject& MakeCanvas(const std::string& name, int sortOrder = 0) {
    engine::GameObject& object = scene->CreateObject(name);
    object.AddComponent<engine::ui::RectTransform>();
    object.AddComponent<engine::ui::Canvas>().SetSortOrder(sortOrder);
    return object;
  }

  // An object with a rectangle from `min` to `max` in its parent's units (pivot at the centre,
  // anchors at the parent's bottom-left corner), and an image.
  engine::GameObject& MakeBox(engine::GameObject& parent, const std::string& name, glm::vec2 min,
                              glm::vec2 max, const glm::vec4& colour = glm::vec4(1.0F)) {
    engine::GameObject& object = scene->CreateObject(name, &parent);
    auto& rect = object.AddComponent<engine::ui::RectTransform>();
    rect.SetAnchors(glm::vec2(0.0F), glm::vec2(0.0F));
    rect.SetPivot(glm::vec2(0.5F));
    rect.SetSizeDelta(max - min);
    rect.SetAnchoredPosition(0.5F * (min + max));
    object.AddComponent<engine::ui::Image>().SetColor(colour);
    return object;
  }

  // A box with a button that counts its clicks.
  engine::ui::Button& MakeButton(engine::GameObject& parent, const std::string& name, glm::vec2 min,
                                 glm::vec2 max, int& clicks) {
    engine::GameObject& object = MakeBox(parent, name, min, max);
    auto& button = object.AddComponent<engine::ui::Button>();
    button.OnClick().AddListener([&clicks] { ++clicks; });
    return button;
  }

  // Touch events, in screen pixels with y up; each takes effect in the frame run after it.
  void Down(glm::vec2 at, int finger = 1) {
    input->Push({engine::InputEvent::Type::PointerDown, finger, at});
    Frames(1);
  }
  void Move(glm::vec2 to, int finger = 1) {
    input->Push({engine::InputEvent::Type::PointerMove, finger, to});
    Frames(1);
  }
  void Up(glm::vec2 at, int finger = 1) {
    input->Push({engine::InputEvent::Type::PointerUp, finger, at});
    Frames(1);
  }
  void Tap(glm::vec2 at, int finger = 1) {
    Down(at, finger);
    Up(at, finger);
  }

  engine::Input* input = nullptr;
  RecordingBackend* backend = nullptr;
  engine::Renderer* renderer = nullptr;
  engine::Camera* camera = nullptr;
  engine::ui::UiSystem* ui = nullptr;
};

}  // namespace ui_testing
