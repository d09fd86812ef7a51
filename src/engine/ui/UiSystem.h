#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/SceneSystem.h"
#include "engine/ui/Linkable.h"
#include "engine/ui/Sprite.h"

namespace engine {
class GameObject;
class Input;
class Scene;
}  // namespace engine

namespace engine::ui {

class Canvas;
class Graphic;
class UiBehaviour;

// The scene's UI service: the canvases, touch hit-testing and the animation settings that
// every move-in and move-out reads. Add it to the scene after the Input service (it reads
// the touches of the frame in BeginFrame) and after the Renderer, if there is one.
//
// Each frame with touches, before any Update: the layout of every canvas is brought up to date
// (drawing does the same for itself), then every touch goes to the topmost canvas whose touch hit-testing is
// on and that has a graphic under the finger. The topmost graphic there (the last drawn) takes the touch, and
// the first behaviour on the way up from it that handles presses receives the press. A click follows when the
// finger lifts over that same behaviour without having dragged; moving further than the drag threshold hands
// the touch to the first behaviour up that handles drags (a scroll view) and cancels the press.
class UiSystem : public SceneSystem {
 public:
  static constexpr float kDefaultAnimationSpeed = 4.0F;
  static constexpr glm::vec2 kDefaultScreenSize{540.0F, 960.0F};
  static constexpr float kDefaultDragThreshold = 10.0F;  // pixels

  explicit UiSystem(Scene& scene);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Divides every animation's durations and delays. Values of 0 or less are refused with a
  // log line.
  float AnimationSpeed() const { return m_animationSpeed; }
  void SetAnimationSpeed(float speed);
  // On: an animated element plays its move-in whenever it becomes active. Off: elements
  // animate only when asked.
  bool AutoAnimation() const { return m_autoAnimation; }
  void SetAutoAnimation(bool on) { m_autoAnimation = on; }

  // Plays the move-in (move-out) of the object's active animated elements, its own and its
  // children's.
  void MoveIn(GameObject& object);
  void MoveOut(GameObject& object);
  // Touch hit-testing of the object's canvas (its own, or the nearest above it) and of every
  // canvas below the object.
  void SetTouchEnabled(GameObject& object, bool on);

  // The screen in pixels: the Renderer's output when the scene has one, else the size set here.
  glm::vec2 ScreenSize() const;
  void SetScreenSize(glm::vec2 size) { m_screenSize = size; }

  // While blocked no touch reaches any canvas (a full-screen overlay drawn outside the UI is up);
  // touches in progress are cancelled.
  bool TouchesBlocked() const { return m_touchesBlocked; }
  void SetTouchesBlocked(bool blocked);
  float DragThreshold() const { return m_dragThreshold; }
  void SetDragThreshold(float pixels) { m_dragThreshold = pixels; }

  struct Hit {
    Graphic* graphic = nullptr;
    const GameObject* object = nullptr;
    Canvas* canvas = nullptr;
  };
  // The topmost graphic that a touch at this screen point (pixels, y up) would hit.
  Hit Raycast(glm::vec2 screenPoint) const;
  // The behaviour that a press at this point would go to, or null.
  UiBehaviour* PressTargetAt(glm::vec2 screenPoint) const;

  // What BeginFrame does.
  void UpdateLayout();
  void ProcessTouches(const Input& input);
  // Each scroll goes to the first behaviour that takes scrolling on the way up from the topmost
  // graphic under the pointer.
  void ProcessScrolls(const Input& input);
  // Ends every touch in progress: presses are cancelled, drags ended. Called from a touch
  // handler, it takes effect once the handler has returned.
  void CancelTouches();

  // Sprites by name, for layouts.
  void AddSprite(std::string name, const Sprite& sprite);
  const Sprite* FindSprite(std::string_view name) const;
  // The name `sprite` was added under (the first in name order), or empty for an unnamed one.
  std::string_view SpriteName(const Sprite& sprite) const;
  // A white rounded rectangle, 9-sliced so that it stretches to any size; made once per radius
  // (canvas units). Without a Renderer it has no texture and draws as a plain rectangle.
  Sprite RoundedRectSprite(float radius);

  // Called by canvases as they are enabled and disabled.
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  // Enabled root canvases, topmost (drawn last) first.
  std::vector<Canvas*> CanvasesTopFirst() const;

  void BeginFrame(Scene& scene) override;

 private:
  struct Pointer {
    int fingerId = 0;
    UiLink<UiBehaviour> press;
    UiLink<UiBehaviour> drag;
    glm::vec2 pressPosition{0.0F};
    bool pressAccepted = false;
    bool inside = true;
    bool dragging = false;
  };
  enum class HandlerKind { Press, Drag, Scroll };

  static UiBehaviour* FindHandler(const GameObject* object, HandlerKind kind);
  void Began(int fingerId, glm::vec2 position);
  void Moved(Pointer& pointer, glm::vec2 position, glm::vec2 delta);
  void Ended(Pointer& pointer, glm::vec2 position, glm::vec2 delta);
  void Cancel(Pointer& pointer);

  Scene& m_scene;
  float m_animationSpeed = kDefaultAnimationSpeed;
  bool m_autoAnimation = true;
  glm::vec2 m_screenSize = kDefaultScreenSize;
  float m_dragThreshold = kDefaultDragThreshold;
  std::vector<Canvas*> m_canvases;
  std::vector<Pointer> m_pointers;
  bool m_touchesBlocked = false;
  bool m_processing = false;       // inside ProcessTouches: the pointer list must not change
  bool m_cancelRequested = false;  // CancelTouches called meanwhile
  std::map<std::string, Sprite, std::less<>> m_sprites;
  std::map<int, Sprite> m_roundedRects;  // by radius in half units
};

}  // namespace engine::ui
