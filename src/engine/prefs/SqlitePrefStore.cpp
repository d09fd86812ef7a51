#include "engine/prefs/SqlitePrefStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/prefs/MemoryPrefStore.h"

namespace engine {
namespace {

constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

// Resets a statement and drops its bindings when a call is over, however it ends, so the next
// call finds it ready and no bound value outlives the call.
class StatementReset {
 public:
  explicit StatementReset(sqlite3_stmt* stmt) : m_stmt(stmt) {}
  ~StatementReset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
  }
  StatementReset(const StatementReset&) = delete;
  StatementReset& operator=(const StatementReset&) = delete;

 private:
  sqlite3_stmt* m_stmt;
};

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // SQLITE_STATIC: the text lives until the statement is reset at the end of the call. A null
  // pointer would bind SQL NULL, so empty text gets a real one.
  const char* data = text.data() != nullptr ? text.data() : "";
  return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Content errors mean the file is not a usable store; anything else (permissions, I/O, a full
// disk) may pass, so such a file is left where it is.
bool IsContentError(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_SCHEMA ||
         primary == SQLITE_ERROR;
}

std::string PathText(const std::filesystem::path& path) { return path.string(); }

}  // namespace

struct SqlitePrefStore::OpenResult {
  std::string error;  // empty on success
  bool badContent = false;
};

void SqlitePrefStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqlitePrefStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

SqlitePrefStore::SqlitePrefStore(std::filesystem::path path, Log& log)
    : m_path(std::move(path)), m_log(log) {}

SqlitePrefStore::~SqlitePrefStore() { CloseDb(); }

void SqlitePrefStore::CloseDb() {
  m_upsert.reset();
  m_select.reset();
  m_delete.reset();
  m_deleteAll.reset();
  m_db.reset();
}

SqlitePrefStore::OpenResult SqlitePrefStore::TryOpen() {
  CloseDb();
  const std::string file = PathText(m_path);

  // Created here rather than by SQLite so that it is private from its first byte; SQLite gives
  // the -wal and -shm files the mode of the database file.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return {std::strerror(errno), false};
  struct stat info {};
  if (::fstat(fd, &info) == 0 && (info.st_mode & 0777) != 0600) ::fchmod(fd, 0600);
  ::close(fd);

  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  m_db.reset(raw);
  if (rc != SQLITE_OK) {
    std::string error = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    CloseDb();
    return {std::move(error), IsContentError(rc)};
  }
  sqlite3_busy_timeout(raw, 2000);
  // Until the file has proved to be a store, closing must not fold its WAL into it or delete
  // the WAL: a damaged store is moved aside with its WAL intact.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  auto fail = [&](int code) {
    OpenResult result{sqlite3_errmsg(raw), IsContentError(code)};
    CloseDb();
    return result;
  };
  auto single = [&](const char* sql, std::string* firstColumn) {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr);
    if (code != SQLITE_OK) return code;
    Stmt owner(stmt);
    code = sqlite3_step(stmt);
    if (code == SQLITE_ROW && firstColumn != nullptr) {
      const auto* text = sqlite3_column_text(stmt, 0);
      *firstColumn = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    while (code == SQLITE_ROW) code = sqlite3_step(stmt);
    return code == SQLITE_DONE ? SQLITE_OK : code;
  };

  std::string mode;
  if ((rc = single("PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc);
  if (mode != "wal") m_log.Warnf("Preference store {}: journal mode is {}, not wal", file, mode);
  if ((rc = single("PRAGMA synchronous=FULL", nullptr)) != SQLITE_OK) return fail(rc);
  if ((rc = single("PRAGMA journal_size_limit=1048576", nullptr)) != SQLITE_OK) return fail(rc);
  std::string check;
  if ((rc = single("PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc);
  if (check != "ok") {
    CloseDb();
    return {"integrity check failed: " + check, true};
  }
  rc = single(
      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
      "value)",
      nullptr);
  if (rc != SQLITE_OK) return fail(rc);

  auto prepare = [&](const char* sql, Stmt& out) {
    sqlite3_stmt* stmt = nullptr;
    const int code = sqlite3_prepare_v3(raw, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    out.reset(stmt);
    return code;
  };
  if ((rc = prepare("INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) ON CONFLICT (key) "
                    "DO UPDATE SET kind = excluded.kind, value = excluded.value",
                    m_upsert)) != SQLITE_OK ||
      (rc = prepare("SELECT kind, value FROM prefs WHERE key = ?1", m_select)) != SQLITE_OK ||
      (rc = prepare("DELETE FROM prefs WHERE key = ?1", m_delete)) != SQLITE_OK ||
      (rc = prepare("DELETE FROM prefs", m_deleteAll)) != SQLITE_OK) {
    return fail(rc);
  }
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return {};
}

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::Open(const std::filesystem::path& path, Log& log) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);

  std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(path, log));
  OpenResult result = store->TryOpen();
  if (result.error.empty()) return store;
  const std::string file = PathText(path);
  if (!result.badContent || !std::filesystem::is_regular_file(path, ec)) {
    log.Errorf("Preference store {} cannot be opened: {}", file, result.error);
    return nullptr;
  }

  std::filesystem::path aside;
  for (int n = 1;; ++n) {
    aside = path;
    aside += ".corrupt-" + std::to_string(n);
    if (!std::filesystem::exists(aside, ec) && !ec) break;
    if (ec || n == 1000) {
      log.Errorf("Preference store {} is unreadable ({}) and cannot be moved aside", file, result.error);
      return nullptr;
    }
  }
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    log.Errorf("Preference store {} is unreadable ({}) and cannot be moved aside: {}", file, result.error,
               ec.message());
    return nullptr;
  }
  // The old WAL belongs to the old file: left in place it would be replayed into the new one.
  std::filesystem::path wal = path;
  wal += "-wal";
  std::filesystem::path asideWal = aside;
  asideWal += "-wal";
  if (std::filesystem::exists(wal, ec)) std::filesystem::rename(wal, asideWal, ec);
  std::filesystem::path shm = path;
  shm += "-shm";
  std::filesystem::remove(shm, ec);
  log.Errorf("Preference store {} is unreadable ({}); moved it to {} and started an empty store", file,
             result.error, PathText(aside));

  result = store->TryOpen();
  if (result.error.empty()) return store;
  log.Errorf("Preference store {} cannot be created: {}", file, result.error);
  return nullptr;
}

std::unique_ptr<PrefStore> SqlitePrefStore::OpenOrMemory(const std::filesystem::path& path, Log& log) {
  if (auto store = Open(path, log)) return store;
  log.Error("Preferences are kept in memory for this run and will not be saved");
  return std::make_unique<MemoryPrefStore>();
}

void SqlitePrefStore::LogFailure(std::string_view what, std::string_view key) const {
  m_log.Errorf("Preference store: {} \"{}\" failed: {}", what, key, sqlite3_errmsg(m_db.get()));
}

bool SqlitePrefStore::BindUpsert(std::string_view key, int kind) {
  if (BindText(m_upsert.get(), 1, key) != SQLITE_OK ||
      sqlite3_bind_int(m_upsert.get(), 2, kind) != SQLITE_OK) {
    LogFailure("writing", key);
    return false;
  }
  return true;
}

void SqlitePrefStore::Write(sqlite3_stmt* stmt, std::string_view key) {
  if (sqlite3_step(stmt) != SQLITE_DONE) LogFailure("writing", key);
}

void SqlitePrefStore::SetInt(std::string_view key, std::int32_t value) {
  StatementReset reset(m_upsert.get());
  if (!BindUpsert(key, kKindInt)) return;
  if (sqlite3_bind_int(m_upsert.get(), 3, value) != SQLITE_OK) return LogFailure("writing", key);
  Write(m_upsert.get(), key);
}

void SqlitePrefStore::SetFloat(std::string_view key, float value) {
  StatementReset reset(m_upsert.get());
  if (!BindUpsert(key, kKindFloat)) return;
  // SQLite stores a NaN as NULL; GetFloat reads a NULL float back as NaN.
  if (sqlite3_bind_double(m_upsert.get(), 3, static_cast<double>(value)) != SQLITE_OK) {
    return LogFailure("writing", key);
  }
  Write(m_upsert.get(), key);
}

void SqlitePrefStore::SetString(std::string_view key, std::string_view value) {
  StatementReset reset(m_upsert.get());
  if (!BindUpsert(key, kKindString)) return;
  if (BindText(m_upsert.get(), 3, value) != SQLITE_OK) return LogFailure("writing", key);
  Write(m_upsert.get(), key);
}

bool SqlitePrefStore::Execute(const char* sql, std::string_view what) {
  if (sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  LogFailure(what, "several keys");
  return false;
}

void SqlitePrefStore::SetInts(std::span<const IntWrite> writes) {
  if (!Execute("BEGIN IMMEDIATE", "starting a write of")) return;
  for (const IntWrite& write : writes) {
    StatementReset reset(m_upsert.get());
    const bool bound = BindUpsert(write.key, kKindInt);  // logs its own failure
    if (!bound || sqlite3_bind_int(m_upsert.get(), 3, write.value) != SQLITE_OK ||
        sqlite3_step(m_upsert.get()) != SQLITE_DONE) {
      if (bound) LogFailure("writing", write.key);
      sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      return;
    }
  }
  if (!Execute("COMMIT", "committing a write of")) {
    sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

bool SqlitePrefStore::Select(std::string_view key, int kind) const {
  if (BindText(m_select.get(), 1, key) != SQLITE_OK) {
    LogFailure("reading", key);
    return false;
  }
  const int rc = sqlite3_step(m_select.get());
  if (rc == SQLITE_DONE) return false;
  if (rc != SQLITE_ROW) {
    LogFailure("reading", key);
    return false;
  }
  return kind < 0 || sqlite3_column_int(m_select.get(), 0) == kind;
}

std::optional<std::int32_t> SqlitePrefStore::GetInt(std::string_view key) const {
  StatementReset reset(m_select.get());
  if (!Select(key, kKindInt)) return std::nullopt;
  // sqlite3_column_int would keep the low 32 bits of a wider value, or convert a text.
  if (sqlite3_column_type(m_select.get(), 1) != SQLITE_INTEGER) return std::nullopt;
  const sqlite3_int64 value = sqlite3_column_int64(m_select.get(), 1);
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::optional<PrefStore::RawValue> SqlitePrefStore::GetRaw(std::string_view key) const {
  StatementReset reset(m_select.get());
  if (!Select(key, -1)) return std::nullopt;
  sqlite3_stmt* stmt = m_select.get();
  switch (sqlite3_column_type(stmt, 1)) {
    case SQLITE_INTEGER:
      return RawValue(std::int64_t{sqlite3_column_int64(stmt, 1)});
    case SQLITE_FLOAT:
      return RawValue(sqlite3_column_double(stmt, 1));
    case SQLITE_NULL:
      // SetFloat stores a NaN as NULL.
      if (sqlite3_column_int(stmt, 0) == kKindFloat) {
        return RawValue(std::numeric_limits<double>::quiet_NaN());
      }
      return RawValue(std::string());
    default: {
      const auto* text = sqlite3_column_text(stmt, 1);
      const int size = sqlite3_column_bytes(stmt, 1);
      return RawValue(text == nullptr
                          ? std::string()
                          : std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)));
    }
  }
}

std::optional<float> SqlitePrefStore::GetFloat(std::string_view key) const {
  StatementReset reset(m_select.get());
  if (!Select(key, kKindFloat)) return std::nullopt;
  if (sqlite3_column_type(m_select.get(), 1) == SQLITE_NULL) {
    return std::numeric_limits<float>::quiet_NaN();
  }
  return static_cast<float>(sqlite3_column_double(m_select.get(), 1));
}

std::optional<std::string> SqlitePrefStore::GetString(std::string_view key) const {
  StatementReset reset(m_select.get());
  if (!Select(key, kKindString)) return std::nullopt;
  const auto* text = sqlite3_column_text(m_select.get(), 1);
  const int size = sqlite3_column_bytes(m_select.get(), 1);
  if (text == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

bool SqlitePrefStore::HasKey(std::string_view key) const {
  StatementReset reset(m_select.get());
  return Select(key, -1);
}

void SqlitePrefStore::DeleteKey(std::string_view key) {
  StatementReset reset(m_delete.get());
  if (BindText(m_delete.get(), 1, key) != SQLITE_OK) return LogFailure("deleting", key);
  if (sqlite3_step(m_delete.get()) != SQLITE_DONE) LogFailure("deleting", key);
}

void SqlitePrefStore::DeleteAll() {
  StatementReset reset(m_deleteAll.get());
  if (sqlite3_step(m_deleteAll.get()) != SQLITE_DONE) LogFailure("deleting", "all keys");
}

}  // namespace engine
