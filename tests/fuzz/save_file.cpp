// The save file an import reads (--import-save). Every input is read twice: as it is, and with
// a checksum line that fits it, so that the record lines behind the checksum are reached. A
// file that is read writes back to a text that reads to the same records.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "core/SaveFile.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "save file: %s: %.300s\n", what, std::string(detail).c_str());
  std::abort();
}

// The same records; a NaN float equals a NaN (a store may hold one, and it travels as "nan").
bool SameRecords(const std::vector<brikora::SaveRecord>& a, const std::vector<brikora::SaveRecord>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].key != b[i].key || a[i].value.index() != b[i].value.index()) return false;
    const auto* x = std::get_if<double>(&a[i].value);
    const auto* y = std::get_if<double>(&b[i].value);
    const bool same =
        x != nullptr ? *x == *y || (std::isnan(*x) && std::isnan(*y)) : a[i].value == b[i].value;
    if (!same) return false;
  }
  return true;
}

void Read(std::string_view bytes) {
  const brikora::SaveFileRead read = brikora::ParseSaveFile(bytes);
  if (read.records.has_value() == !read.error.empty()) Fail("records and an error, or neither", bytes);
  if (!read.records) return;
  const std::string written = brikora::FormatSaveFile(*read.records);
  const brikora::SaveFileRead again = brikora::ParseSaveFile(written);
  if (!again.records) Fail("the game's own save file was refused", again.error + " in " + written);
  if (!SameRecords(*again.records, *read.records)) Fail("the records changed on a second write", written);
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
