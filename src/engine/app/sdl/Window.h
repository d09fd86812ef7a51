#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class Log;
class SdlEventListener;

// The desktop window and its SDL renderer (accelerated, falling back to software). A scene
// service in windowed runs only.
class Window {
 public:
  struct Options {
    std::string title = "Brikora";
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool hidden = false;
  };

  // Null with a log line when no window can be opened.
  static std::unique_ptr<Window> Open(const Options& options, Log& log);
  // Starts SDL's video (Open does it when needed). False with SDL's error set on failure.
  static bool InitVideo();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* Sdl() const { return m_window; }
  SDL_Renderer* Renderer() const { return m_renderer; }
  bool IsSoftware() const { return m_software; }
  // Size of the drawable area in pixels.
  glm::ivec2 PixelSize() const;

  void AddListener(SdlEventListener* listener) { m_listeners.push_back(listener); }
  void RemoveListener(SdlEventListener* listener);
  const std::vector<SdlEventListener*>& Listeners() const { return m_listeners; }

 private:
  Window() = default;

  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  bool m_software = false;
  std::vector<SdlEventListener*> m_listeners;
};

}  // namespace engine
