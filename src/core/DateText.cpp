/*
 * Writes and reads dates in two fixed text forms, one for preferences and one for records. Both
 * parsers move a single position through the text with ReadDigits and ReadChar, which advance it
 * only on success, and give up at the first mismatch. The numbers they collect go to
 * DateTime::FromParts without a calendar check here, and an empty result from it reaches the
 * caller as it is.
 */
#include "core/DateText.h"

#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>

namespace brikora {
namespace {

using platform::DateTime;
using platform::DateTimeKind;

// Reads exactly `count` ASCII digits at `pos` and moves past them.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& out) {
  // A failed read leaves both `pos` and `out` untouched. Callers ask for two or four digits, so
  // `value` cannot overflow.
  if (pos + count > text.size()) return false;
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  pos += count;
  out = value;
  return true;
}

bool ReadChar(std::string_view text, std::size_t& pos, char expected) {
  if (pos >= text.size() || text[pos] != expected) return false;
  ++pos;
  return true;
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view TrimXmlSpace(std::string_view text) {
  while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string FormatGeneralDate(const DateTime& value) {
  // The zero padding matters: ParseGeneralDate takes exactly two digits for a month, so 7 March
  // must come out as 03/07.
  return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", value.Month(), value.Day(), value.Year(),
                     value.Hour(), value.Minute(), value.Second());
}

std::optional<DateTime> ParseGeneralDate(std::string_view text) {
  std::size_t pos = 0;
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  if (!ReadDigits(text, pos, 2, month) || !ReadChar(text, pos, '/') || !ReadDigits(text, pos, 2, day) ||
      !ReadChar(text, pos, '/') || !ReadDigits(text, pos, 4, year) || !ReadChar(text, pos, ' ') ||
      !ReadDigits(text, pos, 2, hour) || !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, minute) ||
      !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, second) || pos != text.size()) {
    return std::nullopt;
  }
  return DateTime::FromParts(year, month, day, hour, minute, second);
}

std::string FormatXmlDate(const DateTime& value) {
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", value.Year(), value.Month(),
                                 value.Day(), value.Hour(), value.Minute(), value.Second());
  if (const std::int64_t fraction = value.FractionTicks(); fraction != 0) {
    // Padding to seven places keeps each digit's weight before the zeros go: 1200 ticks become
    // "0001200", then ".00012". The trimming loop stops because a nonzero fraction has a nonzero
    // digit.
    std::string digits = fmt::format("{:07}", fraction);
    while (digits.back() == '0') digits.pop_back();
    text += '.';
    text += digits;
  }
  switch (value.Kind()) {
    case DateTimeKind::Utc:
      text += 'Z';
      break;
    case DateTimeKind::Local: {
      const std::int64_t minutes = value.LocalOffset().Ticks() / (DateTime::kTicksPerSecond * 60);
      // The sign is written once, from `minutes`, and the parts come from the magnitude: -210
      // gives "-03:30". A zero offset gives "+00:00", not "Z", so the value still reads back as
      // Local.
      const std::int64_t magnitude = std::llabs(minutes);
      text += fmt::format("{}{:02}:{:02}", minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
      break;
    }
    case DateTimeKind::Unspecified:
      break;
  }
  return text;
}

std::optional<DateTime> ParseXmlDate(std::string_view text) {
  text = TrimXmlSpace(text);
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadDigits(text, pos, 4, year) || !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, month) ||
      !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, day) || !ReadChar(text, pos, 'T') ||
      !ReadDigits(text, pos, 2, hour) || !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, minute) ||
      !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, second)) {
    return std::nullopt;
  }
  std::int64_t fraction = 0;
  // The fraction is optional: without a point, ReadChar leaves `pos` where the zone is expected.
  if (ReadChar(text, pos, '.')) {
    int digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      if (++digits > 7) return std::nullopt;
      fraction = fraction * 10 + (text[pos++] - '0');
    }
    if (digits == 0) return std::nullopt;
    // Scales the digits read up to ticks: ".25" gives 25 after two digits, and five more steps
    // make it 2500000.
    for (; digits < 7; ++digits) fraction *= 10;
  }

  if (pos == text.size()) {
    return DateTime::FromParts(year, month, day, hour, minute, second, fraction);
  }
  if (text[pos] == 'Z') {
    if (pos + 1 != text.size()) return std::nullopt;
    return DateTime::FromParts(year, month, day, hour, minute, second, fraction, DateTimeKind::Utc);
  }
  const char sign = text[pos];
  if (sign != '+' && sign != '-') return std::nullopt;
  ++pos;
  int offsetHours = 0, offsetMinutes = 0;
  if (!ReadDigits(text, pos, 2, offsetHours) || !ReadChar(text, pos, ':') ||
      !ReadDigits(text, pos, 2, offsetMinutes) || pos != text.size() || offsetHours > 14 ||
      offsetMinutes > 59) {
    return std::nullopt;
  }
  // The kind is Utc although the offset is still to be removed, so that ToLocal starts from a UTC
  // value once Add has shifted it. 12:00+02:00 takes two hours off and becomes 10:00 UTC; a minus
  // sign adds them instead.
  const auto wall = DateTime::FromParts(year, month, day, hour, minute, second, fraction, DateTimeKind::Utc);
  if (!wall) return std::nullopt;
  const std::int64_t offsetTicks =
      std::int64_t{offsetHours * 60 + offsetMinutes} * 60 * DateTime::kTicksPerSecond;
  const platform::TimeSpan toUtc(sign == '+' ? -offsetTicks : offsetTicks);
  return wall->Add(toUtc).ToLocal();
}

}  // namespace brikora
