#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UiAnimation.h"
#include "engine/ui/UiSystem.h"
#include "screens/BaseCanvas.h"
#include "support/GameFixture.h"

namespace screens_testing {

// A screen that counts the calls of its virtual operations.
class CountingCanvas : public brikora::BaseCanvas {
 public:
  using BaseCanvas::BaseCanvas;
  void Show() override {
    ++shows;
    BaseCanvas::Show();
  }
  void Hide() override {
    ++hides;
    BaseCanvas::Hide();
  }
  int shows = 0;
  int hides = 0;
};

// The game's controller and store (GameFixture) with what screens use: input, a renderer over a
// null backend that builds frames (540 x 960), a main camera, the UI and silent audio.
class ScreenFixture : public testing_support::GameFixture {
 protected:
  ScreenFixture() {
    input = &scene->AddService(std::make_unique<engine::Input>());
    auto null = std::make_unique<engine::NullRenderBackend>(
        engine::NullRenderBackend::Options{.outputSize = glm::ivec2(540, 960), .buildFrames = false});
    backend = null.get();
    renderer = &scene->AddService(std::make_unique<engine::Renderer>(log, std::move(null)));
    engine::GameObject& eye = scene->CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.GetTransform().SetPosition({0.0F, 0.0F, -10.0F});
    camera = &eye.AddComponent<engine::Camera>();
    ui = &scene->AddService(std::make_unique<engine::ui::UiSystem>(*scene));
    audio = &engine::Audio::AddNull(*scene);
  }

  // A screen: a canvas with one animated panel, hidden or showing as asked.
  template <class T = CountingCanvas>
  T& MakeScreen(const std::string& name, bool showing = false) {
    const std::string layout = "<Object name=\"" + name +
                               "\" active=\"false\"><Canvas/>"
                               "<Object name=\"Panel\" anchor=\"center\" size=\"200 100\"><Image/>"
                               "<Animation><In scale=\"0.5\"/><Out slide=\"bottom\"/></Animation></Object>"
                               "</Object>";
    engine::GameObject& root = engine::ui::LoadLayoutText(*scene, layout, name);
    T& screen = root.AddComponent<T>(*context);
    root.SetActive(showing);
    return screen;
  }

  static engine::ui::UiAnimation& PanelAnimation(brikora::BaseCanvas& screen) {
    return *screen.GetGameObject().FindChild("Panel")->GetComponent<engine::ui::UiAnimation>();
  }

  // Names of the clips played since the last call.
  std::vector<std::string> TakePlayed() {
    std::vector<std::string> names;
    for (const auto& p : audio->TakePlayed()) names.push_back(p.clip);
    return names;
  }

  engine::Input* input = nullptr;
  engine::NullRenderBackend* backend = nullptr;
  engine::Renderer* renderer = nullptr;
  engine::Camera* camera = nullptr;
  engine::ui::UiSystem* ui = nullptr;
  engine::NullAudioBackend* audio = nullptr;
};

}  // namespace screens_testing
