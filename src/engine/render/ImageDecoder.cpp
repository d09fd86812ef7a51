/*
 * Finds an image's format and size from its leading bytes and uses them to guard the real
 * decoding, which a subclass supplies. ReadImageHeader picks a parser by signature, and each
 * parser walks its format through a bounds-checked Reader. Decode then compares the size with the
 * limit, calls DecodeChecked, and compares the resulting pixels with the header once more.
 * Truncated or malformed headers end as an empty optional, which Decode turns into an error text.
 */
#include "engine/render/ImageDecoder.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace engine {
namespace {

class Reader {
 public:
  explicit Reader(std::span<const std::byte> bytes) : m_bytes(bytes) {}

  bool Has(std::size_t at, std::size_t count) const {
    // Subtracting after the first test avoids the overflow that at + count could hit with a huge
    // offset.
    return at <= m_bytes.size() && count <= m_bytes.size() - at;
  }
  // Neither this nor the multi-byte readers below check bounds, so callers must cover the whole
  // span with Has first.
  std::uint32_t U8(std::size_t at) const { return std::to_integer<std::uint32_t>(m_bytes[at]); }
  std::uint32_t Be16(std::size_t at) const { return (U8(at) << 8) | U8(at + 1); }
  std::uint32_t Be32(std::size_t at) const { return (Be16(at) << 16) | Be16(at + 2); }
  std::uint32_t Le16(std::size_t at) const { return U8(at) | (U8(at + 1) << 8); }
  std::uint32_t Le32(std::size_t at) const { return Le16(at) | (Le16(at + 2) << 16); }
  bool Matches(std::size_t at, std::string_view text) const {
    if (!Has(at, text.size())) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (U8(at + i) != static_cast<unsigned char>(text[i])) return false;
    }
    return true;
  }
  std::size_t Size() const { return m_bytes.size(); }

 private:
  std::span<const std::byte> m_bytes;
};

std::optional<ImageHeader> ReadPng(const Reader& r) {
  // The first chunk of every PNG is IHDR, which starts with the width and the height.
  if (!r.Has(0, 24) || !r.Matches(12, "IHDR")) return std::nullopt;
  // The 8-byte signature, the 4-byte chunk length and the 4-byte type put the width at 16 and the
  // height at 20, which is why 24 bytes are required.
  return ImageHeader{ImageFormat::Png, r.Be32(16), r.Be32(20)};
}

bool IsJpegFrameMarker(std::uint32_t marker) {
  // SOF0..SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<ImageHeader> ReadJpeg(const Reader& r) {
  // Skips the two-byte start marker that ReadImageHeader has already matched.
  std::size_t at = 2;
  while (r.Has(at, 1)) {
    if (r.U8(at) != 0xFF) return std::nullopt;
    while (r.Has(at, 1) && r.U8(at) == 0xFF) ++at;  // fill bytes
    if (!r.Has(at, 1)) return std::nullopt;
    const std::uint32_t marker = r.U8(at++);
    if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image or scan before any frame
    if (!r.Has(at, 2)) return std::nullopt;
    const std::uint32_t length = r.Be16(at);
    if (length < 2) return std::nullopt;
    if (IsJpegFrameMarker(marker)) {
      if (length < 7 || !r.Has(at, 7)) return std::nullopt;
      // From the length field on, a frame segment holds two length bytes, one precision byte, then
      // the height at 3 and the width at 5. Height comes first, so the offsets are swapped here.
      return ImageHeader{ImageFormat::Jpeg, r.Be16(at + 5), r.Be16(at + 3)};
    }
    // The length counts its own two bytes but not the marker, so this lands on the next 0xFF.
    // Refusing lengths below 2 above keeps the walk moving forward.
    at += length;
  }
  return std::nullopt;
}

std::optional<ImageHeader> ReadGif(const Reader& r) {
  if (!r.Has(0, 13)) return std::nullopt;
  // These are the logical screen's sizes; they are returned only once a frame is found, so a file
  // with none yields nothing.
  std::int64_t width = r.Le16(6);
  std::int64_t height = r.Le16(8);
  // A frame may be larger than the logical screen, and decoders size their buffer from the
  // frame: find the first one.
  std::size_t at = 13;
  // Skips the global colour table when its flag bit is set. The low three bits n mean 2^(n+1)
  // entries of three bytes: n = 7 gives 3 << 8 = 768 bytes.
  if ((r.U8(10) & 0x80U) != 0) at += std::size_t{3} << ((r.U8(10) & 0x07U) + 1);
  while (r.Has(at, 1)) {
    const std::uint32_t block = r.U8(at);
    if (block == 0x2C) {
      // An image descriptor is the separator, two bytes each of left and top, then width at 5 and
      // height at 7, nine bytes up to the end of the height.
      if (!r.Has(at, 9)) return std::nullopt;
      width = std::max<std::int64_t>(width, r.Le16(at + 5));
      height = std::max<std::int64_t>(height, r.Le16(at + 7));
      return ImageHeader{ImageFormat::Gif, width, height};
    }
    if (block != 0x21 || !r.Has(at, 2)) return std::nullopt;
    at += 2;  // introducer and label, then sub-blocks up to an empty one
    while (r.Has(at, 1) && r.U8(at) != 0) at += 1 + r.U8(at);
    // Steps over the empty sub-block that ends the extension. If the data ran out instead, the
    // outer Has fails and the loop ends.
    ++at;
  }
  return std::nullopt;
}

std::optional<ImageHeader> ReadBmp(const Reader& r) {
  if (!r.Has(0, 26)) return std::nullopt;
  // The info header follows the 14-byte file header and opens with its own size. The 12-byte kind
  // stores 16-bit dimensions, the others are read as signed 32-bit ones.
  const std::uint32_t infoSize = r.Le32(14);
  if (infoSize == 12) return ImageHeader{ImageFormat::Bmp, r.Le16(18), r.Le16(20)};
  const auto width = static_cast<std::int32_t>(r.Le32(18));
  const auto height = static_cast<std::int32_t>(r.Le32(22));  // negative: rows top to bottom
  // Widening before negating matters for -2147483648, whose positive value does not fit in 32
  // bits.
  return ImageHeader{ImageFormat::Bmp, width, height < 0 ? -static_cast<std::int64_t>(height) : height};
}

constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

std::optional<ImageHeader> ReadImageHeader(std::span<const std::byte> bytes) {
  const Reader r(bytes);
  std::optional<ImageHeader> header;
  if (r.Matches(
          0, std::string_view(reinterpret_cast<const char*>(kPngSignature.data()), kPngSignature.size()))) {
    header = ReadPng(r);
  } else if (r.Has(0, 3) && r.U8(0) == 0xFF && r.U8(1) == 0xD8 && r.U8(2) == 0xFF) {
    header = ReadJpeg(r);
  } else if (r.Matches(0, "GIF87a") || r.Matches(0, "GIF89a")) {
    header = ReadGif(r);
  } else if (r.Matches(0, "BM")) {
    header = ReadBmp(r);
  }
  // Catches zero sizes in any format and a negative BMP width, so callers can count on both sides
  // being at least 1.
  if (header && (header->width <= 0 || header->height <= 0)) return std::nullopt;
  return header;
}

ImageDecodeResult ImageDecoder::Decode(std::span<const std::byte> bytes, int maxSide) const {
  const std::optional<ImageHeader> header = ReadImageHeader(bytes);
  if (!header) return {.image = {}, .error = "not a PNG, JPEG, GIF or BMP image of a readable size"};
  if (header->width > maxSide || header->height > maxSide) {
    return {.image = {},
            .error = fmt::format("the image is {} x {} pixels, larger than {} x {}", header->width,
                                 header->height, maxSide, maxSide)};
  }
  ImageDecodeResult result = DecodeChecked(bytes, *header);
  // A backend that read another size than the header's must not get past the limit either.
  if (result.Ok() && (result.image.Width() > header->width || result.image.Height() > header->height)) {
    return {.image = {},
            .error = fmt::format("the image decoded as {} x {} pixels, its header says {} x {}",
                                 result.image.Width(), result.image.Height(), header->width, header->height)};
  }
  // A failing backend may have left a partial image; dropping it keeps the promise that a failed
  // result carries no pixels.
  if (!result.Ok()) result.image = Image();
  return result;
}

}  // namespace engine
