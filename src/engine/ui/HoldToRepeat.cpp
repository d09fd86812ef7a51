#include "engine/ui/HoldToRepeat.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

namespace engine::ui {
namespace {

constexpr float kSlack = 1e-4F;

}  // namespace

void HoldToRepeat::Awake() { m_button = GetComponent<Button>(); }

void HoldToRepeat::OnDisable() {
  m_holding = false;
  m_repeats = 0;
}

void HoldToRepeat::Update() {
  if (m_button == nullptr) return;
  if (!m_button->IsPressed()) {
    m_holding = false;
    return;
  }
  if (!m_holding) {
    m_holding = true;
    m_stopped = false;
    m_held = 0.0F;
    m_nextAt = delay;
    m_repeats = 0;
  }
  if (m_stopped) return;
  m_held += GetScene().GetTime().UnscaledDeltaTime();
  // A little slack: frames of 1/120 s add up to 0.4 s a hair short in floating point.
  while (m_held + kSlack >= m_nextAt) {
    if (!m_button->Click()) {
      m_stopped = true;
      break;
    }
    ++m_repeats;
    // The lift must not add a press to those the hold has made.
    m_button->ConsumePress();
    m_nextAt += interval > 0.0F ? interval : 1.0F;
  }
}

}  // namespace engine::ui
