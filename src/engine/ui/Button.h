#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/ui/Linkable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Graphic;

// A pressable control. A click is a touch that began on the button and lifted over it again
// without turning into a drag; it calls the click listeners. While not interactable (its own
// flag, or a canvas group above) the button still takes touches, so nothing beneath it is
// pressed, but ignores them and shows its disabled look.
//
// The look follows the state (normal, pressed while the finger is down over it, disabled),
// on the target graphic: by default the graphic on the button's own object. With the colour
// transition the state's colour tints it; with the sprite swap the target image shows the
// state's sprite (the pressed and disabled sprites, when set).
class Button : public UiBehaviour {
 public:
  enum class Transition { None, ColorTint, SpriteSwap };
  enum class State { Normal, Pressed, Disabled };

  static constexpr glm::vec4 kNormalColor{1.0F};
  static constexpr glm::vec4 kPressedColor{0.78F, 0.78F, 0.78F, 1.0F};
  static constexpr glm::vec4 kDisabledColor{0.78F, 0.78F, 0.78F, 0.5F};

  bool Interactable() const { return m_interactable; }
  void SetInteractable(bool on) { m_interactable = on; }
  // Its own flag, the groups above, and the component enabled on an active object.
  bool IsInteractable() const;

  UiEvent<>& OnClick() { return m_onClick; }
  // Clicks the button as a finger would: the listeners run only when it is interactable.
  // Returns whether they ran. A listener that throws is logged; the others still run.
  bool Click();

  Transition GetTransition() const { return m_transition; }
  void SetTransition(Transition transition) { m_transition = transition; }
  void SetColors(const glm::vec4& normal, const glm::vec4& pressed, const glm::vec4& disabled);
  const glm::vec4& NormalColor() const { return m_normal; }
  const glm::vec4& PressedColor() const { return m_pressed; }
  const glm::vec4& DisabledColor() const { return m_disabled; }
  void SetPressedSprite(const std::optional<Sprite>& sprite) { m_pressedSprite = sprite; }
  void SetDisabledSprite(const std::optional<Sprite>& sprite) { m_disabledSprite = sprite; }

  // Null: the graphic on the button's own object.
  void SetTargetGraphic(Graphic* graphic);
  Graphic* TargetGraphic() const;

  State CurrentState() const;
  bool IsPressed() const { return m_pressedBy > 0 && m_inside; }
  // The press in progress ends with no click when the finger lifts (a hold that acted already).
  void ConsumePress() { m_consumed = m_pressedBy > 0; }

  bool HandlesPress() const override { return true; }
  bool AcceptsPress() const override { return IsInteractable(); }
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerInside(bool inside) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnPointerClick(const PointerEvent& event) override;
  void OnPointerCancel() override;

  void OnDisable() override;
  // Applies the look of the current state.
  void ApplyLayout() override;

 private:
  void ApplyLook();

  bool m_interactable = true;
  Transition m_transition = Transition::ColorTint;
  glm::vec4 m_normal = kNormalColor;
  glm::vec4 m_pressed = kPressedColor;
  glm::vec4 m_disabled = kDisabledColor;
  std::optional<Sprite> m_pressedSprite;
  std::optional<Sprite> m_disabledSprite;
  UiLink<Graphic> m_target;
  int m_pressedBy = 0;  // fingers holding it
  bool m_inside = true;
  bool m_consumed = false;
  UiEvent<> m_onClick;
};

}  // namespace engine::ui
