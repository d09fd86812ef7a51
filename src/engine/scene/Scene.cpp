/*
 * Runs the life cycle of a scene's objects and components, from creation and waking through Start,
 * the per-frame calls and deferred destruction. Attached components enter a start list; once
 * awake, active and enabled they get Start and join the update walks, which Frame then runs
 * between the phases of the registered systems. Destruction has two stages: DestroyNow sends the
 * callbacks and marks, FlushDestroyed drops the remaining pointers and frees the memory. The flags
 * on each component keep its callbacks paired and unrepeated, so set them before calling out.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace engine {

Scene::Scene(Log& log) : m_log(log), m_scheduler(m_time, log) {}

// Roots are gathered before any teardown because OnDisable and OnDestroy may create objects and so
// reallocate m_objects. The systems list holds raw pointers into the services, so it is emptied
// before they go.
Scene::~Scene() {
  std::vector<GameObject*> roots;
  for (const auto& object : m_objects) {
    if (object->Parent() == nullptr && !object->m_destroyed) roots.push_back(object.get());
  }
  for (GameObject* root : roots) DestroyNow(*root);
  FlushDestroyed();
  m_systems.clear();
  while (!m_services.empty()) m_services.pop_back();
}

// The pointer leads into m_services and is stale once a slot is added; AddService takes the new
// slot's address again after its push_back.
Scene::ServiceSlot* Scene::FindSlot(const void* type) {
  for (auto& slot : m_services) {
    if (slot.type == type) return &slot;
  }
  return nullptr;
}

const Scene::ServiceSlot* Scene::FindSlot(const void* type) const {
  for (const auto& slot : m_services) {
    if (slot.type == type) return &slot;
  }
  return nullptr;
}

// Systems run in list order. Replacing a service unregisters the old system and appends the new
// one, which therefore runs last even though its slot keeps its place.
void Scene::RegisterSystem(SceneSystem* system) { m_systems.push_back(system); }
void Scene::UnregisterSystem(SceneSystem* system) { std::erase(m_systems, system); }

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  m_objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& object = *m_objects.back();
  // Serials only grow and objects are appended, so m_objects stays sorted by serial; the binary
  // search in FlushDestroyed depends on it.
  object.m_serial = m_nextSerial++;
  if (parent != nullptr) object.SetParent(parent, false);
  return object;
}

GameObject& Scene::Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                               GameObject* parent) {
  // A counter, not a flag: a recipe may instantiate another prefab, and the inner call must not
  // wake anything while the outer recipe is still building.
  ++m_wakeSuppressed;
  GameObject& object = CreateObject(prefab.name, parent);
  object.GetTransform().SetPosition(position);
  object.GetTransform().SetRotation(rotation);
  if (prefab.build) prefab.build(object);
  --m_wakeSuppressed;
  if (object.ActiveInHierarchy()) Activate(object);
  // Children were built while waking was held back: wake them now, parents first.
  std::vector<GameObject*> pending(object.Children().begin(), object.Children().end());
  // Breadth first: a root with children A and B, where A has a child A1, wakes as root, A, B, A1.
  // An inactive child is skipped with its whole subtree.
  while (!pending.empty()) {
    GameObject* child = pending.front();
    pending.erase(pending.begin());
    if (!child->ActiveInHierarchy()) continue;
    Activate(*child);
    pending.insert(pending.end(), child->Children().begin(), child->Children().end());
  }
  return object;
}

void Scene::Destroy(GameObject& object) {
  // One object enters the queue at most once, however often it is destroyed in a frame.
  if (object.m_destroyPending || object.m_destroyed) return;
  object.m_destroyPending = true;
  m_destroyQueue.push_back(&object);
}

GameObject* Scene::Find(std::string_view name) const {
  for (const auto& object : m_objects) {
    // A destroyed object stays in m_objects until the flush compacts it, so a search made from an
    // OnDestroy must skip it here.
    if (!object->m_destroyed && object->ActiveInHierarchy() && object->Name() == name) return object.get();
  }
  return nullptr;
}

GameObject* Scene::FindRoot(std::string_view name) const {
  for (const auto& object : m_objects) {
    if (!object->m_destroyed && object->Parent() == nullptr && object->Name() == name) return object.get();
  }
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& object : m_objects) {
    if (!object->m_destroyed && object->ActiveInHierarchy() && object->Tag() == tag) return object.get();
  }
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (const auto& object : m_objects) {
    if (!object->m_destroyed && object->ActiveInHierarchy() && object->Tag() == tag) {
      found.push_back(object.get());
    }
  }
  return found;
}

void Scene::OnComponentAttached(Component& component, bool hasUpdate, bool hasFixedUpdate) {
  component.m_hasUpdate = hasUpdate;
  component.m_hasFixedUpdate = hasFixedUpdate;
  component.m_order = m_nextOrder++;
  m_startList.push_back(&component);
  m_startsPending = true;
  if (m_wakeSuppressed == 0 && component.GetGameObject().ActiveInHierarchy()) WakeComponent(component);
}

// Safe to repeat: m_awoken and m_enableSent let Awake run once and OnEnable once per enabling. A
// disabled component still gets Awake.
void Scene::WakeComponent(Component& component) {
  m_startsPending = true;
  if (!component.m_awoken) {
    component.m_awoken = true;
    component.Awake();
  }
  // Checked after Awake, which may have disabled the component or deactivated its object.
  if (component.m_enabled && !component.m_enableSent && component.GetGameObject().ActiveInHierarchy()) {
    component.m_enableSent = true;
    component.OnEnable();
  }
}

void Scene::Activate(GameObject& object) {
  m_startsPending = true;
  if (m_wakeSuppressed > 0) return;
  // Awake may add components: walk by index.
  for (std::size_t i = 0; i < object.m_components.size(); ++i) {
    // A callback may deactivate the object midway; the components left over are woken at its next
    // activation.
    if (!object.ActiveInHierarchy()) return;
    WakeComponent(*object.m_components[i]);
  }
}

void Scene::Deactivate(GameObject& object) {
  for (std::size_t i = 0; i < object.m_components.size(); ++i) {
    Component& component = *object.m_components[i];
    m_scheduler.StopOwner(&component);
    if (component.m_enableSent) {
      component.m_enableSent = false;
      component.OnDisable();
    }
  }
}

void Scene::RunPendingStarts() {
  if (!m_startsPending) return;
  // Cleared before the walk, so that a component attached or woken by a Start raises it again. The
  // index loop also reaches entries appended meanwhile.
  m_startsPending = false;
  bool any = false;
  for (std::size_t i = 0; i < m_startList.size(); ++i) {
    Component* component = m_startList[i];
    if (component->m_destroyed || component->m_started || !component->m_awoken ||
        !component->IsActiveAndEnabled()) {
      continue;
    }
    component->m_started = true;
    RefreshWalks(*component);
    component->Start();
    any = true;
  }
  // Erasing waits until the walk is over, since it would shift the indices. Components not yet
  // ready stay listed.
  if (any) std::erase_if(m_startList, [](const Component* c) { return c->m_started || c->m_destroyed; });
}

void Scene::Frame(double unscaledSeconds) {
  m_time.BeginFrame(unscaledSeconds);
  for (SceneSystem* system : m_systems) system->BeginFrame(*this);

  // With no backlog and a time scale of 1, a 0.05 s frame takes 2 steps and carries about 0.01 s
  // over; a 1 s frame would need 50, takes 8 and keeps one step of backlog.
  const int steps = m_time.TakeFixedSteps();
  for (int step = 0; step < steps; ++step) {
    // Repeated per step, so that what one step created gets its Start before the next FixedUpdate.
    RunPendingStarts();
    // While this is on, DeltaTime() returns the fixed step instead of the frame's length.
    m_time.SetInFixedStep(true);
    m_fixedWalk.Run([](Component& component) { component.FixedUpdate(); });
    for (SceneSystem* system : m_systems) system->PhysicsStep(*this, Time::kFixedDeltaTime);
    m_time.SetInFixedStep(false);
  }

  RunPendingStarts();
  m_updateWalk.Run([](Component& component) { component.Update(); });

  m_scheduler.RunDue();
  for (SceneSystem* system : m_systems) system->LateUpdate(*this);
  for (SceneSystem* system : m_systems) system->Render(*this);
  for (SceneSystem* system : m_systems) system->AfterRender(*this);
  m_scheduler.RunEndOfFrame();
  for (SceneSystem* system : m_systems) system->EndFrame(*this);
  FlushDestroyed();
}

void Scene::DestroyNow(GameObject& object) {
  if (object.m_destroyed) return;
  // Marked first, so a callback that leads back here returns at once. Children go before the
  // object's own components, from a copy of the list.
  object.m_destroyed = true;
  const std::vector<GameObject*> children = object.m_children;
  for (GameObject* child : children) DestroyNow(*child);
  for (std::size_t i = 0; i < object.m_components.size(); ++i) {
    Component& component = *object.m_components[i];
    m_scheduler.StopOwner(&component);
    if (component.m_enableSent) {
      component.m_enableSent = false;
      component.OnDisable();
    }
    if (component.m_awoken) component.OnDestroy();
    // Stopped a second time because OnDisable or OnDestroy may have started new routines or calls.
    m_scheduler.StopOwner(&component);
    component.m_destroyed = true;
    RefreshWalks(component);
    if (!component.m_started) m_startListDirty = true;
  }
  m_destroyed.push_back(&object);
}

void Scene::RefreshWalks(Component& component) {
  // The walks change only when this differs from the recorded membership, so repeated calls
  // neither add twice nor remove what is absent.
  const bool live =
      component.m_runnable && component.m_started && !component.m_destroyed && !component.m_resting;
  if (component.m_hasUpdate && live != component.m_inUpdateWalk) {
    component.m_inUpdateWalk = live;
    if (live) {
      m_updateWalk.Add(component, component.m_order);
    } else {
      m_updateWalk.Remove(component.m_order);
    }
  }
  if (component.m_hasFixedUpdate && live != component.m_inFixedWalk) {
    component.m_inFixedWalk = live;
    if (live) {
      m_fixedWalk.Add(component, component.m_order);
    } else {
      m_fixedWalk.Remove(component.m_order);
    }
  }
}

void Scene::FlushDestroyed() {
  // OnDestroy may destroy more objects: drain until quiet.
  while (!m_destroyQueue.empty()) {
    std::vector<GameObject*> queue;
    // Swapped out because OnDestroy may call Destroy, which would grow the vector being looped
    // over.
    queue.swap(m_destroyQueue);
    for (GameObject* object : queue) DestroyNow(*object);
  }
  if (m_destroyed.empty()) return;
  if (m_startListDirty) {
    m_startListDirty = false;
    // Must happen before the objects are freed, or the start list would keep dangling pointers.
    std::erase_if(m_startList, [](const Component* c) { return c->m_destroyed; });
  }
  std::uint64_t first = m_destroyed.front()->m_serial;
  for (GameObject* object : m_destroyed) {
    // The minimum is needed because the list is in teardown order: children come before their
    // parent, whatever their serials.
    first = std::min(first, object->m_serial);
    if (object->m_parent != nullptr && !object->m_parent->m_destroyed) {
      std::erase(object->m_parent->m_children, object);
    }
  }
  m_destroyed.clear();
  // Objects stay in creation order: only the part from the oldest destroyed one on is compacted
  // (most that go, balls and effects, are young).
  const auto from =
      std::lower_bound(m_objects.begin(), m_objects.end(), first,
                       [](const auto& o, std::uint64_t serial) { return o->m_serial < serial; });
  // With serials 1 to 6 and objects 3 and 5 destroyed, the walk begins at 3 and leaves 1, 2, 4, 6,
  // still sorted.
  m_objects.erase(std::remove_if(from, m_objects.end(), [](const auto& o) { return o->m_destroyed; }),
                  m_objects.end());
}

std::vector<Component*> Scene::AwakeComponents() const {
  std::vector<Component*> targets;
  for (const auto& object : m_objects) {
    for (const auto& c : object->m_components) {
      // Tested at gathering time only: a component disabled by an earlier callback of the same
      // round is still called, and one added during it is not.
      if (!c->m_destroyed && c->m_awoken && c->IsActiveAndEnabled()) targets.push_back(c.get());
    }
  }
  return targets;
}

void Scene::SendApplicationPause(bool paused) {
  for (Component* c : AwakeComponents()) c->OnApplicationPause(paused);
}

void Scene::SendApplicationQuit() {
  for (Component* c : AwakeComponents()) c->OnApplicationQuit();
}

}  // namespace engine
