#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/DataManager.h"
#include "core/Helpers.h"
#include "core/RecordRepair.h"
#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"

namespace brikora {

// Where a record read found its record.
enum class RecordSource {
  New,        // nothing stored: T's constructor
  Stored,     // read from the stored text, perhaps with some fields mended
  Recovered,  // the stored text was no T at all: T's constructor
};

// One record as read from the store, with what was wrong with it.
template <class T>
struct StoredRecord {
  explicit StoredRecord(std::string_view key) : repair(std::string(key)) {}

  T record{};
  RecordSource source = RecordSource::New;
  RecordRepair repair;  // the owner adds its own value checks before Finish
  std::string text;     // the text as stored, kept aside by Finish when anything was mended

  // Logs every repair and keeps the stored text aside when there was one (RecordRepair::Finish).
  void Finish(DataManager& data, engine::Log& log) const { repair.Finish(data, log, text); }
};

// Reads the record under `key`: T's constructor when nothing is stored, else every field that can
// be read from the text, field by field (xml::Salvage): a field that cannot be read, and a field
// of T the text does not hold (other than amounts, which carry nothing, and `optionalFields`),
// keeps the constructor's value and is noted in the result's repair. A text that is no T at all
// (not XML, another record) and a value of another kind under the key reset the record; an empty
// text is a record never stored. Nothing is written: the owner checks its values, then Finish.
template <class T>
StoredRecord<T> ReadRecord(DataManager& data, std::string_view key,
                           std::initializer_list<std::string_view> optionalFields = {}) {
  StoredRecord<T> result(key);
  result.text = data.GetString(key);
  if (result.text.empty()) {
    // Empty text is how a record that was never stored reads; a value of another kind under the
    // key is no record the game wrote.
    if (data.HasKey(key) && !data.Store().GetString(key)) {
      result.source = RecordSource::Recovered;
      result.repair.Reset("the key holds no text");
    }
    return result;
  }
  try {
    xml::ReadReport report;
    result.record = xml::Salvage<T>(result.text, report);
    result.source = RecordSource::Stored;
    if (!report.brokenText.empty()) {
      result.repair.Note("", report.brokenText + "; the fields after it take a new record's values");
    }
    for (const auto& [field, what] : report.faults) {
      // An unreadable array item is left for the owner's checks, which say what replaces it.
      result.repair.Note(field,
                         field.find('[') == std::string::npos ? what + "; a new record's value taken" : what);
    }
    for (const std::string& field : report.missing) {
      if (std::find(optionalFields.begin(), optionalFields.end(), field) != optionalFields.end()) continue;
      result.repair.Note(field, "missing; a new record's value taken");
    }
  } catch (const XmlRecordError& e) {
    result.record = T{};
    result.source = RecordSource::Recovered;
    result.repair.Reset(e.what());
  }
  return result;
}

// ReadRecord and Finish, for a record whose values need no checks of their own.
template <class T>
T LoadRecord(DataManager& data, std::string_view key, engine::Log& log, RecordSource* source = nullptr) {
  StoredRecord<T> stored = ReadRecord<T>(data, key);
  stored.Finish(data, log);
  if (source != nullptr) *source = stored.source;
  return std::move(stored.record);
}

// Stores the record text of `record` under `key`.
template <class T>
void StoreRecord(DataManager& data, std::string_view key, const T& record) {
  data.SetString(key, Helpers::XmlSerializeObject(record));
}

}  // namespace brikora
