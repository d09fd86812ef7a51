#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/prefs/PrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;
class MemoryPrefStore;

// The store in one SQLite database file (WAL journal, synchronous=FULL): every setter is one
// committed statement, so a value that a setter has returned survives a crash of the process or
// the machine, and a crash in the middle of a write leaves the previous value. The database and
// its -wal/-shm files are readable by the owner only (mode 0600).
//
// The file is checked whole (integrity_check) when it opens. A file that turns out to be damaged
// ("malformed", "not a database", or read-only when it should not be), at the open or later in
// play, is moved aside to "<path>.corrupt-<n>" (its WAL to "<path>.corrupt-<n>-wal"; the three
// newest copies are kept), and a new store takes its place holding every value that could still
// be read from the old one; TakeReplaced() then tells the owner to write again what it holds in
// memory. A write that fails for a reason that may pass (a full disk, an I/O error, a lock) is
// not damage: the value waits, reads see it, and it is written again at the next write or Flush.
// When no file can be used any more, the values stay in memory for the run and Saves() is false.
// Every such event is one log line saying what happened and where the old file went.
//
// Reads are answered from memory once a key has been read or written (values up to
// kMaxCachedBytes): each write goes to the file first and updates the copy only once it is
// there, so a hot flag read on every ball hit costs no file access. Another program's changes to
// the file are not seen for such keys; a damaged or replaced file is found by the next write.
//
// Used from one thread. Values of 10 MB and more are fine; each read copies the value. Reads
// are const, but one that finds the file damaged replaces the file as a write would.
class SqlitePrefStore final : public PrefStore {
 public:
  static constexpr int kKeptCopies = 3;

  // Opens or creates the database at `path`, creating missing parent folders; a damaged file is
  // moved aside as above. Null, with a log line, when no database can be used at `path`.
  static std::unique_ptr<SqlitePrefStore> Open(const std::filesystem::path& path, Log& log);
  // As Open, but falls back to an in-memory store whose Saves() is false (with a log line)
  // instead of giving null.
  static std::unique_ptr<PrefStore> OpenOrMemory(const std::filesystem::path& path, Log& log);

  // One value of a store file as SQLite holds it (the kind follows the value).
  using Entry = std::pair<std::string, RawValue>;
  // Every value of the store file at `path`, by key, read in one snapshot without changing the
  // file (a running game may hold it). Nothing, with `error` saying why, when the file is no
  // store of the game's or cannot be read whole (it is then left for the game's own repair).
  static std::optional<std::vector<Entry>> ReadFile(const std::filesystem::path& path, std::string& error);
  // Makes a store file at `path` holding `entries` (an integer becomes an int, a double a float,
  // a text a string), whole on its own with no -wal beside it and readable by the owner only;
  // any file at `path` is replaced. Empty on success, else the reason (nothing is left behind).
  static std::string WriteNewFile(const std::filesystem::path& path, std::span<const Entry> entries);
  // Folds the -wal file of the store at `path` into it, so that the file alone holds every
  // value. Empty on success, else the reason.
  static std::string FoldWal(const std::filesystem::path& path);

  ~SqlitePrefStore() override;

  void SetInt(std::string_view key, std::int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  // One transaction: a failure on any key rolls all of them back (logged); they then wait
  // together, or move to a new store together.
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
  // Writes the values that wait (see above); every other write is already committed and synced.
  void Flush() override;
  bool Saves() const override;
  bool TakeReplaced() override;

  const std::filesystem::path& Path() const { return m_path; }
  // Longer strings are read from the file every time rather than kept.
  static constexpr std::size_t kMaxCachedBytes = std::size_t{64} * 1024;
  // The writes waiting for a full disk to have room, or for an I/O error to pass.
  std::size_t WaitingWrites() const { return m_pending.size(); }
  // Caps the file at `pages` pages of the database's page size: a write past it fails as on a
  // full disk. For exercising that path; the game never sets it.
  void LimitPages(std::int64_t pages);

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
  // One stored value: its kind (int, float, string) and its value as SQLite holds it.
  struct Row {
    int kind = 0;
    RawValue value;
  };
  using Rows = std::map<std::string, Row, std::less<>>;
  // A write waiting to be done again; no row is a delete.
  using Pending = std::map<std::string, std::optional<Row>, std::less<>>;

  SqlitePrefStore(std::filesystem::path path, Log& log);
  OpenResult TryOpen() const;
  // Whether the -wal file found beside the store at open holds frames of this store; when it
  // does not, it is moved aside and the file is read without it.
  bool CheckWal(std::uintmax_t walSizeAtOpen, std::optional<std::uint32_t> fileStoreId) const;
  void CloseDb() const;
  // Every value that can still be read from the open file, as far as damaged pages allow.
  Rows ReadRows() const;
  // The same from the file opened only for reading, for a file the store cannot open to write.
  Rows ReadOnlyRows() const;
  static Rows ScanRows(sqlite3* db);
  // The row a statement stands on: its kind in column `kindColumn`, its value in the next.
  static Row RowAt(sqlite3_stmt* stmt, int kindColumn);
  // Moves the file and its WAL aside and keeps the newest kKeptCopies copies; the path moved to,
  // or nothing (logged by the caller) when the file cannot be moved.
  std::optional<std::filesystem::path> MoveAside(std::string& error) const;
  // Writes `rows` into the open (new) store in one transaction.
  bool WriteRows(const Rows& rows) const;
  // The file proved damaged (`why`) during play: start a new file with what can be read, or
  // keep everything in memory when no file can be used.
  void Recover(std::string_view why) const;
  void FallBackToMemory(const Rows& rows, std::string_view why) const;
  // The file at the store's path is no longer the one open (replaced or removed behind the
  // store's back): writes would go to a file nobody reads again.
  bool FileMoved() const;
  void RememberFile() const;

  // Runs one write of `key` (nothing for a delete); returns SQLite's code.
  int Put(std::string_view key, const std::optional<Row>& row) const;
  // The single write path: waiting writes first, then this one; damage and passing failures
  // are handled as the class comment says.
  void Write(std::string_view key, std::optional<Row> row);
  // Writes what waits; stops at the first that fails again.
  void FlushPending() const;
  // A failed write of `what` with SQLite's code `rc`: waits, recovers, or is only logged.
  enum class Outcome { Done, Waits, Replaced, Logged };
  Outcome HandleWriteFailure(int rc, std::string_view what) const;

  // Steps the bound select; SQLITE_ROW, SQLITE_DONE or an error (a damaged file is recovered
  // and the select runs again on the new store).
  int Select(std::string_view key) const;
  std::optional<Row> Read(std::string_view key) const;
  // The copy of what the file holds for a key (none: the key is absent), kept by Read and by
  // writes that reached the file.
  void Keep(std::string_view key, const std::optional<Row>& row) const;
  void LogFailure(std::string_view what, std::string_view key, int rc) const;

  std::filesystem::path m_path;
  Log& m_log;
  mutable Db m_db;
  mutable Stmt m_upsert;
  mutable Stmt m_select;
  mutable Stmt m_delete;
  mutable Stmt m_deleteAll;
  mutable Pending m_pending;
  mutable std::map<std::string, std::optional<Row>, std::less<>> m_kept;
  // Set once no file can be used: every value lives here for the rest of the run.
  mutable std::unique_ptr<MemoryPrefStore> m_memory;
  mutable bool m_replaced = false;
  mutable bool m_recovering = false;
  mutable bool m_warnedWaiting = false;
  mutable std::optional<std::pair<std::uintmax_t, std::uintmax_t>> m_file;  // device and inode
  std::optional<std::int64_t> m_pageLimit;
};

}  // namespace engine
