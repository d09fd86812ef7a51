/*
 * Checks that image sizes can be read from the header bytes alone and that the decoder refuses bad
 * or oversized files with a fitting error. Generated files and handmade headers are passed as byte
 * views; a header may claim a size that no pixel data backs up. Both parts are driven by tables of
 * cases that include truncated input and the exact size limit.
 */
#include "engine/render/ImageDecoder.h"

#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/sdl/SdlImageDecoder.h"
#include "support/ImageBytes.h"

namespace {

using testing_support::ImageFileKind;
using testing_support::PngHeaderClaiming;
using testing_support::SolidImageFile;

// A view, not a copy: the string must outlive it. A temporary passed inside a Decode call is fine,
// as it lives until the end of that full expression.
std::span<const std::byte> Bytes(const std::string& text) {
  return std::as_bytes(std::span(text.data(), text.size()));
}

// Low byte first: 40000 is 0x9C40 and becomes 0x40, 0x9C. The braces build a string of exactly two
// characters, so zero bytes are kept.
std::string Le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// The width and height are compared only when readable is true.
struct HeaderCase {
  const char* name;
  std::string bytes;
  bool readable;
  std::int64_t width;
  std::int64_t height;
};

TEST(ImageHeaderTest, ReadsTheSizeOfEachFormatFromItsHeaderAlone) {
  const std::string png = SolidImageFile(7, 5, 0xFF0000FF);
  const std::string jpeg = SolidImageFile(9, 4, 0x00FF00FF, ImageFileKind::Jpeg);
  const std::string bmp = SolidImageFile(3, 6, 0x0000FFFF, ImageFileKind::Bmp);
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(jpeg.empty());
  ASSERT_FALSE(bmp.empty());
  // Screen 10 x 10, no colour table, then a frame of 40000 x 20 at (0, 0).
  const std::string gif = "GIF89a" + Le16(10) + Le16(10) + std::string("\0\0\0", 3) +
                          std::string("\x21\xF9\x04\0\0\0\0\0", 8) + "\x2C" + Le16(0) + Le16(0) +
                          Le16(40000) + Le16(20) + std::string("\0", 1);
  // The cuts fall just before the needed fields: 20 bytes of a PNG end between width and height,
  // and 14 bytes of the GIF hold its 13 leading bytes and one more, not the frame. The frame width
  // of 40000 would turn negative if read as a signed 16-bit number.
  const std::vector<HeaderCase> cases = {
      {"png", png, true, 7, 5},
      {"jpeg", jpeg, true, 9, 4},
      {"bmp", bmp, true, 3, 6},
      {"gif frame larger than its screen", gif, true, 40000, 20},
      {"png claiming a huge size", PngHeaderClaiming(100000, 100000), true, 100000, 100000},
      {"png claiming 0 pixels", PngHeaderClaiming(0, 5), false, 0, 0},
      {"truncated png", png.substr(0, 20), false, 0, 0},
      {"jpeg cut before its frame", jpeg.substr(0, 4), false, 0, 0},
      {"gif cut before its frame", gif.substr(0, 14), false, 0, 0},
      {"text", "<html>not an image</html>", false, 0, 0},
      {"empty", "", false, 0, 0},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto header = engine::ReadImageHeader(Bytes(c.bytes));
    // Stops the test on a mismatch, so the header is not dereferenced when it is absent.
    ASSERT_EQ(header.has_value(), c.readable);
    if (!header) continue;
    EXPECT_EQ(header->width, c.width);
    EXPECT_EQ(header->height, c.height);
  }
}

TEST(ImageDecoderTest, DecodesRealFilesToRgba) {
  const engine::SdlImageDecoder decoder;
  const std::string png = SolidImageFile(7, 5, 0xFF8000FF);
  const engine::ImageDecodeResult result = decoder.Decode(Bytes(png));
  ASSERT_TRUE(result.Ok()) << result.error;
  EXPECT_EQ(result.image.Width(), 7);
  EXPECT_EQ(result.image.Height(), 5);
  // The colour number is in RGBA order, so 0xFF8000FF reads as red FF, green 80, blue 00, alpha
  // FF.
  EXPECT_EQ(result.image.At(3, 2), glm::u8vec4(0xFF, 0x80, 0x00, 0xFF));

  const engine::ImageDecodeResult jpeg =
      decoder.Decode(Bytes(SolidImageFile(16, 8, 0x2040C0FF, ImageFileKind::Jpeg)));
  ASSERT_TRUE(jpeg.Ok()) << jpeg.error;
  // JPEG is lossy, so no exact pixel colour is compared here.
  EXPECT_EQ(jpeg.image.Width(), 16);
}

TEST(ImageDecoderTest, RefusesWhatItCannotSizeOrWhatIsTooLarge) {
  const engine::SdlImageDecoder decoder;
  struct Refused {
    const char* name;
    std::string bytes;
    const char* errorHas;
  };
  // 1025 x 1 has few pixels, which shows that the limit holds for each side and not for the area.
  // The 4 x 4 header passes the size check and must fail later, in the decoding itself.
  const std::vector<Refused> cases = {
      {"header claiming 100000 x 100000", PngHeaderClaiming(100000, 100000), "larger than 1024 x 1024"},
      {"1025 pixels wide", SolidImageFile(1025, 1, 0xFFFFFFFF), "larger than 1024 x 1024"},
      {"not an image", "{\"List\": []}", "not a PNG"},
      {"a good header over a broken body", PngHeaderClaiming(4, 4), "cannot decode"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::ImageDecodeResult result = decoder.Decode(Bytes(c.bytes));
    EXPECT_FALSE(result.Ok());
    EXPECT_TRUE(result.image.Empty());
    EXPECT_NE(result.error.find(c.errorHas), std::string::npos) << result.error;
  }
  EXPECT_TRUE(decoder.Decode(Bytes(SolidImageFile(1024, 1024, 0xFFFFFFFF))).Ok())
      << "the limit itself is allowed";
}

}  // namespace
