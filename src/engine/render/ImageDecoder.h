#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/render/Image.h"

namespace engine {

enum class ImageFormat : std::uint8_t { Png, Jpeg, Gif, Bmp };

// What an image's header says, before any pixel is read.
struct ImageHeader {
  ImageFormat format = ImageFormat::Png;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// The format and size from the header alone. Nothing for bytes that are not a PNG, JPEG, GIF or
// BMP whose size can be read. For a GIF the size is the larger of the screen and the first frame.
std::optional<ImageHeader> ReadImageHeader(std::span<const std::byte> bytes);

struct ImageDecodeResult {
  Image image;        // RGBA, empty on failure
  std::string error;  // empty on success

  bool Ok() const { return error.empty(); }
};

// Turns downloaded image bytes into pixels. Decode reads the header first and refuses, without
// decoding anything, bytes it cannot size and images wider or taller than `maxSide`, so a
// hostile header never makes a backend allocate for it. Failures are values, never exceptions.
class ImageDecoder {
 public:
  static constexpr int kMaxSide = 1024;

  ImageDecoder() = default;
  virtual ~ImageDecoder() = default;
  ImageDecoder(const ImageDecoder&) = delete;
  ImageDecoder& operator=(const ImageDecoder&) = delete;

  ImageDecodeResult Decode(std::span<const std::byte> bytes, int maxSide = kMaxSide) const;

 protected:
  // Called only for bytes whose header is within the limit; a result larger than the header
  // says is refused by Decode.
  virtual ImageDecodeResult DecodeChecked(std::span<const std::byte> bytes,
                                          const ImageHeader& header) const = 0;
};

}  // namespace engine
