/*
 * Reduces a motion to one number, how far the element is from rest (0 at rest, 1 fully away), and
 * derives offset, scale and alpha from it. Begin measures the slide once and applies the first
 * pose, Update advances the clock and hands eased progress to Apply, and Finish settles the state
 * before telling the listeners.
 */
#include "engine/ui/UiAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

// A little beyond the canvas edge, so that outlines and shadows leave the screen too.
constexpr float kSlideMargin = 2.0F;

// Keeps climbing after a match, so with nested canvases the outermost one wins; null when there is
// none.
const Canvas* RootCanvasOf(const GameObject& object) {
  const Canvas* found = nullptr;
  for (const GameObject* node = &object; node != nullptr; node = node->Parent()) {
    if (const Canvas* canvas = node->GetComponent<Canvas>()) found = canvas;
  }
  return found;
}

}  // namespace

// A move-in slows as it arrives (Motion's default easing), while a move-out gathers speed as it
// leaves.
UiAnimation::UiAnimation() : UiBehaviour(Kind::Animation) { m_out.ease = Ease::InCubic; }

float UiAnimation::Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0F, 1.0F);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.0F - t;
      return 1.0F - u * u * u;
    }
    case Ease::InOutCubic: {
      // The halves meet at t = 0.5, where both formulas give 0.5.
      if (t < 0.5F) return 4.0F * t * t * t;
      const float u = -2.0F * t + 2.0F;
      return 1.0F - u * u * u / 2.0F;
    }
    case Ease::OutBack: {
      constexpr float kOvershoot = 1.70158F;
      const float u = t - 1.0F;
      // Passes 1 before settling: at t = 0.5, u is -0.5 and the result is about 1.09.
      return 1.0F + (kOvershoot + 1.0F) * u * u * u + kOvershoot * u * u;
    }
  }
  return t;
}

glm::vec2 UiAnimation::SlideOffset(Edge edge) const {
  if (edge == Edge::None) return glm::vec2(0.0F);
  const GameObject& object = GetGameObject();
  if (RectTransform::Of(object) == nullptr || object.Parent() == nullptr) return glm::vec2(0.0F);
  // From the place at rest: the parents may be sliding too.
  const UiFrame own = ResolveFrame(object, false);
  const UiRect rest = own.mapping.ToScreen(own.rect);
  const UiFrame parent = ResolveFrame(*object.Parent(), false);
  const Canvas* canvas = RootCanvasOf(object);
  const UiRect screen = canvas != nullptr ? canvas->PixelRect() : ScreenFrame(GetScene()).rect;
  const float margin = kSlideMargin * (canvas != nullptr ? canvas->ScaleFactor() : 1.0F);
  glm::vec2 pixels(0.0F);
  switch (edge) {
    case Edge::Left:
      // With the screen starting at 0, the element's right edge at 300 and a canvas scale of 2,
      // the margin is 4 and the move -304 pixels.
      pixels.x = screen.min.x - rest.max.x - margin;
      break;
    case Edge::Right:
      pixels.x = screen.max.x - rest.min.x + margin;
      break;
    case Edge::Top:
      pixels.y = screen.max.y - rest.min.y + margin;
      break;
    case Edge::Bottom:
      pixels.y = screen.min.y - rest.max.y - margin;
      break;
    case Edge::None:
      break;
  }
  const glm::vec2 scale = parent.mapping.scale;
  // The offset is in the parent's units: -304 pixels at scale 2 become -152. A zero scale gives no
  // slide rather than a division by zero.
  return {scale.x != 0.0F ? pixels.x / scale.x : 0.0F, scale.y != 0.0F ? pixels.y / scale.y : 0.0F};
}

void UiAnimation::MoveIn() { Begin(State::MovingIn); }
void UiAnimation::MoveOut() { Begin(State::MovingOut); }

void UiAnimation::Begin(State state) {
  // Set before Apply, which picks the motion by the state.
  m_state = state;
  m_elapsed = 0.0F;
  const Motion& motion = state == State::MovingIn ? m_in : m_out;
  // Computed at rest before any offset of this element applies.
  m_slide = SlideOffset(motion.slide);
  Apply(0.0F);
  const UiSystem* system = System();
  const float speed = system != nullptr ? system->AnimationSpeed() : UiSystem::kDefaultAnimationSpeed;
  // At speed 0 Update would add nothing and the motion would never end. Finishing here means
  // listeners run inside the MoveIn or MoveOut call.
  if (motion.delay + motion.duration <= 0.0F || speed <= 0.0F) Finish();
}

void UiAnimation::Apply(float eased) {
  const bool in = m_state == State::MovingIn;
  const Motion& motion = in ? m_in : m_out;
  // A move-in runs from the edge (or start scale, or transparent) to rest; a move-out from rest.
  const float away = in ? 1.0F - eased : eased;
  // An overshooting ease makes `away` negative; alpha is clamped, but the slide and scale below do
  // go past rest.
  m_alpha = motion.fade ? std::clamp(1.0F - away, 0.0F, 1.0F) : 1.0F;
  RectTransform* rect = RectTransform::Of(GetGameObject());
  if (rect == nullptr) return;
  rect->SetAnimationOffset(m_slide * away);
  rect->SetAnimationScale(motion.scale ? glm::mix(glm::vec2(1.0F), motion.scaleValue, away)
                                       : glm::vec2(1.0F));
}

// The final state is in place before the event is invoked, so a listener may start the next motion
// without it being overwritten.
void UiAnimation::Finish() {
  if (m_state == State::MovingIn) {
    SnapShown();
    m_movedIn.Invoke();
  } else if (m_state == State::MovingOut) {
    Apply(1.0F);
    m_state = State::Hidden;
    m_movedOut.Invoke();
  }
}

void UiAnimation::SnapShown() {
  m_state = State::Shown;
  m_elapsed = 0.0F;
  m_alpha = 1.0F;
  if (RectTransform* rect = RectTransform::Of(GetGameObject())) {
    rect->SetAnimationOffset(glm::vec2(0.0F));
    rect->SetAnimationScale(glm::vec2(1.0F));
  }
}

void UiAnimation::SnapHidden() {
  // Passes through MovingOut only so that Apply uses the move-out motion.
  m_state = State::MovingOut;
  m_slide = SlideOffset(m_out.slide);
  Apply(1.0F);
  m_state = State::Hidden;
}

void UiAnimation::OnEnable() {
  const UiSystem* system = System();
  if (system == nullptr || system->AutoAnimation()) MoveIn();
}

// A motion cut short here does not invoke its event.
void UiAnimation::OnDisable() { SnapShown(); }

void UiAnimation::Update() {
  if (!IsAnimating()) return;
  const UiSystem* system = System();
  const float speed = system != nullptr ? system->AnimationSpeed() : UiSystem::kDefaultAnimationSpeed;
  m_elapsed += GetScene().GetTime().UnscaledDeltaTime() * speed;
  const Motion& motion = m_state == State::MovingIn ? m_in : m_out;
  if (m_elapsed >= motion.delay + motion.duration) {
    Finish();
    return;
  }
  // With delay 0.5 and duration 1, an elapsed 0.2 gives -0.3, which Evaluate clamps to 0, so the
  // element waits in its start pose; an elapsed 1.0 gives 0.5.
  const float t = motion.duration > 0.0F ? (m_elapsed - motion.delay) / motion.duration : 1.0F;
  Apply(Evaluate(motion.ease, t));
}

}  // namespace engine::ui
