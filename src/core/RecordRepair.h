#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Log;
}

namespace brikora {

class DataManager;

// Keeps `text` under key + ".corrupt", after moving the older copies to ".corrupt.2" and
// ".corrupt.3" (the oldest of three goes). A text equal to the newest copy is not kept twice, so
// the same damage seen at every start does not push older copies out. Returns the key of the copy.
std::string KeepDamagedCopy(DataManager& data, std::string_view key, std::string_view text);

// What was found wrong in one stored record or value and how it was mended, field by field: the
// one way every owner of stored data checks what it reads.
//
//   RecordRepair repair("LastSavedLevel");
//   level.Score = repair.Clamp("Score", level.Score, 1, std::numeric_limits<int>::max());
//   repair.Finish(data, log, storedText);
//
// (economy/StoredAmount.h adds the amounts: RepairAmount.)
//
// Each check returns the value to use: the one read when it passes, else a repair, noted with
// the field's name. Finish writes one log line per mended field and keeps the stored text aside
// (KeepDamagedCopy), so a repair never loses what the player had.
class RecordRepair {
 public:
  explicit RecordRepair(std::string key) : m_key(std::move(key)) {}

  const std::string& Key() const { return m_key; }

  // `field` was mended; `what` says what was wrong and what was taken instead. Notes on one field
  // are joined into one line. An empty field stands for the value under the key itself.
  void Note(std::string_view field, std::string what);
  // The whole record could not be read (`why`) and a new one is used.
  void Reset(std::string why);

  bool Empty() const { return m_notes.empty() && !m_reset; }
  bool WasReset() const { return m_reset.has_value(); }
  bool Mended(std::string_view field) const;
  const std::vector<std::pair<std::string, std::string>>& Notes() const { return m_notes; }

  // What an amount must be (RepairAmount).
  enum class Sign {
    Any,
    NotNegative,
    Positive,
  };
  // `value` held to [min, max]: a number out of range keeps its meaning at the nearest bound.
  std::int32_t Clamp(std::string_view field, std::int32_t value, std::int32_t min, std::int32_t max);
  // `value` when it is finite and within [min, max]; else `fallback`, with `instead` saying what
  // the fallback means ("placed again at a free spot").
  float Finite(std::string_view field, float value, float min, float max, float fallback,
               std::string_view instead);

  // Writes the notes to `log`, one line per field, naming the key, and keeps `storedText` aside
  // when anything was mended or reset; nothing at all when the record was clean.
  void Finish(DataManager& data, engine::Log& log, std::string_view storedText) const;

 private:
  std::string m_key;
  std::vector<std::pair<std::string, std::string>> m_notes;
  std::optional<std::string> m_reset;
};

}  // namespace brikora
