/*
 * Turns a component's enabled flag into OnEnable and OnDisable, and forwards its routines and
 * timed calls to the scene's scheduler. The runnable and resting flags feed the scene's per-frame
 * walks, so a change to either asks the scene to refresh them. Apart from disabling and resting,
 * the calls here need the component to be attached to an object.
 */
#include "engine/scene/Component.h"

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

Transform& Component::GetTransform() const { return m_gameObject->GetTransform(); }
Scene& Component::GetScene() const { return m_gameObject->GetScene(); }

bool Component::IsActiveAndEnabled() const { return m_enabled && m_gameObject->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // Comes before the hooks, so OnEnable and OnDisable run with the walks already refreshed.
  SetRunnable(enabled && m_gameObject->ActiveInHierarchy());
  if (enabled) GetScene().m_startsPending = true;
  if (!m_awoken || !m_gameObject->ActiveInHierarchy()) return;
  if (enabled && !m_enableSent) {
    // Set before the call: if OnEnable disables the component again, the nested call sees the flag
    // and still sends the matching OnDisable.
    m_enableSent = true;
    OnEnable();
  } else if (!enabled && m_enableSent) {
    m_enableSent = false;
    OnDisable();
  }
}

void Component::SetRunnable(bool runnable) {
  if (m_runnable == runnable) return;
  m_runnable = runnable;
  GetScene().RefreshWalks(*this);
}

void Component::SetResting(bool resting) {
  if (m_resting == resting) return;
  m_resting = resting;
  // Null until the component is attached, so a constructor may already choose to rest.
  if (m_gameObject != nullptr) GetScene().RefreshWalks(*this);
}

Scheduler::RoutineId Component::StartCoroutine(Routine routine, std::string name) {
  // Only the object's state counts: a disabled component on an active object can still start
  // routines.
  if (!m_gameObject->ActiveInHierarchy()) {
    GetScene().GetLog().Warnf("Routine {} not started: {} is inactive", name, m_gameObject->Name());
    return 0;
  }
  return GetScene().GetScheduler().Start(this, std::move(routine), std::move(name));
}

void Component::StopCoroutine(Scheduler::RoutineId id) { GetScene().GetScheduler().Stop(id); }
void Component::StopCoroutine(std::string_view name) { GetScene().GetScheduler().StopNamed(this, name); }
void Component::StopAllCoroutines() { GetScene().GetScheduler().StopRoutines(this); }

Scheduler::InvokeId Component::Invoke(std::function<void()> call, double delay, std::string name) {
  // A period of 0.0 marks the single call; InvokeRepeating passes its own.
  return GetScene().GetScheduler().Invoke(this, std::move(call), delay, 0.0, std::move(name));
}

Scheduler::InvokeId Component::InvokeRepeating(std::function<void()> call, double firstDelay, double period,
                                               std::string name) {
  return GetScene().GetScheduler().Invoke(this, std::move(call), firstDelay, period, std::move(name));
}

void Component::CancelInvoke(std::string_view name) { GetScene().GetScheduler().CancelInvokes(this, name); }

bool Component::IsInvoking(std::string_view name) const {
  return GetScene().GetScheduler().IsInvoking(this, name);
}

}  // namespace engine
