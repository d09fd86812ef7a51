#pragma once

// One stored record's reading, as its owner does it at a start: the text under the key, read
// field by field, the owner's checks, the repair's log lines and the copy kept aside. Whatever
// the text, the read must not fail, a mended text must be kept whole under KEY.corrupt, and the
// record the game then writes must read back with nothing to mend, to the same text.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/DataManager.h"
#include "core/RecordStore.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPrefStore.h"

namespace fuzz {

[[noreturn]] inline void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "record reader: %s: %.300s\n", what, std::string(detail).c_str());
  std::abort();
}

inline engine::Log& QuietLog() {
  static engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false});
  return log;
}

// `check(stored)` runs the owner's checks on a StoredRecord<T>; `prepare(record)` readies the
// record for storing as its owner does (the amounts' mirrors).
template <class T, class Check, class Prepare>
void ReadStoredRecord(std::string_view key, std::string_view text,
                      std::initializer_list<std::string_view> optional, Check check, Prepare prepare) {
  engine::MemoryPrefStore store;
  brikora::DataManager data(store);
  data.SetString(key, text);
  brikora::StoredRecord<T> stored = brikora::ReadRecord<T>(data, key, optional);
  check(stored);
  stored.Finish(data, QuietLog());
  if (!stored.repair.Empty() && data.GetString(std::string(key) + ".corrupt") != text) {
    Fail("the mended text was not kept whole", text);
  }

  // What the game writes next reads back as it was written.
  T record = std::move(stored.record);
  prepare(record);
  brikora::StoreRecord(data, key, record);
  const std::string written = data.GetString(key);
  brikora::StoredRecord<T> again = brikora::ReadRecord<T>(data, key, optional);
  check(again);
  if (!again.repair.Empty()) {
    std::string notes;
    for (const auto& [field, what] : again.repair.Notes()) notes += field + ": " + what + "; ";
    Fail("the game's own text needed mending", notes + " in " + written);
  }
  T reread = std::move(again.record);
  prepare(reread);
  if (brikora::Helpers::XmlSerializeObject(reread) != written)
    Fail("the text changed on a second write", written);
}

}  // namespace fuzz
