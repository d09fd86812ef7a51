#pragma once

#include <string_view>

#include "engine/scene/GameObject.h"

namespace brikora {

// The component T on the object at `path` under `root`, or nullptr when either is missing: the
// screens look up the parts of their layout this way when the scene has not set them.
template <class T>
T* FindIn(const engine::GameObject& root, std::string_view path) {
  engine::GameObject* object = root.FindChild(path);
  return object != nullptr ? object->GetComponent<T>() : nullptr;
}

}  // namespace brikora
