#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/DataFile.h"

namespace engine::ui {

// Every text the player reads, by key, from one strings file, so that a translation is another
// file. A scene service: scene.FindService<engine::ui::StringTable>(). Layouts name a text by
// key (<Text key="collect"/>).
//
// The file is {"strings": {"KEY": "text", ...}}; "{0}", "{1}", ... in a text are filled in by
// Format. Texts may hold rich-text colour tags.
class StringTable {
 public:
  using Map = std::map<std::string, std::string, std::less<>>;

  StringTable() = default;
  explicit StringTable(Map strings) : m_strings(std::move(strings)) {}

  // The strings of a data file; on an error `out` is left as it was.
  static std::optional<DataError> Load(const std::string& path, const std::string& displayName,
                                       StringTable& out);

  bool Has(std::string_view key) const { return m_strings.find(key) != m_strings.end(); }
  // The text of `key`; the key itself in brackets ("[key]") when the file has none, so a missing
  // text shows on screen instead of hiding.
  std::string Get(std::string_view key) const;
  // Get with "{0}", "{1}", ... replaced by `args` in order; a placeholder with no argument stays.
  std::string Format(std::string_view key, std::initializer_list<std::string_view> args) const;
  const Map& All() const { return m_strings; }

 private:
  Map m_strings;
};

// `text` with "{i}" replaced by args[i].
std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace engine::ui
