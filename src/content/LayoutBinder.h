#pragma once

#include <string_view>
#include <utility>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace brikora {

// Finds a loaded layout's objects by path for the scene builder. A missing object or component is
// logged and comes back null, so the screen skips that part instead of failing to start.
class LayoutBinder {
 public:
  LayoutBinder(engine::GameObject& root, engine::Log& log) : m_root(root), m_log(log) {}

  engine::GameObject* Object(std::string_view path) const {
    engine::GameObject* object = m_root.FindChild(path);
    if (object == nullptr) m_log.Warnf("{}: no object {}", m_root.Name(), path);
    return object;
  }
  template <class T>
  T* Get(std::string_view path) const {
    engine::GameObject* object = Object(path);
    T* component = object != nullptr ? object->GetComponent<T>() : nullptr;
    if (object != nullptr && component == nullptr) {
      m_log.Warnf("{}: {} lacks a component", m_root.Name(), path);
    }
    return component;
  }
  // The button at `path` with `onClick` added to its listeners.
  template <class F>
  engine::ui::Button* Button(std::string_view path, F&& onClick) const {
    auto* button = Get<engine::ui::Button>(path);
    if (button != nullptr) button->OnClick().AddListener(std::forward<F>(onClick));
    return button;
  }

 private:
  engine::GameObject& m_root;
  engine::Log& m_log;
};

}  // namespace brikora
