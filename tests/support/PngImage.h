#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

namespace testing_support {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

// A picture loaded from a file (a screenshot) to read pixels from. Check Ok(); Error() says
// why not. Pixels are read in one known layout whatever the file stored.
class PngImage {
 public:
  explicit PngImage(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) {
      m_error = std::string("cannot load ") + path + ": " + IMG_GetError();
      return;
    }
    m_surface.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0));
    SDL_FreeSurface(loaded);
    if (!m_surface) m_error = std::string("cannot convert ") + path + ": " + SDL_GetError();
  }

  bool Ok() const { return m_surface != nullptr; }
  const std::string& Error() const { return m_error; }
  int Width() const { return m_surface ? m_surface->w : 0; }
  int Height() const { return m_surface ? m_surface->h : 0; }

  // The colour at (x, y), y down from the top row; -1 in every channel outside the picture.
  Rgb At(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h) return {-1, -1, -1};
    const auto* pixel = static_cast<const Uint8*>(m_surface->pixels) +
                        static_cast<std::ptrdiff_t>(y) * m_surface->pitch +
                        static_cast<std::ptrdiff_t>(x) * 3;
    return {pixel[0], pixel[1], pixel[2]};
  }

 private:
  struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  };

  std::unique_ptr<SDL_Surface, SurfaceDeleter> m_surface;
  std::string m_error;
};

}  // namespace testing_support
