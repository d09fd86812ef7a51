#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PrefStore.h"

namespace brikora {

// The text form of a whole saved game, for a backup or a move to another machine:
//
//   brikora-save 1
//   i GameStartCount 12
//   f someFloat 0.5
//   s EcoPack <?xml version="1.0" encoding="utf-16"?>\x0a<EconomyPack>...
//   crc32 1c291ca3
//
// The first line names the format and its version. Each record is one line: its kind (i: a
// whole number, f: a float, s: a text), its key and its value, apart by one space. Key and
// value are escaped so that the file is plain ASCII whatever the values hold: a backslash is
// "\\", and every byte below 0x21 (a space only in keys), 0x7f and above as "\xHH"; nothing else
// is escaped. The last line is the CRC-32 (the zlib one) of every byte before it, as eight
// lower-case hex digits, and the file ends with its newline.
//
// The checksum finds damage (a changed byte, a cut-off end, a line ending turned into CR LF),
// not a deliberate edit: whoever edits the file can write a new checksum, and what is read is
// checked as the game checks its store anyway.

inline constexpr std::string_view kSaveFileMagic = "brikora-save";
inline constexpr int kSaveFileVersion = 1;
// A save file larger than this is no save of this game (a whole store is some kilobytes).
inline constexpr std::size_t kMaxSaveFileBytes = std::size_t{64} * 1024 * 1024;

// One value of the store: an integer, a float (kept as the double the store holds) or a text.
struct SaveRecord {
  std::string key;
  engine::PrefStore::RawValue value;

  bool operator==(const SaveRecord&) const = default;
};

// What ParseSaveFile found: the records, or the one reason the file cannot be used.
struct SaveFileRead {
  std::optional<std::vector<SaveRecord>> records;
  std::string error;  // empty when records holds the file's records
};

// The file's text for `records`, in the order given.
std::string FormatSaveFile(std::span<const SaveRecord> records);

// Reads a save file's bytes, checking all of it: its size, the format line and version, the
// checksum, each record line, every escape, every number, and that no key is empty or comes
// twice. Never throws; any bytes give either every record or an error saying what is wrong.
SaveFileRead ParseSaveFile(std::string_view bytes);

// CRC-32 of `bytes` (polynomial 0xEDB88320, as zlib and PNG).
std::uint32_t Crc32(std::string_view bytes);

}  // namespace brikora
