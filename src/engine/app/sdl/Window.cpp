/*
 * Opens the SDL window with its renderer and owns both until destruction. Open starts video if
 * needed, sets the hints, creates the window and then the renderer, and hands the object out only
 * when every step has worked. Listeners are plain pointers that the window does not own.
 */
#include "engine/app/sdl/Window.h"

#include <algorithm>

#include <SDL.h>

#include "engine/app/LeakCheck.h"
#include "engine/log/Log.h"

namespace engine {

// The leak scope covers only the SDL call, so our own allocations elsewhere are still reported.
bool Window::InitVideo() {
  const IgnoreLeaksInScope ignoreSystemCaches;
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

std::unique_ptr<Window> Window::Open(const Options& options, Log& log) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && !InitVideo()) {
    log.Errorf("Cannot start video: {}", SDL_GetError());
    return nullptr;
  }
  // The frame loop paces itself at the target frame rate.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // Mouse presses are turned into a touch by our input layer; SDL's own copies would double them.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // These hints come before the window and renderer are created, because SDL reads the vsync hint
  // when it makes a renderer.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // Owned from here on, so each early return below destroys whatever has been created so far.
  std::unique_ptr<Window> window(new Window());
  const IgnoreLeaksInScope ignoreSystemCaches;
  window->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
  if (window->m_window == nullptr) {
    log.Errorf("Cannot open the window: {}", SDL_GetError());
    return nullptr;
  }
  // No text is typed into the game: leave the input method (and its message bus) alone.
  SDL_StopTextInput();
  window->m_renderer = SDL_CreateRenderer(window->m_window, -1, SDL_RENDERER_ACCELERATED);
  if (window->m_renderer == nullptr) {
    log.Warnf("No accelerated renderer ({}); drawing in software", SDL_GetError());
    // The second attempt trades speed for a working picture; IsSoftware tells callers which
    // renderer they got.
    window->m_renderer = SDL_CreateRenderer(window->m_window, -1, SDL_RENDERER_SOFTWARE);
    window->m_software = true;
  }
  if (window->m_renderer == nullptr) {
    log.Errorf("Cannot create a renderer: {}", SDL_GetError());
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(window->m_renderer, SDL_BLENDMODE_BLEND);
  return window;
}

Window::~Window() {
  // The renderer draws into the window, so it goes first.
  if (m_renderer != nullptr) SDL_DestroyRenderer(m_renderer);
  if (m_window != nullptr) SDL_DestroyWindow(m_window);
}

glm::ivec2 Window::PixelSize() const {
  int w = 0;
  int h = 0;
  // Without a usable renderer size this falls back to the window size, which on a high-DPI display
  // can be smaller than the pixel size.
  if (m_renderer == nullptr || SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0) {
    SDL_GetWindowSize(m_window, &w, &h);
  }
  return {w, h};
}

// Erases every entry equal to the pointer; one that was never added changes nothing.
void Window::RemoveListener(SdlEventListener* listener) { std::erase(m_listeners, listener); }

}  // namespace engine
