#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Text from outside the program (stored values, script lines, library messages) on its way into
// a log line or a report.

// At most this many characters of an outside text are quoted.
inline constexpr std::size_t kQuoteLimit = 80;

// `text` with every byte that is not part of a well-formed UTF-8 sequence (stray continuation
// bytes, overlong forms, surrogates, code points past U+10FFFF, cut sequences) replaced by U+FFFD.
// Valid text comes back unchanged.
std::string ValidUtf8(std::string_view text);

// At most `limit` characters of `text`, valid UTF-8, with control characters, quotes and
// backslashes escaped ("\n", "\"", "\x7f"); "..." ends a text that was cut.
std::string Excerpt(std::string_view text, std::size_t limit = kQuoteLimit);

// `text` in double quotes for a log line: valid UTF-8 (as ValidUtf8), control characters,
// quotes and backslashes escaped ("\n", "\"", "\x7f"), and at most `limit` characters of it;
// a longer text is cut there, ending in "..." inside the quotes and " (N bytes)" after them.
std::string Quote(std::string_view text, std::size_t limit = kQuoteLimit);

}  // namespace engine
