#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Component;
class Scene;

// A node of the scene: name, tag, active flag, transform, parent, ordered children and the
// components that give it behaviour. Owned by its Scene; everyone else holds references.
class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  const std::string& Tag() const { return m_tag; }
  void SetTag(std::string tag) { m_tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return m_tag == tag; }
  // Layer number for physics and rendering filters (0 default).
  int Layer() const { return m_layer; }
  void SetLayer(int layer) { m_layer = layer; }

  bool ActiveSelf() const { return m_activeSelf; }
  bool ActiveInHierarchy() const { return m_activeInHierarchy; }
  // Activation wakes and enables the components below; deactivation disables them and ends
  // their routines and calls.
  void SetActive(bool active);

  Transform& GetTransform() { return m_transform; }
  const Transform& GetTransform() const { return m_transform; }
  Scene& GetScene() const { return m_scene; }

  GameObject* Parent() const { return m_parent; }
  const std::vector<GameObject*>& Children() const { return m_children; }
  // With worldPositionStays the world position and rotation are kept.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  // Direct child by name, or a "/"-separated path of names.
  GameObject* FindChild(std::string_view path) const;
  bool IsChildOf(const GameObject& ancestor) const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  // This object first, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

  // Set when Destroy was called; the object lives until the end of the frame.
  bool IsDestroyPending() const { return m_destroyPending; }

 private:
  friend class Scene;

  Component& Attach(std::unique_ptr<Component> component, bool hasUpdate, bool hasFixedUpdate);
  void RefreshActiveInHierarchy();

  Scene& m_scene;
  std::string m_name;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  bool m_activeSelf = true;
  bool m_activeInHierarchy = true;
  bool m_destroyPending = false;
  bool m_destroyed = false;
  std::uint64_t m_serial = 0;  // creation number: the scene keeps its objects in this order
  Transform m_transform;
  GameObject* m_parent = nullptr;
  std::vector<GameObject*> m_children;
  std::vector<std::unique_ptr<Component>> m_components;
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *component;
  // Components that keep the base's empty hooks are left out of the per-frame lists.
  constexpr bool kHasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  constexpr bool kHasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
  Attach(std::move(component), kHasUpdate, kHasFixedUpdate);
  return ref;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : m_components) {
    if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !m_activeInHierarchy) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (const GameObject* child : m_children) {
    if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !m_activeInHierarchy) return out;
  for (const auto& c : m_components) {
    if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
  }
  for (const GameObject* child : m_children) {
    auto below = child->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), below.begin(), below.end());
  }
  return out;
}

template <class T>
T* Component::GetComponent() const {
  return m_gameObject->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return m_gameObject->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
