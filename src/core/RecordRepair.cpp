/*
 * Gathers what an owner finds wrong in one stored record, then reports it and sets the damaged
 * text aside. The checks only add notes in memory; nothing reaches the store or the log until
 * Finish, so it belongs after the owner's last check. A reset outranks field notes: Finish then
 * reports the reset alone.
 */
#include "core/RecordRepair.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/DataManager.h"
#include "engine/log/Log.h"

namespace brikora {
namespace {

constexpr int kKeptCopies = 3;

std::string CopyKey(std::string_view key, int n) {
  return n == 1 ? fmt::format("{}.corrupt", key) : fmt::format("{}.corrupt.{}", key, n);
}

}  // namespace

std::string KeepDamagedCopy(DataManager& data, std::string_view key, std::string_view text) {
  std::string newest = CopyKey(key, 1);
  if (data.HasKey(newest) && data.GetString(newest) == text) return newest;
  // Goes from the oldest slot down, so each copy is moved before its slot is overwritten:
  // ".corrupt.2" to ".corrupt.3", then ".corrupt" to ".corrupt.2".
  for (int n = kKeptCopies; n > 1; --n) {
    const std::string older = CopyKey(key, n - 1);
    if (data.HasKey(older)) data.SetString(CopyKey(key, n), data.GetString(older));
  }
  data.SetString(newest, text);
  return newest;
}

void RecordRepair::Note(std::string_view field, std::string what) {
  // One entry per field, so the count in Finish is of fields, not of faults.
  for (auto& [name, text] : m_notes) {
    if (name == field) {
      text += "; " + what;
      return;
    }
  }
  m_notes.emplace_back(std::string(field), std::move(what));
}

void RecordRepair::Reset(std::string why) {
  // Earlier notes speak of values that are dropped with the record.
  m_reset = std::move(why);
  m_notes.clear();
}

// False after a Reset until a new note is made; WasReset tells that case.
bool RecordRepair::Mended(std::string_view field) const {
  return std::any_of(m_notes.begin(), m_notes.end(), [&](const auto& note) { return note.first == field; });
}

std::int32_t RecordRepair::Clamp(std::string_view field, std::int32_t value, std::int32_t min,
                                 std::int32_t max) {
  if (value >= min && value <= max) return value;
  // With a range of 1 to 100, a stored 0 gives 1 and 250 gives 100.
  const std::int32_t held = value < min ? min : max;
  Note(field, fmt::format("{} is outside {} to {}; {} taken", value, min, max, held));
  return held;
}

float RecordRepair::Finite(std::string_view field, float value, float min, float max, float fallback,
                           std::string_view instead) {
  // NaN and infinity fail here too. The fallback is returned without a range check of its own.
  if (std::isfinite(value) && value >= min && value <= max) return value;
  Note(field, fmt::format("{} is outside {} to {}; {}", value, min, max, instead));
  return fallback;
}

void RecordRepair::Finish(DataManager& data, engine::Log& log, std::string_view storedText) const {
  if (Empty()) return;
  // Kept first, because the log lines name the key it returns.
  const std::string copy = KeepDamagedCopy(data, m_key, storedText);
  if (m_reset) {
    data.NoteRepair(fmt::format("\"{}\" cannot be read ({})", m_key, *m_reset));
    log.Warnf("Stored \"{}\" cannot be read ({}); a new record is used, the text is kept under \"{}\"", m_key,
              *m_reset, copy);
    return;
  }
  auto line = [&](const std::pair<std::string, std::string>& note) {
    return note.first.empty() ? fmt::format("Stored \"{}\": {}", m_key, note.second)
                              : fmt::format("Stored \"{}\" field {}: {}", m_key, note.first, note.second);
  };
  for (const auto& note : m_notes) {
    data.NoteRepair(note.first.empty() ? fmt::format("\"{}\": {}", m_key, note.second)
                                       : fmt::format("\"{}\" field {}: {}", m_key, note.first, note.second));
  }
  if (m_notes.size() == 1) {
    log.Warnf("{} (the text as it was is kept under \"{}\")", line(m_notes.front()), copy);
    return;
  }
  for (const auto& note : m_notes) log.Warn(line(note));
  log.Warnf("Stored \"{}\": {} fields mended, the rest kept; the text as it was is kept under \"{}\"", m_key,
            m_notes.size(), copy);
}

}  // namespace brikora
