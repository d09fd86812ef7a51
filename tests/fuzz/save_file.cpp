// The save file an import reads (--import-save). Every input is read twice: as it is, and with
// a checksum line that fits it, so that the record lines behind the checksum are reached. A
// file that is read writes back to a text that reads to the same records.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "core/SaveFile.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "save file: %s: %.300s\n", what, std::string(detail).c_str());
  std::abort();
}

void Read(std::string_view bytes) {
  const brikora::SaveFileRead read = brikora::ParseSaveFile(bytes);
  if (read.records.has_value() == !read.error.empty()) Fail("records and an error, or neither", bytes);
  if (!read.records) return;
  const std::string written = brikora::FormatSaveFile(*read.records);
  const brikora::SaveFileRead again = brikora::ParseSaveFile(written);
  if (!again.records) Fail("the game's own save file was refused", again.error + " in " + written);
  if (*again.records != *read.records) Fail("the records changed on a second write", written);
  if (brikora::FormatSaveFile(*again.records) != written) Fail("the text changed on a second write", written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Read(bytes);
  std::string sealed(bytes);
  sealed += fmt::format("crc32 {:08x}\n", brikora::Crc32(bytes));
  Read(sealed);
  return 0;
}
