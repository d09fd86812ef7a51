#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/time/Routine.h"
#include "engine/time/Scheduler.h"

namespace engine {

class Collider;
class GameObject;
class Scene;
class Transform;
struct Collision;

// A behaviour attached to a GameObject. The scene calls the hooks below; a component reaches
// every engine service through GetScene(), never through a global.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Once, when created on an active object, or when its object first becomes active.
  virtual void Awake() {}
  // Once, before the first Update or FixedUpdate after Awake.
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Delivered after the physics step that found the contact.
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  // true when the application goes to the background, false when it returns.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  GameObject& GetGameObject() const { return *m_gameObject; }
  Transform& GetTransform() const;
  Scene& GetScene() const;

  bool Enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Routines and calls end when the object is deactivated or destroyed.
  Scheduler::RoutineId StartCoroutine(Routine routine, std::string name = {});
  void StopCoroutine(Scheduler::RoutineId id);
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();
  Scheduler::InvokeId Invoke(std::function<void()> call, double delay, std::string name = {});
  Scheduler::InvokeId InvokeRepeating(std::function<void()> call, double firstDelay, double period,
                                      std::string name = {});
  void CancelInvoke(std::string_view name = {});
  bool IsInvoking(std::string_view name = {}) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

 protected:
  // A resting component gets no Update and no FixedUpdate until it stops resting: for one that
  // has nothing to do until it is told (a particle system between its bursts), so that the
  // frame does not walk it. Everything else (routines, events, Start) goes on as usual.
  void SetResting(bool resting);
  bool Resting() const { return m_resting; }

 private:
  friend class GameObject;
  friend class Scene;

  void SetRunnable(bool runnable);

  GameObject* m_gameObject = nullptr;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_enableSent = false;  // OnEnable sent without a matching OnDisable
  bool m_hasUpdate = false;
  bool m_hasFixedUpdate = false;
  bool m_destroyed = false;  // its object is being removed; lists drop it
  // IsActiveAndEnabled() kept up to date by its object, so that the frame's walk over the
  // components reads no object.
  bool m_runnable = false;
  bool m_resting = false;
  bool m_inUpdateWalk = false;
  bool m_inFixedWalk = false;
  std::uint64_t m_order = 0;  // attach number: the frame calls components in this order
};

}  // namespace engine

// The member templates above are defined in GameObject.h, which needs Component complete.
#include "engine/scene/GameObject.h"
