#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentWalk.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneSystem.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

namespace engine {

class Log;

// Owns the objects of one game scene and every service its components use. Several scenes may
// live in one process (tests do that); nothing here is global.
//
// One frame: input, fixed steps (FixedUpdate, physics, contact events), Update (Start first),
// due routines and calls, late systems (what the frame changed is read), render, end-of-frame
// routines, deferred destruction.
class Scene {
 public:
  explicit Scene(Log& log);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // A new root object, or a child of `parent`, active.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Runs the prefab's recipe on a new object placed at the world position and rotation, then
  // sends Awake (and OnEnable) to every component of the copy.
  GameObject& Instantiate(const Prefab& prefab, const glm::vec3& position,
                          const glm::quat& rotation = glm::quat(1, 0, 0, 0), GameObject* parent = nullptr);
  // Deferred to the end of the frame; the object and its children stay findable until then.
  void Destroy(GameObject& object);

  // Active objects only, in creation order.
  GameObject* Find(std::string_view name) const;
  // The first root object (no parent) of that name, active or not; none once destroyed.
  GameObject* FindRoot(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  std::size_t ObjectCount() const { return m_objects.size(); }

  // Runs one frame standing for `unscaledSeconds` of real time.
  void Frame(double unscaledSeconds);
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();

  Time& GetTime() { return m_time; }
  const Time& GetTime() const { return m_time; }
  Scheduler& GetScheduler() { return m_scheduler; }
  Log& GetLog() const { return m_log; }

  // Services by type. Adding a service of a type already present replaces it.
  template <class T>
  T& AddService(std::unique_ptr<T> service);
  template <class T>
  T* FindService() const;
  template <class T>
  T& Service() const;

 private:
  friend class GameObject;
  friend class Component;

  void OnComponentAttached(Component& component, bool hasUpdate, bool hasFixedUpdate);
  // After a component's runnable, started, destroyed or resting state changed: it joins or
  // leaves the Update and FixedUpdate walks.
  void RefreshWalks(Component& component);
  void Activate(GameObject& object);    // after the object became active in the hierarchy
  void Deactivate(GameObject& object);  // after it became inactive
  void WakeComponent(Component& component);
  void RunPendingStarts();
  void FlushDestroyed();
  void DestroyNow(GameObject& object);
  // Active, enabled and awake, gathered first: the callbacks may add objects.
  std::vector<Component*> AwakeComponents() const;
  void RegisterSystem(SceneSystem* system);
  void UnregisterSystem(SceneSystem* system);

  Log& m_log;
  Time m_time;
  Scheduler m_scheduler;
  std::vector<std::unique_ptr<GameObject>> m_objects;
  // The components Update and FixedUpdate will call: runnable, started, not resting, in attach
  // order. Walking every attached one instead (hundreds of resting particle systems, a hidden
  // field) was a tenth of a frame.
  ComponentWalk m_updateWalk;
  ComponentWalk m_fixedWalk;
  std::uint64_t m_nextOrder = 1;
  std::uint64_t m_nextSerial = 1;
  std::vector<Component*> m_startList;
  std::vector<GameObject*> m_destroyQueue;
  std::vector<GameObject*> m_destroyed;  // destroyed since the last flush, still owned
  bool m_startListDirty = false;         // a component destroyed before its Start
  int m_wakeSuppressed = 0;              // > 0 while a prefab recipe runs
  // Set when a component may have become ready to start (woken, enabled, its object activated):
  // components of inactive objects wait in the start list, and walking it every fixed step and
  // frame for nothing showed in profiles.
  bool m_startsPending = false;

  struct ServiceSlot {
    const void* type;                                // the service type's key
    std::unique_ptr<void, void (*)(void*)> service;  // type-erased owner of a `type`
    SceneSystem* system = nullptr;
  };
  // Types are told apart by the address of their key, not by comparing type names.
  template <class T>
  static const void* KeyOf() {
    static constexpr char kKey = 0;
    return &kKey;
  }
  ServiceSlot* FindSlot(const void* type);
  const ServiceSlot* FindSlot(const void* type) const;
  // In order of addition; destroyed in reverse, after the objects.
  std::vector<ServiceSlot> m_services;
  std::vector<SceneSystem*> m_systems;
};

template <class T>
T& Scene::AddService(std::unique_ptr<T> service) {
  assert(service);
  T& ref = *service;
  const void* type = KeyOf<T>();
  ServiceSlot* slot = FindSlot(type);
  if (slot == nullptr) {
    m_services.push_back(ServiceSlot{type, {nullptr, [](void*) {}}, nullptr});
    slot = &m_services.back();
  }
  if (slot->system != nullptr) UnregisterSystem(slot->system);
  slot->system = nullptr;
  if constexpr (std::is_base_of_v<SceneSystem, T>) slot->system = &ref;
  slot->service = std::unique_ptr<void, void (*)(void*)>(service.release(), [](void* p) {
    delete static_cast<T*>(p);  // NOLINT(cppcoreguidelines-owning-memory): the type-erased owner's deleter
  });
  if (slot->system != nullptr) RegisterSystem(slot->system);
  return ref;
}

template <class T>
T* Scene::FindService() const {
  const ServiceSlot* slot = FindSlot(KeyOf<T>());
  return slot == nullptr ? nullptr : static_cast<T*>(slot->service.get());
}

template <class T>
T& Scene::Service() const {
  T* service = FindService<T>();
  assert(service != nullptr && "service not added to the scene");
  return *service;
}

template <class T>
T* Scene::FindObjectOfType() const {
  for (const auto& object : m_objects) {
    if (!object->ActiveInHierarchy()) continue;
    if (T* found = object->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> found;
  for (const auto& object : m_objects) {
    if (object->m_destroyed || (!includeInactive && !object->ActiveInHierarchy())) continue;
    for (const auto& c : object->Components()) {
      if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
    }
  }
  return found;
}

}  // namespace engine
