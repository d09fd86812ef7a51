/*
 * Turns a list of store records into a checksummed ASCII text and back. Writing appends one
 * escaped line per record and then the CRC-32 of everything so far. Reading goes from the outside
 * in: size, format line, checksum, then the records, so the record loop sees only bytes that match
 * their checksum. Escaping is what lets the reader cut the text at plain newlines and spaces. The
 * functions share no state but a constant CRC table, and a failed read comes back as a worded
 * error with no records.
 */
#include "core/SaveFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <system_error>
#include <variant>

#include <fmt/format.h>

namespace brikora {
namespace {

constexpr std::string_view kChecksumPrefix = "crc32 ";
constexpr std::size_t kChecksumDigits = 8;

// Each entry is what eight shift steps make of one byte, lowest bit first. Entry 0 stays 0; for
// 128, seven shifts leave 1 and the eighth gives 0xEDB88320.
std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < table.size(); ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

// Filled during static initialization, so another file's static initializers must not rely on
// Crc32.
const std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Appends to out. keepSpace is false for keys, since the reader ends a key at the first space: "a
// b" becomes "a\x20b". A newline becomes "\x0a" in keys and texts alike, which keeps a record on
// one line.
void Escape(std::string& out, std::string_view text, bool keepSpace) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if ((byte > 0x20 && byte < 0x7f) || (byte == 0x20 && keepSpace)) {
      out += c;
    } else {
      out += fmt::format("\\x{:02x}", byte);
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text `escaped` stands for; nothing when an escape is broken or a byte should have been
// escaped.
std::optional<std::string> Unescape(std::string_view escaped, bool spaceAllowed) {
  std::string out;
  out.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    const auto byte = static_cast<unsigned char>(c);
    if (c != '\\') {
      if ((byte == 0x20 && !spaceAllowed) || byte < 0x20 || byte >= 0x7f) return std::nullopt;
      out += c;
      continue;
    }
    // A lone backslash at the end matches neither form and falls through to the failure below.
    if (i + 1 < escaped.size() && escaped[i + 1] == '\\') {
      out += '\\';
      i += 1;
      continue;
    }
    // Takes more than Escape writes: upper-case digits, and escapes for bytes that need none, so
    // "\x41" reads as A.
    if (i + 3 < escaped.size() && escaped[i + 1] == 'x') {
      const int high = HexDigit(escaped[i + 2]);
      const int low = HexDigit(escaped[i + 3]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>((high << 4) | low);
      i += 3;
      continue;
    }
    return std::nullopt;
  }
  return out;
}

// The whole text must be the number, and a number outside T's range fails through ec. After "12x"
// value holds 12 although the result is false, so callers must test the result first.
template <class T>
bool ParseWhole(std::string_view text, T& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

SaveFileRead Fail(std::string error) { return SaveFileRead{std::nullopt, std::move(error)}; }

}  // namespace

// Works a byte at a time through the table. Starting from all ones makes leading zero bytes count,
// and the final inversion gives 0 for empty input.
std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (const char c : bytes) crc = kCrcTable[(crc ^ static_cast<unsigned char>(c)) & 0xFFU] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFU;
}

// Checks nothing itself: an empty or repeated key, or an integer beyond 32 bits, makes a text that
// ParseSaveFile refuses.
std::string FormatSaveFile(std::span<const SaveRecord> records) {
  std::string out = fmt::format("{} {}\n", kSaveFileMagic, kSaveFileVersion);
  for (const SaveRecord& record : records) {
    if (const auto* integer = std::get_if<std::int64_t>(&record.value)) {
      out += "i ";
      Escape(out, record.key, false);
      out += fmt::format(" {}\n", *integer);
    } else if (const auto* real = std::get_if<double>(&record.value)) {
      out += "f ";
      Escape(out, record.key, false);
      // The shortest text that reads back as the same double; "nan", "inf" and "-inf" as well.
      out += fmt::format(" {}\n", *real);
    } else {
      out += "s ";
      Escape(out, record.key, false);
      // Written even before an empty text, because the reader demands a space after the key.
      out += ' ';
      Escape(out, std::get<std::string>(record.value), true);
      out += '\n';
    }
  }
  // The checksum is computed before the append, so it covers the text through the last record's
  // newline but not its own line.
  out += fmt::format("{}{:08x}\n", kChecksumPrefix, Crc32(out));
  return out;
}

SaveFileRead ParseSaveFile(std::string_view bytes) {
  if (bytes.empty()) return Fail("the file is empty");
  if (bytes.size() > kMaxSaveFileBytes) {
    return Fail(fmt::format("the file is larger than a save can be ({} bytes, at most {})", bytes.size(),
                            kMaxSaveFileBytes));
  }

  // The format line first, so that another program's file or a newer game's save is named as
  // such rather than as damage.
  const std::size_t firstEnd = bytes.find('\n');
  // Without a newline this is the whole text, so a foreign one-line file is named as foreign
  // before the cut-short test below.
  std::string_view first = bytes.substr(0, firstEnd);
  // A line end turned into CR LF on the way is damage, found by the checksum.
  if (first.ends_with('\r')) first.remove_suffix(1);
  const std::string magic = std::string(kSaveFileMagic) + " ";
  if (!first.starts_with(magic)) return Fail("it is not a Brikora save file");
  std::uint64_t version = 0;
  if (!ParseWhole(first.substr(magic.size()), version) || version < 1) {
    return Fail("it is not a Brikora save file (its first line names no format version)");
  }
  if (version > static_cast<std::uint64_t>(kSaveFileVersion)) {
    return Fail(
        fmt::format("it was written by a newer version of the game (save format {}; this one reads {})",
                    version, kSaveFileVersion));
  }
  if (firstEnd == std::string_view::npos) return Fail("the file is cut short (it has no checksum line)");

  // The last line is the checksum of everything before it.
  if (bytes.back() != '\n') return Fail("the file is cut short (it does not end with its checksum line)");
  // The search starts before the final newline. In a one-line text it finds nothing, and npos + 1
  // wraps to 0, which the test against firstEnd refuses. A checksum right after the format line
  // passes and gives an empty list of records.
  const std::size_t lastStart = bytes.rfind('\n', bytes.size() - 2) + 1;
  const std::string_view last = bytes.substr(lastStart, bytes.size() - 1 - lastStart);
  if (lastStart <= firstEnd || !last.starts_with(kChecksumPrefix) ||
      last.size() != kChecksumPrefix.size() + kChecksumDigits) {
    return Fail("the file is cut short or damaged (its last line is no checksum)");
  }
  // Lower-case digits only: each byte of the file has one right value.
  std::uint32_t stated = 0;
  for (const char c : last.substr(kChecksumPrefix.size())) {
    const int digit = (c >= 'A' && c <= 'F') ? -1 : HexDigit(c);
    if (digit < 0) return Fail("the file is damaged (its checksum line is not a CRC-32)");
    // The length check above ensures eight digits, which fill the 32 bits exactly.
    stated = (stated << 4) | static_cast<std::uint32_t>(digit);
  }
  const std::string_view content = bytes.substr(0, lastStart);
  if (const std::uint32_t actual = Crc32(content); actual != stated) {
    return Fail(fmt::format("the file is damaged (its checksum is {:08x}, its content gives {:08x})", stated,
                            actual));
  }

  std::vector<SaveRecord> records;
  std::set<std::string, std::less<>> keys;
  std::size_t lineNumber = 1;
  std::size_t at = firstEnd + 1;
  while (at < lastStart) {
    ++lineNumber;
    // This search succeeds on every pass, because the byte before lastStart is a newline.
    const std::size_t end = bytes.find('\n', at);
    const std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    auto bad = [&](std::string_view what) { return Fail(fmt::format("line {}: {}", lineNumber, what)); };

    if (line.size() < 2 || line[1] != ' ') return bad("not a record (kind, key and value)");
    const char kind = line[0];
    const std::string_view rest = line.substr(2);
    // An escaped key holds no raw space, so the first one ends the key and later ones belong to
    // the value: "s a b c" is key a with text "b c".
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) return bad("a record without a value");
    const auto key = Unescape(rest.substr(0, space), false);
    if (!key) return bad("a key with a broken escape");
    if (key->empty()) return bad("a record with an empty key");
    // Compared after unescaping, so "A" and "\x41" are the same key. The message shows the escaped
    // form, which is printable.
    if (keys.contains(*key)) return bad(fmt::format("the key \"{}\" comes twice", rest.substr(0, space)));
    const std::string_view valueText = rest.substr(space + 1);

    SaveRecord record{*key, std::string()};
    if (kind == 'i') {
      // Read as 32 bits, so 2147483648 is refused, then widened to the type the record holds.
      std::int32_t value = 0;
      if (!ParseWhole(valueText, value)) return bad("an integer that is not a 32-bit whole number");
      record.value = std::int64_t{value};
    } else if (kind == 'f') {
      double value = 0.0;
      if (!ParseWhole(valueText, value)) return bad("a float that is not a number");
      // The store keeps one NaN (it holds it as NULL).
      record.value = std::isnan(value) ? std::numeric_limits<double>::quiet_NaN() : value;
    } else if (kind == 's') {
      auto value = Unescape(valueText, true);
      if (!value) return bad("a text with a broken escape");
      record.value = std::move(*value);
    } else {
      return bad(fmt::format("an unknown kind of record '{}'", kind));
    }
    // Must come before the move below, which takes the key out of record.
    keys.insert(record.key);
    records.push_back(std::move(record));
  }
  return SaveFileRead{std::move(records), {}};
}

}  // namespace brikora
