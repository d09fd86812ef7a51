#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/app/sdl/SdlEventListener.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"

namespace engine {

class Window;

// Input from SDL's event stream: fingers (normalised window coordinates times the drawable
// size, y flipped), the left mouse button as the finger Input::kMouseFingerId, the right and
// middle buttons, and keys (the Android back key as Escape). The mouse events SDL makes up from
// touches and the touch events it makes up from the mouse are dropped, so one press never
// counts twice. Losing the window's focus cancels every finger that is down.
class SdlInputSource : public InputSource, public SdlEventListener {
 public:
  // Listens to the window from now until destruction (it adds itself to the window's listeners;
  // do not add it again).
  explicit SdlInputSource(Window& window);
  // No window: fixed drawable (pixel) and window (point) sizes; feed it OnSdlEvent by hand.
  SdlInputSource(glm::ivec2 pixelSize, glm::ivec2 windowSize);
  ~SdlInputSource() override;
  SdlInputSource(const SdlInputSource&) = delete;
  SdlInputSource& operator=(const SdlInputSource&) = delete;

  void OnSdlEvent(const SDL_Event& event) override;
  void Pump(Input& input) override;

  // Key::None for keys the game does not know.
  static Key MapKey(std::int32_t sdlKeycode);

 private:
  void Sizes(glm::vec2& pixels, glm::vec2& points) const;
  glm::vec2 FromWindowPoint(float x, float y) const;
  glm::vec2 FromNormalised(float x, float y) const;
  // Small finger ids (0, 1, ...) for SDL's large ones, lowest free first.
  int FingerId(std::int64_t sdlFinger, bool create);
  void Emit(InputEvent::Type type, int id, glm::vec2 position, Key key = Key::None);

  Window* m_window = nullptr;
  glm::ivec2 m_pixelSize{0};
  glm::ivec2 m_windowSize{0};
  std::vector<InputEvent> m_events;
  std::vector<std::pair<std::int64_t, int>> m_fingers;
  bool m_mouseDown = false;
  glm::vec2 m_mouseAt{0.0F};
};

}  // namespace engine
