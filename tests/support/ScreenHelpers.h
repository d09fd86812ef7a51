#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace testing_support {

// The object at `path` ("HomeCanvas/Buttons/PlayButton") from an active root object; null when
// there is none.
inline engine::GameObject* FindPath(const engine::Scene& scene, std::string_view path) {
  const std::size_t slash = path.find('/');
  engine::GameObject* root = scene.Find(path.substr(0, slash));
  if (root == nullptr || slash == std::string_view::npos) return root;
  return root->FindChild(path.substr(slash + 1));
}

inline engine::ui::Button* ButtonAt(const engine::Scene& scene, std::string_view path) {
  engine::GameObject* object = FindPath(scene, path);
  return object != nullptr ? object->GetComponent<engine::ui::Button>() : nullptr;
}

inline std::string TextAt(const engine::Scene& scene, std::string_view path) {
  engine::GameObject* object = FindPath(scene, path);
  const auto* text = object != nullptr ? object->GetComponent<engine::ui::Text>() : nullptr;
  return text != nullptr ? text->GetText() : std::string("<no text>");
}

inline engine::ScriptedInputSource& ScriptedInput(const engine::Scene& scene) {
  return *scene.Service<engine::Input>().FindSource<engine::ScriptedInputSource>();
}

// The centre of a UI object as a tap would give it: pixels with y from the top.
inline glm::vec2 TopDownCentre(const engine::Scene& scene, const engine::GameObject& object) {
  const engine::ui::UiRect rect = engine::ui::RectTransform::Of(object)->ScreenRect();
  return {rect.Center().x, ScriptedInput(scene).ScreenSize().y - rect.Center().y};
}

}  // namespace testing_support
