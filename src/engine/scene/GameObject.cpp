/*
 * Keeps the object tree and the active state that flows down it. Changing an object's own flag or
 * its parent recomputes whether it is active in the hierarchy, and a change is carried on to its
 * components and children. Attaching a component links it to its object before the scene hears of
 * it.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : m_scene(scene), m_name(std::move(name)), m_transform(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  m_activeSelf = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  const bool now = m_activeSelf && (m_parent == nullptr || m_parent->m_activeInHierarchy);
  // An unchanged result ends the descent: a child switched off itself stays inactive when its
  // parent wakes, and nothing below it is visited.
  if (now == m_activeInHierarchy) return;
  m_activeInHierarchy = now;
  for (const auto& component : m_components) component->SetRunnable(now && component->m_enabled);
  // Parents first when waking, so a child's Awake sees its parent awake.
  if (now) m_scene.Activate(*this);
  for (GameObject* child : m_children) child->RefreshActiveInHierarchy();
  // Children have already been deactivated here, the reverse of the waking order.
  if (!now) m_scene.Deactivate(*this);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == m_parent || parent == this) return;
  // Hanging an object below its own descendant would close a loop, and the walk up the parents
  // would never end.
  if (parent != nullptr && parent->IsChildOf(*this)) return;
  // Read while the old parent is still linked; written back below under the new one.
  const glm::vec3 position = m_transform.Position();
  const glm::quat rotation = m_transform.Rotation();
  if (m_parent != nullptr) std::erase(m_parent->m_children, this);
  m_parent = parent;
  if (parent != nullptr) parent->m_children.push_back(this);
  if (worldPositionStays) {
    m_transform.SetPosition(position);
    m_transform.SetRotation(rotation);
  }
  RefreshActiveInHierarchy();
}

GameObject* GameObject::FindChild(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (GameObject* child : m_children) {
    if (child->m_name != head) continue;
    if (slash == std::string_view::npos) return child;
    // For "a/b", a first child "a" without a "b" does not end the search: a later sibling also
    // named "a" is tried.
    if (GameObject* found = child->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
  for (const GameObject* p = m_parent; p != nullptr; p = p->m_parent) {
    if (p == &ancestor) return true;
  }
  return false;
}

Component& GameObject::Attach(std::unique_ptr<Component> component, bool hasUpdate, bool hasFixedUpdate) {
  component->m_gameObject = this;
  // Set directly, not through SetRunnable, which would refresh the walks before the scene has been
  // told of the component.
  component->m_runnable = component->m_enabled && m_activeInHierarchy;
  Component& ref = *component;
  m_components.push_back(std::move(component));
  m_scene.OnComponentAttached(ref, hasUpdate, hasFixedUpdate);
  return ref;
}

}  // namespace engine
