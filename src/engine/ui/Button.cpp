/*
 * Turns pointer events into clicks and into the look of a target graphic. Down, up and cancel
 * events keep a count of the pointers holding the button, and the state shown is worked out afresh
 * from that and from interactability whenever the look is applied. A pointer click goes through
 * the consumed flag to Click, which checks interactability again before it calls the handlers.
 */
#include "engine/ui/Button.h"

#include <exception>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine::ui {

bool Button::IsInteractable() const {
  if (!m_interactable || !IsActiveAndEnabled()) return false;
  // Starts at the button's own object and goes up to the root; one enabled group that is not
  // interactable is enough to block the button, whatever the groups nearer to it say.
  for (const GameObject* node = &GetGameObject(); node != nullptr; node = node->Parent()) {
    for (const auto& component : node->Components()) {
      const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
      if (group != nullptr && group->Enabled() && !group->Interactable()) return false;
    }
  }
  return true;
}

void Button::SetColors(const glm::vec4& normal, const glm::vec4& pressed, const glm::vec4& disabled) {
  m_normal = normal;
  m_pressed = pressed;
  m_disabled = disabled;
}

void Button::SetTargetGraphic(Graphic* graphic) { m_target.Reset(graphic); }

Graphic* Button::TargetGraphic() const {
  if (Graphic* target = m_target.Get()) return target;
  return GetComponent<Graphic>();
}

Button::State Button::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  return IsPressed() ? State::Pressed : State::Normal;
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  Log& log = GetScene().GetLog();
  // Taken before the handlers run, so the error callback need not go back to the button for it.
  const std::string name = GetGameObject().Name();
  m_onClick.InvokeEach(
      [&](const std::exception& error) { log.Errorf("Click on {} failed: {}", name, error.what()); });
  // Tells that the click was accepted, not that the handlers succeeded.
  return true;
}

void Button::OnPointerDown(const PointerEvent& /*event*/) {
  // Only the first pointer clears the flag, so a second one landing during a consumed press does
  // not revive its click.
  if (m_pressedBy == 0) m_consumed = false;
  ++m_pressedBy;
  m_inside = true;
  ApplyLook();
}

void Button::OnPointerInside(bool inside) {
  m_inside = inside;
  ApplyLook();
}

void Button::OnPointerUp(const PointerEvent& /*event*/) {
  // OnDisable zeroes the count while pointers may still be down; their later release must not take
  // it below 0.
  if (m_pressedBy > 0) --m_pressedBy;
  ApplyLook();
}

void Button::OnPointerClick(const PointerEvent& /*event*/) {
  // Swallows one click and clears the flag, so the next one counts.
  if (m_consumed) {
    m_consumed = false;
    return;
  }
  Click();
}

void Button::OnPointerCancel() {
  if (m_pressedBy > 0) --m_pressedBy;
  ApplyLook();
}

void Button::OnDisable() {
  m_pressedBy = 0;
  m_consumed = false;
  m_inside = true;
}

void Button::ApplyLayout() { ApplyLook(); }

void Button::ApplyLook() {
  Graphic* target = TargetGraphic();
  if (target == nullptr) return;
  const State state = CurrentState();
  switch (m_transition) {
    case Transition::None:
      // White replaces a tint left from an earlier transition setting.
      target->SetTint(glm::vec4(1.0F));
      break;
    case Transition::ColorTint:
      target->SetTint(state == State::Disabled ? m_disabled : state == State::Pressed ? m_pressed : m_normal);
      break;
    case Transition::SpriteSwap:
      if (auto* image = dynamic_cast<Image*>(target)) {
        // The mixed branches yield a temporary copy, which the const reference keeps alive to the
        // end of this block; the pointer passed below is valid only that long. The normal state
        // gives an empty optional and so a null pointer.
        const std::optional<Sprite>& swap = state == State::Disabled  ? m_disabledSprite
                                            : state == State::Pressed ? m_pressedSprite
                                                                      : std::optional<Sprite>();
        image->SetOverrideSprite(swap ? &*swap : nullptr);
      }
      break;
  }
}

}  // namespace engine::ui
