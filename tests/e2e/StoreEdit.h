#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/prefs/SqlitePrefStore.h"

namespace testing_support {

// Edits of a saved game's store, as a half-written file, a hand edit or another program would
// leave it. Each opens the store, makes its change and closes it again.

inline std::unique_ptr<engine::SqlitePrefStore> OpenStore(const std::filesystem::path& file) {
  static engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false});
  return engine::SqlitePrefStore::Open(file, log);
}

inline std::string StoredText(const std::filesystem::path& file, const std::string& key) {
  auto store = OpenStore(file);
  return store ? store->GetString(key).value_or("") : "";
}

inline void StoreText(const std::filesystem::path& file, const std::string& key, const std::string& text) {
  auto store = OpenStore(file);
  ASSERT_NE(store, nullptr);
  store->SetString(key, text);
}

// Replaces the first `from` in the text under `key`.
inline void EditText(const std::filesystem::path& file, const std::string& key, const std::string& from,
                     const std::string& to) {
  std::string text = StoredText(file, key);
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << key << " holds no " << from << ":\n" << text;
  StoreText(file, key, text.replace(at, from.size(), to));
}

// Runs SQL on the file with SQLite itself, below the store.
inline void RunSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

}  // namespace testing_support
