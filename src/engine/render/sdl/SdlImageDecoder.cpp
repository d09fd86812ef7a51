/*
 * Decodes image bytes already matched to a header into an Image of tightly ordered RGBA pixels.
 * SDL_image loads the bytes with the loader for the header's format, the surface is converted to
 * RGBA32, and its rows are copied out. Any step that fails returns an empty image with an error
 * text.
 */
#include "engine/render/sdl/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <memory>

namespace engine {
namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// SDL_image's names for the loaders; naming the loader keeps SDL_image from guessing another
// format than the one whose header was checked.
const char* LoaderType(ImageFormat format) {
  switch (format) {
    case ImageFormat::Png:
      return "PNG";
    case ImageFormat::Jpeg:
      return "JPG";
    case ImageFormat::Gif:
      return "GIF";
    case ImageFormat::Bmp:
      return "BMP";
  }
  return "PNG";
}

ImageDecodeResult Failure(const char* what) {
  // IMG_GetError reads SDL's own error text, so it serves the plain SDL calls below as well.
  return {.image = {}, .error = std::string(what) + ": " + IMG_GetError()};
}

}  // namespace

ImageDecodeResult SdlImageDecoder::DecodeChecked(std::span<const std::byte> bytes,
                                                 const ImageHeader& header) const {
  // SDL takes the length as an int, so a larger size must be refused before the cast.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    return {.image = {}, .error = "the image file is too large"};
  }
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (source == nullptr) return Failure("cannot read the image bytes");
  // The 1 makes SDL_image close the source, whether or not the load succeeds.
  const SurfacePtr loaded(IMG_LoadTyped_RW(source, 1, LoaderType(header.format)));
  if (!loaded) return Failure("cannot decode the image");
  const SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) return Failure("cannot convert the image");

  Image image(rgba->w, rgba->h);
  if (SDL_LockSurface(rgba.get()) != 0) return Failure("cannot read the image's pixels");
  const auto* rows = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y) {
    // The two pitches may differ through row padding, so rows are copied one at a time.
    std::memcpy(image.Data() + static_cast<std::ptrdiff_t>(y) * image.Pitch(),
                rows + static_cast<std::ptrdiff_t>(y) * rgba->pitch, static_cast<std::size_t>(image.Pitch()));
  }
  SDL_UnlockSurface(rgba.get());
  return {.image = std::move(image), .error = {}};
}

}  // namespace engine
