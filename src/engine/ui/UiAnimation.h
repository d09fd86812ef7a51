#pragma once

#include <glm/glm.hpp>

#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// The move-in and move-out of one UI element: a slide from (or to) an edge of the canvas, a
// scale and a fade, alone or together, after a delay. Durations and delays are seconds at
// animation speed 1; the scene's UiSystem speed divides them all. Animations run in unscaled
// time, so they play while the game is paused (time scale 0).
//
// The element's layout values are never changed: the slide and scale ride on the
// RectTransform's animation offset and scale, the fade on the alpha that the canvas applies
// to the element and everything below it. When a move-out ends the element stays hidden (not
// drawn, not hit by touches) until the next move-in. Deactivating the element puts it back at
// rest, so an element shown again without a move-in appears normally.
class UiAnimation : public UiBehaviour {
 public:
  enum class Edge { None, Left, Right, Top, Bottom };
  enum class Ease { Linear, InCubic, OutCubic, InOutCubic, OutBack };
  enum class State { Shown, MovingIn, MovingOut, Hidden };

  struct Motion {
    Edge slide = Edge::None;
    bool fade = true;
    bool scale = false;
    glm::vec2 scaleValue{0.0F};  // the scale a move-in starts from, or a move-out ends at
    float duration = 1.0F;
    float delay = 0.0F;
    Ease ease = Ease::OutCubic;
  };

  UiAnimation();

  const Motion& MoveInMotion() const { return m_in; }
  void SetMoveInMotion(const Motion& motion) { m_in = motion; }
  const Motion& MoveOutMotion() const { return m_out; }
  void SetMoveOutMotion(const Motion& motion) { m_out = motion; }

  // Starts from the start state at once (no frame shows the element at rest first).
  void MoveIn();
  void MoveOut();
  // Ends any animation: at rest, or hidden as after a move-out.
  void SnapShown();
  void SnapHidden();

  State GetState() const { return m_state; }
  bool IsAnimating() const { return m_state == State::MovingIn || m_state == State::MovingOut; }
  bool IsHidden() const { return m_state == State::Hidden; }
  // The fade's share of the element's opacity.
  float Alpha() const { return m_alpha; }

  // Called when a move-in, or a move-out, has ended (not when snapped).
  UiEvent<>& MovedIn() { return m_movedIn; }
  UiEvent<>& MovedOut() { return m_movedOut; }

  // Plays the move-in when the UiSystem's automatic animation is on.
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static float Evaluate(Ease ease, float t);

 private:
  void Begin(State state);
  void Apply(float eased);
  void Finish();
  glm::vec2 SlideOffset(Edge edge) const;

  Motion m_in;
  Motion m_out;
  State m_state = State::Shown;
  float m_elapsed = 0.0F;
  glm::vec2 m_slide{0.0F};
  float m_alpha = 1.0F;
  UiEvent<> m_movedIn;
  UiEvent<> m_movedOut;
};

}  // namespace engine::ui
