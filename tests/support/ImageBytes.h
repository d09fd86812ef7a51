#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "support/TempDir.h"

namespace testing_support {

enum class ImageFileKind { Png, Jpeg, Bmp };

// The bytes of a real image file of one colour, written by SDL_image as a game server's icon
// would be. Empty on failure.
inline std::string SolidImageFile(int width, int height, std::uint32_t rgba,
                                  ImageFileKind kind = ImageFileKind::Png) {
  struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  };
  const std::unique_ptr<SDL_Surface, SurfaceFree> surface(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888));
  if (!surface) return {};
  SDL_FillRect(surface.get(), nullptr, rgba);
  const TempDir dir;
  const std::string path = (dir / "image").string();
  int status = -1;
  switch (kind) {
    case ImageFileKind::Png:
      status = IMG_SavePNG(surface.get(), path.c_str());
      break;
    case ImageFileKind::Jpeg:
      status = IMG_SaveJPG(surface.get(), path.c_str(), 90);
      break;
    case ImageFileKind::Bmp:
      status = SDL_SaveBMP(surface.get(), path.c_str());
      break;
  }
  if (status != 0) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG signature and header that claim `width` x `height` pixels, followed by junk: what a
// hostile server sends to make a decoder allocate.
inline std::string PngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
  std::string bytes("\x89PNG\r\n\x1a\n", 8);
  bytes += std::string("\0\0\0\x0dIHDR", 8);
  for (const std::uint32_t value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xFFU);
  }
  bytes += std::string("\x08\x06\0\0\0", 5);
  bytes += std::string(64, 'z');
  return bytes;
}

}  // namespace testing_support
