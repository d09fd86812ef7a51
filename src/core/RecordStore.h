#pragma once

#include <string>
#include <string_view>

#include "core/DataManager.h"
#include "core/Helpers.h"
#include "engine/log/Log.h"

namespace brikora {

// Where LoadRecord found its record.
enum class RecordSource {
  New,        // nothing stored: T's constructor
  Stored,     // read from the stored text
  Recovered,  // the stored text was unreadable: T's constructor
};

// The one way every record owner reads its record: the text under `key`, or a new record from
// T's constructor when there is none. A text that is not a valid T is kept under key + ".corrupt"
// (replacing an older one there), named in one log line, and a new record is returned; `key`
// itself and every other key stay as they are.
template <class T>
T LoadRecord(DataManager& data, std::string_view key, engine::Log& log, RecordSource* source = nullptr) {
  auto report = [source](RecordSource found) {
    if (source != nullptr) *source = found;
  };
  const std::string text = data.GetString(key);
  if (text.empty()) {
    report(RecordSource::New);
    return T{};
  }
  try {
    T record = Helpers::XmlDeSerializeObject<T>(text);
    report(RecordSource::Stored);
    return record;
  } catch (const XmlRecordError& e) {
    const std::string aside = std::string(key) + ".corrupt";
    log.Warnf("Stored record \"{}\" cannot be read ({}); kept it under \"{}\", starting anew", key, e.what(),
              aside);
    data.SetString(aside, text);
    report(RecordSource::Recovered);
    return T{};
  }
}

// Stores the record text of `record` under `key`.
template <class T>
void StoreRecord(DataManager& data, std::string_view key, const T& record) {
  data.SetString(key, Helpers::XmlSerializeObject(record));
}

}  // namespace brikora
