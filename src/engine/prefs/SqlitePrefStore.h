#pragma once

#include <filesystem>
#include <memory>

#include "engine/prefs/PrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

// The store in one SQLite database file (WAL journal, synchronous=FULL): every setter is one
// committed statement, so a value that a setter has returned survives a crash of the process or
// the machine, and a crash in the middle of a write leaves the previous value. The database and
// its -wal/-shm files are readable by the owner only (mode 0600).
//
// Used from one thread. Values of 10 MB and more are fine; each read copies the value.
class SqlitePrefStore final : public PrefStore {
 public:
  // Opens or creates the database at `path`, creating missing parent folders. A file that is not
  // a readable store is logged and moved aside to "<path>.corrupt-<n>" (its WAL to
  // "<path>.corrupt-<n>-wal"), and an empty store starts in its place. Null, with a log line,
  // when no database can be used at `path`.
  static std::unique_ptr<SqlitePrefStore> Open(const std::filesystem::path& path, Log& log);
  // As Open, but falls back to an in-memory store (with a log line) instead of giving null.
  static std::unique_ptr<PrefStore> OpenOrMemory(const std::filesystem::path& path, Log& log);

  ~SqlitePrefStore() override;

  void SetInt(std::string_view key, std::int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  // One transaction: a failure on any key rolls all of them back (logged).
  void SetInts(std::span<const IntWrite> writes) override;
  // Absent too for an integer that does not fit 32 bits (a file not written by the game).
  std::optional<std::int32_t> GetInt(std::string_view key) const override;
  std::optional<float> GetFloat(std::string_view key) const override;
  std::optional<std::string> GetString(std::string_view key) const override;
  // The value column as SQLite holds it, whatever the kind column says.
  std::optional<RawValue> GetRaw(std::string_view key) const override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  // Nothing to do: every write has been committed and synced when its setter returned.
  void Flush() override {}

  const std::filesystem::path& Path() const { return m_path; }

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const;
  };
  using Db = std::unique_ptr<sqlite3, DbCloser>;
  using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
  struct OpenResult;

  SqlitePrefStore(std::filesystem::path path, Log& log);
  OpenResult TryOpen();
  void CloseDb();
  // Binds the key and kind of the upsert; the caller binds the value, then calls Write.
  bool BindUpsert(std::string_view key, int kind);
  // Runs the bound write statement `stmt` to completion; logs a failure naming `key`.
  void Write(sqlite3_stmt* stmt, std::string_view key);
  // Steps the bound select; true when it stands on a row whose kind is `kind` (any kind if < 0).
  bool Select(std::string_view key, int kind) const;
  void LogFailure(std::string_view what, std::string_view key) const;
  // Runs a statement without results; false (logged) when it fails.
  bool Execute(const char* sql, std::string_view what);

  std::filesystem::path m_path;
  Log& m_log;
  Db m_db;
  Stmt m_upsert;
  Stmt m_select;
  Stmt m_delete;
  Stmt m_deleteAll;
};

}  // namespace engine
