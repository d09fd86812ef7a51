/*
 * Routes touches and scrolls from the input service to UI behaviours and keeps the canvas list,
 * animation speed and named sprites that the rest of the UI reads. BeginFrame refreshes the layout
 * first, because Raycast tests against the screen rectangles that layout leaves on the nodes.
 * Raycast finds the graphic under a point, and FindHandler climbs from its object to a behaviour
 * that takes the press, drag or scroll. A touch then lives as a Pointer in m_pointers from Began
 * until Ended or Cancel, with its handlers chosen once, at the start. Handlers run in the middle
 * of that loop, so CancelTouches waits for it to finish before it empties the list.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ProceduralSprites.h"
#include "engine/ui/UiAnimation.h"

namespace engine::ui {

UiSystem::UiSystem(Scene& scene) : m_scene(scene) {}

UiSystem::~UiSystem() = default;

void UiSystem::SetAnimationSpeed(float speed) {
  // Written as a negated comparison so that NaN is refused along with 0 and negative values.
  if (!(speed > 0.0F)) {
    m_scene.GetLog().Warnf("UI animation speed {} refused: it must be above 0", speed);
    return;
  }
  m_animationSpeed = speed;
}

void UiSystem::MoveIn(GameObject& object) {
  for (UiAnimation* animation : object.GetComponentsInChildren<UiAnimation>()) {
    if (animation->Enabled()) animation->MoveIn();
  }
}

void UiSystem::MoveOut(GameObject& object) {
  for (UiAnimation* animation : object.GetComponentsInChildren<UiAnimation>()) {
    if (animation->Enabled()) animation->MoveOut();
  }
}

void UiSystem::SetTouchEnabled(GameObject& object, bool on) {
  // An object with its own Canvas is covered by the loop at the end. Otherwise the climb stops at
  // the nearest canvas above, and canvases further up keep their setting.
  if (object.GetComponent<Canvas>() == nullptr) {
    for (GameObject* node = object.Parent(); node != nullptr; node = node->Parent()) {
      if (Canvas* canvas = node->GetComponent<Canvas>()) {
        canvas->SetRaycastEnabled(on);
        break;
      }
    }
  }
  for (Canvas* canvas : object.GetComponentsInChildren<Canvas>(true)) canvas->SetRaycastEnabled(on);
}

glm::vec2 UiSystem::ScreenSize() const {
  if (Renderer* renderer = m_scene.FindService<Renderer>()) {
    return glm::vec2(renderer->Backend().OutputSize());
  }
  return m_screenSize;
}

void UiSystem::Register(Canvas& canvas) {
  // A canvas registered twice would be laid out and hit-tested twice. The list holds plain
  // pointers without owning them, so a canvas must be unregistered before it is destroyed.
  if (std::find(m_canvases.begin(), m_canvases.end(), &canvas) == m_canvases.end()) {
    m_canvases.push_back(&canvas);
  }
}

void UiSystem::Unregister(Canvas& canvas) { std::erase(m_canvases, &canvas); }

std::vector<Canvas*> UiSystem::CanvasesTopFirst() const {
  std::vector<Canvas*> roots;
  for (Canvas* canvas : m_canvases) {
    if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) roots.push_back(canvas);
  }
  // Higher sort order comes first, and equal orders fall back to the higher draw rank. Canvases
  // with (order, rank) of (0, 5), (1, 2) and (0, 7) come out as (1, 2), (0, 7), (0, 5).
  std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->SortOrder() != b->SortOrder()) return a->SortOrder() > b->SortOrder();
    return a->DrawRank() > b->DrawRank();
  });
  return roots;
}

UiSystem::Hit UiSystem::Raycast(glm::vec2 screenPoint) const {
  for (Canvas* canvas : CanvasesTopFirst()) {
    Hit hit;
    canvas->Walk([&](const UiNode& node) {
      // A graphic is hit only inside its node's rectangle (Graphic::HitTest): nodes elsewhere
      // need not have their components looked at.
      if (!node.Raycastable() || !node.screenRect.Contains(screenPoint)) return;
      for (const auto& component : node.object->Components()) {
        auto* behaviour = dynamic_cast<UiBehaviour*>(component.get());
        // The kind check is what makes the static_cast below valid.
        if (behaviour == nullptr || behaviour->UiKind() != UiBehaviour::Kind::Graphic) continue;
        auto* graphic = static_cast<Graphic*>(behaviour);
        if (!graphic->Enabled() || !graphic->RaycastTarget()) continue;
        // A later match overwrites an earlier one, so the last graphic the walk reaches wins.
        // Returning at the first match would pick the bottom one instead.
        if (graphic->HitTest(node, screenPoint)) hit = Hit{graphic, node.object, canvas};
      }
    });
    // Lower canvases are tried only when this one had no hit.
    if (hit.graphic != nullptr) return hit;
  }
  return {};
}

// A null object gives null, so callers can pass the object of an empty Hit unchecked. Disabled
// behaviours are passed over, and within one node the first component that qualifies wins.
UiBehaviour* UiSystem::FindHandler(const GameObject* object, HandlerKind kind) {
  for (const GameObject* node = object; node != nullptr; node = node->Parent()) {
    for (const auto& component : node->Components()) {
      auto* behaviour = dynamic_cast<UiBehaviour*>(component.get());
      if (behaviour == nullptr || !behaviour->Enabled()) continue;
      const bool handles = kind == HandlerKind::Press  ? behaviour->HandlesPress()
                           : kind == HandlerKind::Drag ? behaviour->HandlesDrag()
                                                       : behaviour->HandlesScroll();
      if (handles) return behaviour;
    }
    // Tested after the node's own components, so a handler on the root canvas object itself is
    // still found. A nested canvas does not end the climb.
    if (const Canvas* canvas = node->GetComponent<Canvas>(); canvas != nullptr && canvas->IsRootCanvas()) {
      break;
    }
  }
  return nullptr;
}

UiBehaviour* UiSystem::PressTargetAt(glm::vec2 screenPoint) const {
  return FindHandler(Raycast(screenPoint).object, HandlerKind::Press);
}

void UiSystem::UpdateLayout() {
  // Iterates over a copy, so a canvas that registers or unregisters during a rebuild cannot
  // invalidate the loop.
  const std::vector<Canvas*> canvases = m_canvases;
  for (const Canvas* canvas : canvases) canvas->RebuildLayout();
}

void UiSystem::SetTouchesBlocked(bool blocked) {
  // BeginFrame skips touch handling while blocked, so pointers left here would not hear of their
  // finger lifting. A finger still down after unblocking has no pointer and stays ignored until it
  // begins a new touch.
  if (blocked && !m_touchesBlocked) CancelTouches();
  m_touchesBlocked = blocked;
}

void UiSystem::BeginFrame(Scene& scene) {
  if (m_touchesBlocked) return;
  // Drawing lays the canvases out itself; here only touches need it, so a frame without any
  // (every headless frame but a tap's) costs nothing.
  const Input* input = scene.FindService<Input>();
  // Remaining pointers count as work even with no touches: their fingers have vanished and must be
  // cancelled.
  if (input == nullptr || (input->TouchCount() == 0 && m_pointers.empty() && input->Scrolls().empty())) {
    return;
  }
  UpdateLayout();
  ProcessTouches(*input);
  ProcessScrolls(*input);
}

void UiSystem::ProcessScrolls(const Input& input) {
  for (const Input::Scroll& scroll : input.Scrolls()) {
    if (UiBehaviour* target = FindHandler(Raycast(scroll.position).object, HandlerKind::Scroll)) {
      target->OnScroll(scroll.delta);
    }
  }
}

void UiSystem::ProcessTouches(const Input& input) {
  m_processing = true;
  for (const Touch& touch : input.Touches()) {
    auto it = std::find_if(m_pointers.begin(), m_pointers.end(),
                           [&](const Pointer& p) { return p.fingerId == touch.fingerId; });
    if (touch.phase == TouchPhase::Began) {
      // A finger id that begins again while still tracked lost its end; the old press or drag is
      // closed first, which keeps one pointer per finger.
      if (it != m_pointers.end()) {
        Cancel(*it);
        m_pointers.erase(it);
      }
      Began(touch.fingerId, touch.position);
      continue;
    }
    // A touch that began before this system saw it is not the UI's.
    if (it == m_pointers.end()) continue;
    const std::size_t index = static_cast<std::size_t>(it - m_pointers.begin());
    switch (touch.phase) {
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        Moved(m_pointers[index], touch.position, touch.deltaPosition);
        break;
      case TouchPhase::Ended:
        Ended(m_pointers[index], touch.position, touch.deltaPosition);
        m_pointers.erase(m_pointers.begin() + static_cast<std::ptrdiff_t>(index));
        break;
      case TouchPhase::Canceled:
        Cancel(m_pointers[index]);
        m_pointers.erase(m_pointers.begin() + static_cast<std::ptrdiff_t>(index));
        break;
      case TouchPhase::Began:
        break;
    }
  }
  // Fingers the input no longer reports.
  std::erase_if(m_pointers, [&](Pointer& pointer) {
    const bool present = std::any_of(input.Touches().begin(), input.Touches().end(),
                                     [&](const Touch& t) { return t.fingerId == pointer.fingerId; });
    if (!present) Cancel(pointer);
    return !present;
  });
  m_processing = false;
  if (m_cancelRequested) {
    m_cancelRequested = false;
    CancelTouches();
  }
}

void UiSystem::Began(int fingerId, glm::vec2 position) {
  Pointer pointer;
  pointer.fingerId = fingerId;
  pointer.pressPosition = position;
  const Hit hit = Raycast(position);
  pointer.press.Reset(FindHandler(hit.object, HandlerKind::Press));
  pointer.drag.Reset(FindHandler(hit.object, HandlerKind::Drag));
  UiBehaviour* press = pointer.press.Get();
  // A behaviour that refuses the press stays linked, but gets no down, up, click or cancel.
  pointer.pressAccepted = press != nullptr && press->AcceptsPress();
  m_pointers.push_back(pointer);
  if (pointer.pressAccepted) {
    press->OnPointerDown(PointerEvent{fingerId, position, position, glm::vec2(0.0F)});
  }
}

void UiSystem::Moved(Pointer& pointer, glm::vec2 position, glm::vec2 delta) {
  const PointerEvent event{pointer.fingerId, position, pointer.pressPosition, delta};
  if (!pointer.dragging) {
    UiBehaviour* drag = pointer.drag.Get();
    // Distance is measured from the press point, not from the last frame, and must exceed the
    // threshold. At 10 pixels, a move of (6, 8) is exactly 10 and still a press, while (6, 9) is
    // about 10.8 and starts a drag. Without a drag handler the touch remains a press however far
    // it goes.
    if (drag != nullptr && drag->IsActiveAndEnabled() &&
        glm::length(position - pointer.pressPosition) > m_dragThreshold) {
      UiBehaviour* press = pointer.press.Get();
      // When one behaviour handles both, it keeps its press link and gets no cancel; the dragging
      // flag alone rules out the click.
      if (press != nullptr && pointer.pressAccepted && press != drag) press->OnPointerCancel();
      if (press != drag) {
        pointer.press.Reset();
        pointer.pressAccepted = false;
      }
      pointer.dragging = true;
      drag->OnBeginDrag(event);
    }
  }
  if (pointer.dragging) {
    // Fetched again because OnBeginDrag may have destroyed or disabled it. The frame that starts
    // the drag also delivers its own delta here.
    UiBehaviour* drag = pointer.drag.Get();
    if (drag != nullptr && drag->IsActiveAndEnabled() && delta != glm::vec2(0.0F)) drag->OnDrag(event);
    return;
  }
  UiBehaviour* press = pointer.press.Get();
  if (press == nullptr || !pointer.pressAccepted) return;
  // Another press handler lying over this one counts as outside. The behaviour is told only when
  // the state changes, starting from inside.
  const bool inside = PressTargetAt(position) == press;
  if (inside != pointer.inside) {
    pointer.inside = inside;
    press->OnPointerInside(inside);
  }
}

void UiSystem::Ended(Pointer& pointer, glm::vec2 position, glm::vec2 delta) {
  const PointerEvent event{pointer.fingerId, position, pointer.pressPosition, delta};
  if (pointer.dragging) {
    if (UiBehaviour* drag = pointer.drag.Get()) drag->OnEndDrag(event);
    return;
  }
  UiBehaviour* press = pointer.press.Get();
  if (press == nullptr || !pointer.pressAccepted) return;
  // Decided before OnPointerUp, whose handler may move or hide things under the finger.
  const bool inside = PressTargetAt(position) == press;
  press->OnPointerUp(event);
  // The up handler may have destroyed or disabled it.
  press = pointer.press.Get();
  if (inside && press != nullptr && press->AcceptsPress()) press->OnPointerClick(event);
}

void UiSystem::Cancel(Pointer& pointer) {
  if (pointer.dragging) {
    if (UiBehaviour* drag = pointer.drag.Get()) {
      // No current finger position is passed to Cancel, so the drag ends at its press point with
      // no movement.
      drag->OnEndDrag(
          PointerEvent{pointer.fingerId, pointer.pressPosition, pointer.pressPosition, glm::vec2(0.0F)});
    }
  } else if (UiBehaviour* press = pointer.press.Get(); press != nullptr && pointer.pressAccepted) {
    press->OnPointerCancel();
  }
  pointer.press.Reset();
  pointer.drag.Reset();
  pointer.dragging = false;
  pointer.pressAccepted = false;
}

void UiSystem::CancelTouches() {
  if (m_processing) {
    m_cancelRequested = true;
    return;
  }
  // The list is emptied before handlers run, so a nested CancelTouches finds nothing left and
  // cancels no pointer twice.
  std::vector<Pointer> pointers;
  pointers.swap(m_pointers);
  for (Pointer& pointer : pointers) Cancel(pointer);
}

// Adding a name again replaces its sprite in place.
void UiSystem::AddSprite(std::string name, const Sprite& sprite) { m_sprites[std::move(name)] = sprite; }

const Sprite* UiSystem::FindSprite(std::string_view name) const {
  const auto it = m_sprites.find(name);
  return it == m_sprites.end() ? nullptr : &it->second;
}

std::string_view UiSystem::SpriteName(const Sprite& sprite) const {
  for (const auto& [name, named] : m_sprites) {
    if (named == sprite) return name;
  }
  return {};
}

Sprite UiSystem::RoundedRectSprite(float radius) {
  radius = std::clamp(radius, 0.0F, 512.0F);
  // Radii are rounded to half units so that near-equal ones share a sprite: 7.3 gives key 15, as
  // does 7.6, and both get radius 7.5. The sprite is built from the key, not the argument, so the
  // result does not depend on which radius was asked for first.
  const int key = static_cast<int>(std::lround(radius * 2.0F));
  if (const auto it = m_roundedRects.find(key); it != m_roundedRects.end()) return it->second;
  Sprite sprite = MakeRoundedRectSprite(m_scene.FindService<Renderer>(), static_cast<float>(key) / 2.0F);
  m_roundedRects.emplace(key, sprite);
  return sprite;
}

}  // namespace engine::ui
