/*
 * Looks up texts by key and fills numbered placeholders in them. A key that is not found comes
 * back in square brackets, which makes it visible on screen.
 */
#include "engine/ui/StringTable.h"

#include <fmt/format.h>

namespace engine::ui {

std::optional<DataError> StringTable::Load(const std::string& path, const std::string& displayName,
                                           StringTable& out) {
  // Filled separately and moved over only on success, so a failed load leaves `out` with its old
  // strings.
  Map strings;
  auto error = ReadDataFile(path, displayName, [&strings](const DataNode& root) {
    for (const auto& [key, text] : root["strings"].Members()) strings[key] = text.String();
  });
  if (!error) out.m_strings = std::move(strings);
  return error;
}

std::string StringTable::Get(std::string_view key) const {
  const auto found = m_strings.find(key);
  return found != m_strings.end() ? found->second : fmt::format("[{}]", key);
}

std::string StringTable::Format(std::string_view key, std::initializer_list<std::string_view> args) const {
  const auto found = m_strings.find(key);
  if (found == m_strings.end()) return fmt::format("[{}]", key);
  return FillPlaceholders(found->second, args);
}

std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t close = text[i] == '{' ? text.find('}', i) : std::string_view::npos;
    // Accepts one or two characters between the braces; for "{12}" the distance is 3.
    if (close != std::string_view::npos && close > i + 1 && close - i <= 3) {
      const std::string_view digits = text.substr(i + 1, close - i - 1);
      std::size_t index = 0;
      bool number = true;
      for (const char c : digits) {
        number = number && c >= '0' && c <= '9';
        // A non-digit makes this number meaningless, but `number` is then false and it goes
        // unused.
        index = index * 10 + static_cast<std::size_t>(c - '0');
      }
      if (number && index < args.size()) {
        // Inserted text is not scanned again, so braces inside an argument stay as they are.
        out += *(args.begin() + index);
        i = close + 1;
        continue;
      }
    }
    // Everything else is copied unchanged, including a placeholder with no argument for its index.
    out += text[i++];
  }
  return out;
}

}  // namespace engine::ui
