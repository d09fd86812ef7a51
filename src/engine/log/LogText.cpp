/*
 * Turns arbitrary bytes into valid UTF-8 and, for quoting, into short escaped excerpts.
 * SequenceLength is the one decoder: the cleaning loop and the excerpt loop both ask it how many
 * bytes to take next, and replace a single byte when it answers 0. Excerpt and Quote share
 * AppendExcerpt and differ in how they mark a cut text.
 */
#include "engine/log/LogText.h"

#include <fmt/format.h>

namespace engine {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0 when its first byte
// does not begin one (the byte is then replaced on its own and decoding resumes after it).
std::size_t SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // Bounds for the second byte only, narrowed below for some leads. E0 80 80 fails because 80 is
  // under A0, and each of its bytes is then replaced separately.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // Must come before the reads below, which would run past the end of a cut sequence.
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = SequenceLength(text);
    if (length == 0) {
      out += kReplacement;
      // Only one byte is skipped, so a bad lead cannot swallow a good character: E2 41 gives
      // U+FFFD and then "A".
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return out;
}

namespace {

// The escaped head of `text` appended to `out`; true when all of it fitted.
bool AppendExcerpt(std::string& out, std::string_view text, std::size_t limit) {
  std::string_view rest = text;
  std::size_t characters = 0;
  while (!rest.empty() && characters < limit) {
    const std::size_t length = SequenceLength(rest);
    ++characters;
    if (length == 0) {
      out += kReplacement;
      rest.remove_prefix(1);
      continue;
    }
    const char c = rest.front();
    if (length == 1) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
          } else {
            out += c;
          }
      }
    } else {
      out.append(rest.substr(0, length));
    }
    rest.remove_prefix(length);
  }
  // A text of exactly `limit` characters leaves nothing over and counts as whole.
  return rest.empty();
}

}  // namespace

std::string Excerpt(std::string_view text, std::size_t limit) {
  std::string out;
  if (!AppendExcerpt(out, text, limit)) out += "...";
  return out;
}

std::string Quote(std::string_view text, std::size_t limit) {
  std::string out = "\"";
  if (AppendExcerpt(out, text, limit)) return out += '"';
  // The size is that of the original text in bytes, not of the excerpt.
  return out += fmt::format("...\" ({} bytes)", text.size());
}

}  // namespace engine
