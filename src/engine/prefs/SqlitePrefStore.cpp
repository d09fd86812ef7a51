#include "engine/prefs/SqlitePrefStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/prefs/MemoryPrefStore.h"

namespace engine {
namespace {

// These numbers are stored in the kind column, so changing one would make existing rows read as
// another kind.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;

// Written into every store's header ("Brkr"), beside a random number that tells one store from
// another: a -wal file that rewrites the header with another number is another store's.
constexpr std::uint32_t kApplicationId = 0x42726B72;
// SQLite's database header is 100 bytes long. ReadHead also uses this as its buffer size, so no
// caller may ask it for more.
constexpr std::size_t kHeaderSize = 100;
constexpr std::size_t kWalHeaderSize = 32;

// Resets a statement and drops its bindings when a call is over, however it ends, so the next
// call finds it ready and no bound value outlives the call.
class StatementReset {
 public:
  explicit StatementReset(sqlite3_stmt* stmt) : m_stmt(stmt) {}
  ~StatementReset() {
    if (m_stmt == nullptr) return;
    // Besides making the statement ready again, the reset ends the read transaction that a SELECT
    // stopped on a row would keep open.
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
  // The length is passed in bytes, so the view needs no terminating zero.
  return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// What a failed call means for the file.
enum class Fault {
  Damage,   // the file is not a usable store: replace it
  Passing,  // a full disk, an I/O error, a lock: the write waits and is tried again
  Other,    // a mistake of ours: logged
};

Fault Classify(int rc) {
  // The low byte is the primary code; extended codes add detail above it. SQLITE_IOERR_FSYNC is
  // 1034, and 1034 & 0xff is 10, which is SQLITE_IOERR.
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    // A store that has become read-only cannot keep its promise to save, so it is replaced like a
    // damaged one. SQLite also reports a database file moved during use under this primary code.
    case SQLITE_READONLY:
      return Fault::Damage;
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_INTERRUPT:
      return Fault::Passing;
    default:
      return Fault::Other;
  }
}

// Content errors at the open mean the file is not a usable store; anything else (permissions,
// I/O, a full disk) may pass, so such a file is left where it is.
bool IsContentError(int rc) {
  // Wider than Classify's Damage: SQLITE_ERROR counts too, because that is what preparing a
  // statement against a prefs table with other columns returns.
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_SCHEMA ||
         primary == SQLITE_ERROR || primary == SQLITE_READONLY;
}

// While a store is opened: SQLite also reports some damage to the schema as out of memory, or as
// a string or blob too big (a cut file). Such a file is moved aside (it is kept) rather than
// leaving the game unable to save at every start.
bool IsOpenContentError(int rc) {
  const int primary = rc & 0xff;
  return IsContentError(rc) || primary == SQLITE_NOMEM || primary == SQLITE_TOOBIG;
}

std::string PathText(const std::filesystem::path& path) { return path.string(); }

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path result = path;
  // The += operator appends plain text, where / would start a new path component: "prefs.db" with
  // "-wal" becomes "prefs.db-wal", the name SQLite itself uses.
  result += std::string(suffix);
  return result;
}

std::uint32_t BigEndian32(const std::array<unsigned char, kHeaderSize>& bytes, std::size_t offset) {
  // Each byte is widened before the shift so that a high first byte cannot run into the sign bit
  // of an int. Bytes 00 00 01 02 give 258. The offset must be at most 96, since nothing checks it
  // here.
  return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
         (std::uint32_t{bytes[offset + 2]} << 8) | std::uint32_t{bytes[offset + 3]};
}

// The first bytes of a file, when it has that many.
std::optional<std::array<unsigned char, kHeaderSize>> ReadHead(const std::filesystem::path& path,
                                                               std::size_t count) {
  std::array<unsigned char, kHeaderSize> bytes{};
  std::ifstream in(path, std::ios::binary);
  // The read fails when the file is missing or ends before `count` bytes, so both cases come back
  // as nullopt. Bytes beyond `count` stay zero.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count))) {
    return std::nullopt;
  }
  return bytes;
}

std::uintmax_t SizeOf(const std::filesystem::path& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // An unreadable size counts as 0, which the callers treat like an empty file.
  return ec ? 0 : size;
}

// The numbers n of the copies "<name>.corrupt-<n>" (and their -wal files) beside `path`.
std::vector<int> CopyNumbers(const std::filesystem::path& path) {
  std::vector<int> numbers;
  const std::string prefix = path.filename().string() + ".corrupt-";
  std::error_code ec;
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    // Example for a store named prefs.db: "prefs.db.corrupt-12-wal" loses its prefix to become
    // "12-wal", then its suffix to become "12", and yields 12.
    if (!name.starts_with(prefix)) continue;
    name.erase(0, prefix.size());
    if (name.ends_with("-wal")) name.erase(name.size() - 4);
    // Nine digits at most keep std::stoi within an int: 999999999 is below 2147483647. Names with
    // anything but digits left are not ours and are skipped.
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        name.size() > 9) {
      continue;
    }
    const int n = std::stoi(name);
    // A copy and its -wal file share one number, which must count once or PruneCopies would keep
    // too few copies.
    if (std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
  }
  // PruneCopies deletes from the front and NextCopyNumber reads the back, so both depend on
  // ascending order.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

std::filesystem::path CopyPath(const std::filesystem::path& path, int n) {
  return WithSuffix(path, ".corrupt-" + std::to_string(n));
}

// Removes every copy but the newest `keep`.
void PruneCopies(const std::filesystem::path& path, int keep) {
  const std::vector<int> numbers = CopyNumbers(path);
  std::error_code ec;
  // Adding `keep` on the left avoids an unsigned wrap when there are fewer copies than that. With
  // copies 1 to 5 and keep = 3, i = 0 and 1 pass and copies 1 and 2 go; with two copies, 0 + 3 < 2
  // fails at once.
  for (std::size_t i = 0; i + static_cast<std::size_t>(keep) < numbers.size(); ++i) {
    std::filesystem::remove(CopyPath(path, numbers[i]), ec);
    std::filesystem::remove(WithSuffix(CopyPath(path, numbers[i]), "-wal"), ec);
  }
}

int NextCopyNumber(const std::filesystem::path& path) {
  const std::vector<int> numbers = CopyNumbers(path);
  // One above the highest number, never a gap: 2 and 5 give 6. A higher number therefore means a
  // newer copy, which is what pruning relies on.
  return numbers.empty() ? 1 : numbers.back() + 1;
}

// Makes an empty store (WAL journal, the prefs table, the marks) at `path` through a file beside
// it; empty on success, else the reason.
std::string CreateStore(const std::filesystem::path& path) {
  const std::filesystem::path fresh = WithSuffix(path, ".new");
  std::error_code ec;
  // Leftovers of an attempt that was cut short must go first, or O_EXCL below would refuse to
  // create the file.
  std::filesystem::remove(fresh, ec);
  std::filesystem::remove(WithSuffix(fresh, "-wal"), ec);
  std::filesystem::remove(WithSuffix(fresh, "-shm"), ec);
  // The file is created here to give it owner-only access from the start; SQLite is then opened
  // without its create flag and finds this empty file.
  const int fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  sqlite3* raw = nullptr;
  const int opened =
      sqlite3_open_v2(fresh.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  // SQLite can hand back a connection even when opening failed, so ownership is taken before the
  // result is looked at.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, &sqlite3_close);
  std::string error;
  if (opened != SQLITE_OK) {
    error = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(opened);
  } else {
    std::random_device device;
    // The mask clears the top bit, so the number is never negative in the signed 32-bit
    // user_version field.
    const auto storeId = static_cast<std::int32_t>(device() & 0x7fffffff);
    const std::string sql = fmt::format(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value); "
        "PRAGMA application_id = {}; PRAGMA user_version = {};",
        static_cast<std::int32_t>(kApplicationId), storeId);
    if (sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) error = sqlite3_errmsg(raw);
  }
  // Closing folds the WAL into the file and removes it: the file is whole on its own.
  db.reset();
  if (error.empty()) {
    std::filesystem::rename(fresh, path, ec);
    if (ec) error = ec.message();
  }
  if (!error.empty()) {
    // The reason is already held in `error`, so `ec` can be reused for the cleanup.
    std::filesystem::remove(fresh, ec);
    std::filesystem::remove(WithSuffix(fresh, "-wal"), ec);
    std::filesystem::remove(WithSuffix(fresh, "-shm"), ec);
    return error;
  }
  // The rename itself is made durable through the folder.
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return {};
}

}  // namespace

// What TryOpen tells its callers. An error without badContent leaves the file in place; with
// badContent, Open moves it aside, and readable says whether ReadRows can still use the open
// connection first.
struct SqlitePrefStore::OpenResult {
  std::string error;        // empty on success
  bool badContent = false;  // the file is no usable store: move it aside
  bool readable = false;    // ... but values may still be read from it (the database stays open)
};

void SqlitePrefStore::DbCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqlitePrefStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

// Only stores the path and the log; the file is first touched by TryOpen.
SqlitePrefStore::SqlitePrefStore(std::filesystem::path path, Log& log)
    : m_path(std::move(path)), m_log(log) {}

SqlitePrefStore::~SqlitePrefStore() {
  // Last chance for values that a passing failure held back. This must come before CloseDb,
  // because flushing needs the connection and its statements.
  if (!m_pending.empty()) {
    FlushPending();
    if (!m_pending.empty()) {
      m_log.Errorf("Preference store {}: {} values could not be written before the end", PathText(m_path),
                   m_pending.size());
    }
  }
  CloseDb();
}

void SqlitePrefStore::CloseDb() const {
  // The statements belong to the connection, so they are finalized before it is closed. The method
  // is const because even a read can end in Recover, which closes and reopens the store.
  m_upsert.reset();
  m_select.reset();
  m_delete.reset();
  m_deleteAll.reset();
  m_db.reset();
}

SqlitePrefStore::OpenResult SqlitePrefStore::TryOpen() const {
  CloseDb();
  const std::string file = PathText(m_path);
  const std::filesystem::path walPath = WithSuffix(m_path, "-wal");

  std::error_code ec;
  const bool existed = std::filesystem::exists(m_path, ec);
  const std::uintmax_t fileSize = existed ? SizeOf(m_path) : 0;
  const std::uintmax_t walSize = std::filesystem::exists(walPath, ec) ? SizeOf(walPath) : 0;
  std::optional<std::uint32_t> fileStoreId;
  // A file not in the WAL format (another program's, or damaged) is checked before the switch to
  // WAL, which writes its header: a damaged one is moved aside as it was.
  bool rollbackFile = false;
  if (const auto head = fileSize >= kHeaderSize ? ReadHead(m_path, kHeaderSize) : std::nullopt) {
    if (BigEndian32(*head, 68) == kApplicationId) fileStoreId = BigEndian32(*head, 60);
    rollbackFile = walSize == 0 && ((*head)[18] != 2 || (*head)[19] != 2);
  }

  // A new store is made whole beside its place and renamed into it, so that a file at the
  // store's path always is a store: an empty or half-made one there is damage, never a first
  // start that was cut short.
  if (!existed) {
    std::string error = CreateStore(m_path);
    if (!error.empty()) return {std::move(error)};
  }
  // Opened here rather than by SQLite to make an older file private; SQLite gives the -wal and
  // -shm files the mode of the database file.
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    // A store the game cannot write to is of no use to it, but what it holds can be carried over.
    const int error = errno;
    if (error == EACCES || error == EPERM || error == EROFS) return {"the file cannot be written", true};
    return {std::strerror(error)};
  }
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
    OpenResult result{sqlite3_errmsg(raw), IsOpenContentError(code)};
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

  // The statements the store keeps; a prefs table of another shape (another program's) cannot
  // take them.
  auto prepareStatements = [&]() -> std::optional<OpenResult> {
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
      OpenResult result{sqlite3_errmsg(raw), IsContentError(rc)};
      CloseDb();
      return result;
    }
    return std::nullopt;
  };

  // What makes the file no usable store: read-only, damaged, another program's tables.
  auto checkContent = [&]() -> std::optional<OpenResult> {
    std::string check;
    if ((rc = single("PRAGMA integrity_check(1)", &check)) != SQLITE_OK) {
      OpenResult result{sqlite3_errmsg(raw), IsOpenContentError(rc), true};
      if (!result.badContent) CloseDb();
      return result;
    }
    if (check != "ok") return OpenResult{"integrity check failed: " + check, true, true};
    // Known once the header has been read.
    if (sqlite3_db_readonly(raw, "main") == 1) {
      return OpenResult{"the file can only be read", true, true};
    }

    std::string entries;
    std::string hasPrefs;
    std::string pages;
    if ((rc = single("SELECT count(*) FROM sqlite_master", &entries)) != SQLITE_OK ||
        (rc = single("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                     &hasPrefs)) != SQLITE_OK) {
      return fail(rc);
    }
    if (entries != "0") {
      // SQLite's own reading of the schema decides, not what its rows say (a damaged row's type
      // is no text): the store's statements must prepare. Before the switch to WAL, which writes
      // the header: a file they do not fit goes aside as it was.
      if (auto bad = prepareStatements()) {
        if (hasPrefs == "0") return OpenResult{"it holds other tables than the game's", true};
        return bad;
      }
      // The statements also prepare over a prefs table with more columns than the store's three,
      // whose constraints can then refuse every write.
      std::string columns;
      if ((rc = single("SELECT count(*) FROM pragma_table_xinfo('prefs')", &columns)) != SQLITE_OK) {
        return fail(rc);
      }
      if (columns != "3") return OpenResult{"its prefs table has other columns than the game's", true};
    } else {
      // A file of one page is a store whose first open ended before its table was made; more
      // pages held a table once.
      if (single("PRAGMA page_count", &pages) == SQLITE_OK && pages != "0" && pages != "1") {
        m_log.Warnf("Preference store {} held no values ({} bytes, no table); a new store starts in it", file,
                    fileSize);
      } else if (existed) {
        m_log.Warnf("Preference store {} was an empty file ({} bytes); a new store starts in it", file,
                    fileSize);
      }
    }
    return std::nullopt;
  };
  if (rollbackFile) {
    if (auto bad = checkContent()) return *bad;
  }

  std::string mode;
  if ((rc = single("PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc);
  if (mode != "wal") m_log.Warnf("Preference store {}: journal mode is {}, not wal", file, mode);
  if ((rc = single("PRAGMA synchronous=FULL", nullptr)) != SQLITE_OK) return fail(rc);
  if ((rc = single("PRAGMA journal_size_limit=1048576", nullptr)) != SQLITE_OK) return fail(rc);

  // A -wal file found beside the store is replayed into it: one that is no WAL, or another
  // store's, would put foreign pages in. It is moved aside and the file read without it.
  if (walSize > 0) {
    std::string why;
    const auto walHead = ReadHead(walPath, 4);
    const std::uint32_t magic = walHead ? BigEndian32(*walHead, 0) : 0;
    if (walSize < kWalHeaderSize || (magic != 0x377f0682 && magic != 0x377f0683)) {
      why = "is no WAL file";
    } else if (fileStoreId) {
      std::string seen;
      if (single("PRAGMA user_version", &seen) == SQLITE_OK &&
          seen != std::to_string(static_cast<std::int32_t>(*fileStoreId))) {
        why = "belongs to another store";
      }
    }
    if (!why.empty()) {
      CloseDb();
      const std::filesystem::path aside = WithSuffix(CopyPath(m_path, NextCopyNumber(m_path)), "-wal");
      std::filesystem::rename(walPath, aside, ec);
      if (ec) return {fmt::format("its -wal file {} and cannot be moved aside: {}", why, ec.message())};
      std::filesystem::remove(WithSuffix(m_path, "-shm"), ec);
      PruneCopies(m_path, kKeptCopies);
      m_log.Errorf(
          "Preference store {}: the -wal file beside it ({} bytes) {}; moved it to {} and read the "
          "store without it",
          file, walSize, why, PathText(aside));
      return TryOpen();
    }
  }

  if (!rollbackFile) {
    if (auto bad = checkContent()) return *bad;
  }
  rc =
      single("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
             nullptr);
  if (rc != SQLITE_OK) return fail(rc);

  // Not yet prepared when the file held no prefs table.
  if (!m_upsert) {
    if (auto bad = prepareStatements()) return *bad;
  }

  std::string applicationId;
  if (single("PRAGMA application_id", &applicationId) == SQLITE_OK &&
      applicationId != std::to_string(static_cast<std::int32_t>(kApplicationId))) {
    // A failure here (a full disk) only leaves the store without its marks until a later open.
    std::random_device device;
    const auto storeId = static_cast<std::int32_t>(device() & 0x7fffffff);
    const std::string marks = fmt::format("PRAGMA application_id = {}; PRAGMA user_version = {}",
                                          static_cast<std::int32_t>(kApplicationId), storeId);
    sqlite3_exec(raw, marks.c_str(), nullptr, nullptr, nullptr);
  }
  if (m_pageLimit) {
    const std::string limit = fmt::format("PRAGMA max_page_count = {}", *m_pageLimit);
    sqlite3_exec(raw, limit.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  RememberFile();
  return {};
}

void SqlitePrefStore::RememberFile() const {
  struct stat info {};
  m_file.reset();
  // Device and inode identify the file itself rather than its name. If stat fails, m_file stays
  // empty and FileMoved answers false.
  if (::stat(m_path.c_str(), &info) == 0) m_file.emplace(info.st_dev, info.st_ino);
}

// Tells whether the path still leads to the file that was opened. An open connection goes on
// writing to a deleted or renamed file without an error, and those values would be gone at the
// next start.
bool SqlitePrefStore::FileMoved() const {
  if (!m_file || !m_db) return false;
  struct stat info {};
  // Just a missing file counts as moved; other stat errors say nothing about which file is there.
  if (::stat(m_path.c_str(), &info) != 0) return errno == ENOENT;
  return std::make_pair(static_cast<std::uintmax_t>(info.st_dev), static_cast<std::uintmax_t>(info.st_ino)) !=
         *m_file;
}

SqlitePrefStore::Rows SqlitePrefStore::ReadRows() const { return ScanRows(m_db.get()); }

SqlitePrefStore::Rows SqlitePrefStore::ReadOnlyRows() const {
  // With its WAL if it can be read, else the file alone (the state of the last clean quit).
  for (const std::string& uri : {"file:" + PathText(m_path), "file:" + PathText(m_path) + "?immutable=1"}) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // Takes ownership before the check, so a failed open is closed too when the loop continues.
    Db db(raw);
    if (rc != SQLITE_OK) continue;
    Rows rows = ScanRows(raw);
    // Opening alone hardly touches the file, so trouble can first show as an empty scan; that also
    // leads on to the second way.
    if (!rows.empty()) return rows;
  }
  return {};
}

SqlitePrefStore::Row SqlitePrefStore::RowAt(sqlite3_stmt* stmt, int kindColumn) {
  const int valueColumn = kindColumn + 1;
  Row row;
  row.kind = sqlite3_column_int(stmt, kindColumn);
  switch (sqlite3_column_type(stmt, valueColumn)) {
    case SQLITE_INTEGER:
      row.value = std::int64_t{sqlite3_column_int64(stmt, valueColumn)};
      break;
    case SQLITE_FLOAT:
      row.value = sqlite3_column_double(stmt, valueColumn);
      break;
    case SQLITE_NULL:
      // SetFloat stores a NaN as NULL.
      if (row.kind == kKindFloat) {
        row.value = std::numeric_limits<double>::quiet_NaN();
      } else {
        row.value = std::string();
      }
      break;
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, valueColumn));
      row.value = std::string(text != nullptr ? text : "",
                              static_cast<std::size_t>(sqlite3_column_bytes(stmt, valueColumn)));
    }
  }
  return row;
}

SqlitePrefStore::Rows SqlitePrefStore::ScanRows(sqlite3* db) {
  Rows rows;
  if (db == nullptr) return rows;
  // A damaged page stops a scan: the rows before it come forwards, the rows after it backwards.
  for (const char* sql : {"SELECT key, kind, value FROM prefs ORDER BY rowid",
                          "SELECT key, kind, value FROM prefs ORDER BY rowid DESC"}) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) break;
    Stmt stmt(raw);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
      const auto* key = sqlite3_column_text(raw, 0);
      if (key == nullptr) continue;
      rows.emplace(reinterpret_cast<const char*>(key), RowAt(raw, 1));
    }
    if (rc == SQLITE_DONE) break;
  }
  return rows;
}

// Frees the store's path by renaming the file to its next copy name. The connection has to be
// closed first. `error` is filled when that rename fails, and then nothing has been moved.
std::optional<std::filesystem::path> SqlitePrefStore::MoveAside(std::string& error) const {
  std::error_code ec;
  const std::filesystem::path aside = CopyPath(m_path, NextCopyNumber(m_path));
  std::filesystem::rename(m_path, aside, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  // The old WAL belongs to the old file: left in place it would be replayed into the new one.
  const std::filesystem::path wal = WithSuffix(m_path, "-wal");
  // The WAL gets the same number as its database, for example "prefs.db.corrupt-4-wal" beside
  // "prefs.db.corrupt-4", so SQLite still finds the two as a pair.
  if (std::filesystem::exists(wal, ec)) std::filesystem::rename(wal, WithSuffix(aside, "-wal"), ec);
  std::filesystem::remove(WithSuffix(m_path, "-shm"), ec);
  // Pruned after the move, so that the copy just made counts among those kept.
  PruneCopies(m_path, kKeptCopies);
  return aside;
}

// Writes one row, or deletes the key when `row` is empty. Success is SQLITE_DONE, not SQLITE_OK,
// and callers must compare with that. Deleting a key that does not exist also succeeds.
int SqlitePrefStore::Put(std::string_view key, const std::optional<Row>& row) const {
  if (!row) {
    StatementReset reset(m_delete.get());
    const int rc = BindText(m_delete.get(), 1, key);
    return rc != SQLITE_OK ? rc : sqlite3_step(m_delete.get());
  }
  // Declared before the bindings so that it resets the statement after the step, while the bound
  // key and text are still alive.
  StatementReset reset(m_upsert.get());
  sqlite3_stmt* stmt = m_upsert.get();
  int rc = BindText(stmt, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, row->kind);
  if (rc == SQLITE_OK) {
    if (const auto* integer = std::get_if<std::int64_t>(&row->value)) {
      rc = sqlite3_bind_int64(stmt, 3, *integer);
    } else if (const auto* real = std::get_if<double>(&row->value)) {
      // SQLite stores a NaN as NULL; a float read back from NULL is a NaN.
      rc = sqlite3_bind_double(stmt, 3, *real);
    } else {
      rc = BindText(stmt, 3, std::get<std::string>(row->value));
    }
  }
  return rc != SQLITE_OK ? rc : sqlite3_step(stmt);
}

bool SqlitePrefStore::WriteRows(const Rows& rows) const {
  // IMMEDIATE takes the write lock at once, so a busy database is noticed here and not halfway
  // through the rows.
  if (sqlite3_exec(m_db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  for (const auto& [key, row] : rows) {
    if (Put(key, row) != SQLITE_DONE) {
      sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  if (sqlite3_exec(m_db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  // A failed COMMIT can leave the transaction open, and the next BEGIN on this connection would
  // then fail.
  sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

// Opens or creates the store, replacing a file that is no usable one. It returns nullptr when
// there is neither a working store nor a single value to carry over; with values but no usable
// file, the returned store runs from memory.
std::unique_ptr<SqlitePrefStore> SqlitePrefStore::Open(const std::filesystem::path& path, Log& log) {
  std::error_code ec;
  // A failure here is not reported on its own; it shows when TryOpen cannot create or open the
  // file.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);

  std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(path, log));
  OpenResult result = store->TryOpen();
  if (result.error.empty()) return store;
  const std::string file = PathText(path);
  const bool isFile = std::filesystem::is_regular_file(path, ec);
  // Something that is not a regular file, such as a folder at that path, is never moved aside.
  if (!result.badContent || !isFile) {
    store->CloseDb();
    // The folder may forbid the files SQLite needs beside the store: its values can still be
    // read and played with, only not saved.
    Rows rows = isFile ? store->ReadOnlyRows() : Rows();
    if (!rows.empty()) {
      store->FallBackToMemory(rows, result.error);
      return store;
    }
    log.Errorf("Preference store {} cannot be opened: {}", file, result.error);
    return nullptr;
  }

  const std::string why = result.error;
  // Has to happen before CloseDb, because ReadRows uses the connection TryOpen left open.
  Rows rows = result.readable ? store->ReadRows() : Rows();
  store->CloseDb();
  // Second try with fresh read-only connections, made while the file is still at its own path.
  if (rows.empty()) rows = store->ReadOnlyRows();
  std::string error;
  const auto aside = store->MoveAside(error);
  if (!aside) {
    if (!rows.empty()) {
      store->FallBackToMemory(rows, fmt::format("{}; it cannot be moved aside: {}", why, error));
      return store;
    }
    log.Errorf("Preference store {} is damaged ({}) and cannot be moved aside: {}", file, why, error);
    return nullptr;
  }
  // The path is free now, so this pass takes the branch that creates a new store.
  result = store->TryOpen();
  if (!result.error.empty()) {
    store->CloseDb();
    if (!rows.empty()) {
      store->FallBackToMemory(rows, fmt::format("{}; moved it to {}, but a new store cannot be created: {}",
                                                why, PathText(*aside), result.error));
      return store;
    }
    log.Errorf("Preference store {} is damaged ({}); moved it to {}, but a new store cannot be created: {}",
               file, why, PathText(*aside), result.error);
    return nullptr;
  }
  // WriteRows is all or nothing. If it fails, the new store is still a working one and is returned
  // without the old values.
  if (!rows.empty() && !store->WriteRows(rows)) {
    log.Errorf(
        "Preference store {} is damaged ({}); moved it to {} and started an empty store: the {} values that "
        "could be read cannot be written",
        file, why, PathText(*aside), rows.size());
    return store;
  }
  log.Errorf(
      "Preference store {} is damaged ({}); moved it to {} and started a new store with the {} values that "
      "could still be read",
      file, why, PathText(*aside), rows.size());
  return store;
}

std::unique_ptr<PrefStore> SqlitePrefStore::OpenOrMemory(const std::filesystem::path& path, Log& log) {
  if (auto store = Open(path, log)) return store;
  log.Error("Preferences are kept in memory for this run and will not be saved");
  return std::make_unique<MemoryPrefStore>(MemoryPrefStore::Role::StandsIn);
}

// Switches the object to memory for good: no method sets m_memory back, and the other methods test
// it before they use the database.
void SqlitePrefStore::FallBackToMemory(const Rows& rows, std::string_view why) const {
  m_kept.clear();
  CloseDb();
  m_memory = std::make_unique<MemoryPrefStore>(MemoryPrefStore::Role::StandsIn);
  for (const auto& [key, row] : rows) {
    if (const auto* integer = std::get_if<std::int64_t>(&row.value)) {
      // An integer that is too wide or has another kind becomes text: 3000000000 is kept as
      // "3000000000". GetInt then finds nothing, as it would have in the file, while GetRaw still
      // shows a value.
      if (row.kind == kKindInt && *integer >= std::numeric_limits<std::int32_t>::min() &&
          *integer <= std::numeric_limits<std::int32_t>::max()) {
        m_memory->SetInt(key, static_cast<std::int32_t>(*integer));
      } else {
        m_memory->SetString(key, std::to_string(*integer));
      }
    } else if (const auto* real = std::get_if<double>(&row.value)) {
      m_memory->SetFloat(key, static_cast<float>(*real));
    } else {
      m_memory->SetString(key, std::get<std::string>(row.value));
    }
  }
  // Recover has already merged the waiting writes into `rows`, so nothing is lost by dropping
  // them.
  m_pending.clear();
  m_log.Errorf(
      "Preference store {} cannot be used ({}): its {} values are kept in memory for this run and "
      "nothing will be saved",
      PathText(m_path), why, rows.size());
}

// Replaces the store during play. It reads what it can, lays the waiting writes on top, moves the
// file aside, opens a new one and fills it; a failure on the way ends in FallBackToMemory with the
// same rows. Callers must check m_memory afterwards, since either result is possible.
void SqlitePrefStore::Recover(std::string_view why) const {
  if (m_recovering || m_memory) return;
  m_recovering = true;
  // The new store holds what could be read; nothing kept from the old file is trusted.
  m_kept.clear();
  // Read before the connection closes. If the file was deleted, this still works, because the open
  // connection holds on to the old file.
  Rows rows = ReadRows();
  // Waiting writes are newer than anything in the file.
  for (const auto& [key, row] : m_pending) {
    if (row) {
      rows.insert_or_assign(key, *row);
    } else {
      // An empty entry is a deletion that waits, so the old value must not come back with the
      // salvaged rows.
      rows.erase(key);
    }
  }
  // The damaged file goes aside as it was found.
  if (m_db) sqlite3_db_config(m_db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  CloseDb();
  std::string error;
  std::error_code ec;
  // A file removed behind the store's back leaves nothing to move.
  const bool present = std::filesystem::exists(m_path, ec);
  const auto aside = present ? MoveAside(error) : std::optional<std::filesystem::path>();
  const std::string movedTo = aside ? "moved it to " + PathText(*aside) : "nothing was left to move aside";
  if (present && !aside) {
    FallBackToMemory(rows, fmt::format("{}; the file cannot be moved aside: {}", why, error));
  } else if (const OpenResult opened = TryOpen(); !opened.error.empty()) {
    FallBackToMemory(
        rows, fmt::format("{}; {}, but a new store cannot be created: {}", why, movedTo, opened.error));
  } else if (!WriteRows(rows)) {
    FallBackToMemory(rows, fmt::format("{}; {}, but the values cannot be written into a new store: {}", why,
                                       movedTo, sqlite3_errmsg(m_db.get())));
  } else {
    // Cleared after the commit, since until then m_pending still holds values that no file has.
    m_pending.clear();
    // Set on this path alone; after a fall back to memory, Saves() tells the owner instead.
    m_replaced = true;
    m_log.Errorf(
        "Preference store {} was damaged during play ({}); {} and started a new store with the {} values "
        "that could still be read",
        PathText(m_path), why, movedTo, rows.size());
  }
  m_recovering = false;
}

// Decides what a failed write leads to. Waits means the caller must queue its values, Replaced
// means it should try again on the new store or in memory, and Logged means the write is given up.
SqlitePrefStore::Outcome SqlitePrefStore::HandleWriteFailure(int rc, std::string_view what) const {
  // Taken first, because Recover closes the connection that holds this message.
  const std::string message = m_db ? sqlite3_errmsg(m_db.get()) : sqlite3_errstr(rc);
  switch (Classify(rc)) {
    case Fault::Damage:
      Recover(fmt::format("{} while writing \"{}\"", message, what));
      return Outcome::Replaced;
    case Fault::Passing:
      // Logged once per outage: the flag is cleared when FlushPending gets the values through, so
      // a disk that stays full does not fill the log.
      if (!m_warnedWaiting) {
        m_log.Errorf(
            "Preference store {}: writing \"{}\" failed ({}); the values wait and are written again at "
            "the next save",
            PathText(m_path), what, message);
        m_warnedWaiting = true;
      }
      return Outcome::Waits;
    case Fault::Other:
      break;
  }
  LogFailure("writing", what, rc);
  return Outcome::Logged;
}

// Writes the queue in one transaction. Write and SetInts call it first, so older values land
// before newer ones and a replaced file is noticed even when nothing waits.
void SqlitePrefStore::FlushPending() const {
  if (m_recovering || m_memory || !m_db) return;
  if (FileMoved()) Recover("the file was replaced or removed while the game ran");
  // Checked again because Recover may have emptied the queue into the new store or switched to
  // memory.
  if (m_pending.empty() || m_memory || !m_db) return;
  // In one transaction, so that writes made together (SetInts) arrive together.
  int rc = sqlite3_exec(m_db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  std::string failed = "the waiting values";
  if (rc == SQLITE_OK) {
    for (const auto& [key, row] : m_pending) {
      if ((rc = Put(key, row)) != SQLITE_DONE) {
        failed = key;
        break;
      }
      // Put reports SQLITE_DONE; resetting to SQLITE_OK lets the COMMIT below run when the loop
      // ends without a failure.
      rc = SQLITE_OK;
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(m_db.get(), "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    m_log.Infof("Preference store {}: the {} values that waited are written", PathText(m_path),
                m_pending.size());
    m_pending.clear();
    m_warnedWaiting = false;
    return;
  }
  // If BEGIN itself failed there is no transaction to undo, and the error from this call is
  // ignored.
  if (m_db) sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  // Waits keeps the queue for the next try, and Recover has already dealt with it for Replaced.
  // After any other error the values are dropped, or they would block all later writes behind
  // them.
  if (HandleWriteFailure(rc, failed) == Outcome::Logged) m_pending.clear();
}

// The common path of single-key writes and deletions; an empty row deletes the key.
void SqlitePrefStore::Write(std::string_view key, std::optional<Row> row) {
  auto toMemory = [&] {
    if (!row) {
      m_memory->DeleteKey(key);
    } else if (const auto* integer = std::get_if<std::int64_t>(&row->value)) {
      // The cast loses nothing, since integers reach Write through SetInt and began as 32-bit
      // values.
      m_memory->SetInt(key, static_cast<std::int32_t>(*integer));
    } else if (const auto* real = std::get_if<double>(&row->value)) {
      m_memory->SetFloat(key, static_cast<float>(*real));
    } else {
      m_memory->SetString(key, std::get<std::string>(row->value));
    }
  };
  FlushPending();
  // Dropped before the attempt, so that a failed write cannot leave the cache serving the old
  // value.
  if (const auto kept = m_kept.find(key); kept != m_kept.end()) m_kept.erase(kept);
  // The second round is reached just after Replaced. The memory and queue tests are repeated in
  // it, because Recover may have changed both.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (m_memory) return toMemory();
    if (!m_pending.empty()) {
      // Still waiting: this one waits behind them, so the order of writes holds.
      m_pending.insert_or_assign(std::string(key), std::move(row));
      return;
    }
    const int rc = Put(key, row);
    if (rc == SQLITE_DONE) return Keep(key, row);
    switch (HandleWriteFailure(rc, key)) {
      case Outcome::Waits:
        m_pending.insert_or_assign(std::string(key), std::move(row));
        return;
      case Outcome::Replaced:
        continue;  // once more, on the new store or in memory
      default:
        return;
    }
  }
}

void SqlitePrefStore::LogFailure(std::string_view what, std::string_view key, int rc) const {
  m_log.Errorf("Preference store: {} \"{}\" failed: {}", what, key,
               m_db ? sqlite3_errmsg(m_db.get()) : sqlite3_errstr(rc));
}

void SqlitePrefStore::SetInt(std::string_view key, std::int32_t value) {
  Write(key, Row{kKindInt, std::int64_t{value}});
}

void SqlitePrefStore::SetFloat(std::string_view key, float value) {
  // Widening a float to double is exact, so GetFloat narrows it back to the same value.
  Write(key, Row{kKindFloat, static_cast<double>(value)});
}

void SqlitePrefStore::SetString(std::string_view key, std::string_view value) {
  Write(key, Row{kKindString, std::string(value)});
}

// Same path as Write, but for several keys in one transaction. When a key appears twice, the later
// value wins in the table, the cache and the queue alike.
void SqlitePrefStore::SetInts(std::span<const IntWrite> writes) {
  FlushPending();
  for (const IntWrite& write : writes) {
    if (const auto kept = m_kept.find(write.key); kept != m_kept.end()) m_kept.erase(kept);
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (m_memory) return m_memory->SetInts(writes);
    // Older writes still wait, so these join the queue below instead of overtaking them.
    if (!m_pending.empty()) break;
    int rc = sqlite3_exec(m_db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::string_view failed = "several keys";
    if (rc == SQLITE_OK) {
      for (const IntWrite& write : writes) {
        if ((rc = Put(write.key, Row{kKindInt, std::int64_t{write.value}})) != SQLITE_DONE) {
          failed = write.key;
          break;
        }
        rc = SQLITE_OK;
      }
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(m_db.get(), "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      // Cached after the commit, so values that were rolled back never show up in a read.
      for (const IntWrite& write : writes) Keep(write.key, Row{kKindInt, std::int64_t{write.value}});
      return;
    }
    sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    const Outcome outcome = HandleWriteFailure(rc, failed);
    // Replaced tries the whole group again, Logged gives it up, and Waits leaves the loop to queue
    // it.
    if (outcome == Outcome::Replaced) continue;
    if (outcome == Outcome::Logged) return;
    break;
  }
  // They wait together and are written together by FlushPending.
  for (const IntWrite& write : writes) {
    m_pending.insert_or_assign(std::string(write.key), Row{kKindInt, std::int64_t{write.value}});
  }
}

// Remembers the outcome of a write or read. An empty row is cached too, so asking again for a
// missing key does not query the file.
void SqlitePrefStore::Keep(std::string_view key, const std::optional<Row>& row) const {
  const auto* text = row ? std::get_if<std::string>(&row->value) : nullptr;
  const bool keep = text == nullptr || text->size() <= kMaxCachedBytes;
  const auto kept = m_kept.find(key);
  if (kept == m_kept.end()) {
    if (keep) m_kept.emplace(std::string(key), row);
  } else if (keep) {
    kept->second = row;
  } else {
    // Text above the size limit is not cached, and the earlier entry has to go or it would hide
    // the new value.
    m_kept.erase(kept);
  }
}

// Leaves the statement on its row for the caller to read. The caller must hold a StatementReset
// until it has copied the columns.
int SqlitePrefStore::Select(std::string_view key) const {
  const int bound = BindText(m_select.get(), 1, key);
  return bound != SQLITE_OK ? bound : sqlite3_step(m_select.get());
}

std::optional<SqlitePrefStore::Row> SqlitePrefStore::Read(std::string_view key) const {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (m_memory) {
      auto raw = m_memory->GetRaw(key);
      if (!raw) return std::nullopt;
      const int kind = std::holds_alternative<std::int64_t>(*raw) ? kKindInt
                       : std::holds_alternative<double>(*raw)     ? kKindFloat
                                                                  : kKindString;
      return Row{kind, std::move(*raw)};
    }
    if (const auto waiting = m_pending.find(key); waiting != m_pending.end()) return waiting->second;
    if (const auto kept = m_kept.find(key); kept != m_kept.end()) return kept->second;
    if (!m_db) return std::nullopt;
    int rc = SQLITE_OK;
    {
      StatementReset reset(m_select.get());
      rc = Select(key);
      sqlite3_stmt* stmt = m_select.get();
      if (rc == SQLITE_DONE) {
        Keep(key, std::nullopt);
        return std::nullopt;
      }
      if (rc == SQLITE_ROW) {
        Row row = RowAt(stmt, 0);
        Keep(key, row);
        return row;
      }
    }
    if (Classify(rc) != Fault::Damage) {
      LogFailure("reading", key, rc);
      return std::nullopt;
    }
    Recover(fmt::format("{} while reading \"{}\"", sqlite3_errmsg(m_db.get()), key));
  }
  return std::nullopt;
}

std::optional<std::int32_t> SqlitePrefStore::GetInt(std::string_view key) const {
  const auto row = Read(key);
  if (!row || row->kind != kKindInt) return std::nullopt;
  // A text or a wider integer under an int key is not one the game wrote.
  const auto* value = std::get_if<std::int64_t>(&row->value);
  // 2147483647 still fits, while 2147483648 counts as absent instead of wrapping to a negative
  // number.
  if (value == nullptr || *value < std::numeric_limits<std::int32_t>::min() ||
      *value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*value);
}

std::optional<float> SqlitePrefStore::GetFloat(std::string_view key) const {
  const auto row = Read(key);
  if (!row || row->kind != kKindFloat) return std::nullopt;
  if (const auto* real = std::get_if<double>(&row->value)) return static_cast<float>(*real);
  // A whole number stored under the float kind is accepted, so an integer 3 reads as 3.0.
  if (const auto* integer = std::get_if<std::int64_t>(&row->value)) return static_cast<float>(*integer);
  // What remains is text under the float kind, which gives NaN and not an absent value.
  return std::numeric_limits<float>::quiet_NaN();
}

std::optional<std::string> SqlitePrefStore::GetString(std::string_view key) const {
  const auto row = Read(key);
  if (!row || row->kind != kKindString) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&row->value)) return *text;
  // A number stored under the string kind is turned into text: 42 gives "42", and below 1.5 gives
  // "1.5".
  if (const auto* integer = std::get_if<std::int64_t>(&row->value)) return std::to_string(*integer);
  return fmt::format("{}", std::get<double>(row->value));
}

// Replaces the default, which goes through the typed getters and would hide integers beyond 32
// bits and values that do not fit their kind.
std::optional<PrefStore::RawValue> SqlitePrefStore::GetRaw(std::string_view key) const {
  auto row = Read(key);
  if (!row) return std::nullopt;
  return std::move(row->value);
}

// True for any kind, including a value the typed getters reject. It goes through Read, so it also
// fills the cache and can trigger a recovery.
bool SqlitePrefStore::HasKey(std::string_view key) const { return Read(key).has_value(); }

void SqlitePrefStore::DeleteKey(std::string_view key) { Write(key, std::nullopt); }

void SqlitePrefStore::DeleteAll() {
  // Waiting writes are older than this deletion; left in the queue, a later flush would bring them
  // back.
  m_pending.clear();
  m_kept.clear();
  if (m_memory) return m_memory->DeleteAll();
  int rc = SQLITE_OK;
  {
    // Scoped so that the statement is reset before HandleWriteFailure, which may finalize it
    // through Recover.
    StatementReset reset(m_deleteAll.get());
    rc = sqlite3_step(m_deleteAll.get());
  }
  // Recover filled the new store or the memory with the values it salvaged, so the deletion has to
  // be carried out again there.
  if (rc != SQLITE_DONE && HandleWriteFailure(rc, "all keys") == Outcome::Replaced) {
    if (m_memory) {
      m_memory->DeleteAll();
    } else {
      sqlite3_exec(m_db.get(), "DELETE FROM prefs", nullptr, nullptr, nullptr);
    }
  }
}

void SqlitePrefStore::Flush() { FlushPending(); }

bool SqlitePrefStore::Saves() const { return m_memory == nullptr; }

// Returns the flag and clears it in one step, so each recovery is reported once.
bool SqlitePrefStore::TakeReplaced() { return std::exchange(m_replaced, false); }

void SqlitePrefStore::LimitPages(std::int64_t pages) {
  // Remembered so that TryOpen can apply it to later connections. A write beyond the limit fails
  // with SQLITE_FULL, which Classify treats as passing, so the value waits.
  m_pageLimit = pages;
  if (!m_db) return;
  const std::string limit = fmt::format("PRAGMA max_page_count = {}", pages);
  sqlite3_exec(m_db.get(), limit.c_str(), nullptr, nullptr, nullptr);
}

std::optional<std::vector<SqlitePrefStore::Entry>> SqlitePrefStore::ReadFile(
    const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "there is no saved game";
    return std::nullopt;
  }
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) {
    error = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    return std::nullopt;
  }
  sqlite3_busy_timeout(raw, 2000);
  auto single = [&](const char* sql, std::string& first) {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr);
    if (code != SQLITE_OK) return code;
    Stmt owner(stmt);
    code = sqlite3_step(stmt);
    if (code == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(stmt, 0);
      first = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    while (code == SQLITE_ROW) code = sqlite3_step(stmt);
    return code == SQLITE_DONE ? SQLITE_OK : code;
  };
  // The check and the scan see one state of the file, whatever a running game writes meanwhile.
  if (sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(raw);
    return std::nullopt;
  }
  std::string check;
  std::string hasPrefs;
  if (single("PRAGMA integrity_check(1)", check) != SQLITE_OK ||
      single("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", hasPrefs) !=
          SQLITE_OK) {
    error = sqlite3_errmsg(raw);
    return std::nullopt;
  }
  if (check != "ok") {
    error = "it is damaged (" + check + ")";
    return std::nullopt;
  }
  if (hasPrefs != "1") {
    error = "it holds no values of the game";
    return std::nullopt;
  }
  std::vector<Entry> entries;
  for (auto& [key, row] : ScanRows(raw)) entries.emplace_back(key, std::move(row.value));
  sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  return entries;
}

std::string SqlitePrefStore::WriteNewFile(const std::filesystem::path& path, std::span<const Entry> entries) {
  std::string error = CreateStore(path);
  if (!error.empty()) return error;
  {
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    Db db(raw);
    sqlite3_stmt* insert = nullptr;
    if (opened != SQLITE_OK) {
      error = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(opened);
    } else if (sqlite3_exec(raw, "PRAGMA synchronous=FULL; BEGIN IMMEDIATE", nullptr, nullptr, nullptr) !=
                   SQLITE_OK ||
               sqlite3_prepare_v2(raw, "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1,
                                  &insert, nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(raw);
    }
    Stmt stmt(insert);
    for (const auto& [key, value] : entries) {
      if (!error.empty()) break;
      StatementReset reset(insert);
      int rc = BindText(insert, 1, key);
      if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(insert, 2, kKindInt);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(insert, 3, *integer);
      } else if (const auto* real = std::get_if<double>(&value)) {
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(insert, 2, kKindFloat);
        if (rc == SQLITE_OK) rc = sqlite3_bind_double(insert, 3, *real);
      } else {
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(insert, 2, kKindString);
        if (rc == SQLITE_OK) rc = BindText(insert, 3, std::get<std::string>(value));
      }
      if (rc == SQLITE_OK) rc = sqlite3_step(insert);
      if (rc != SQLITE_DONE) error = fmt::format("\"{}\": {}", key, sqlite3_errmsg(raw));
    }
    stmt.reset();
    if (error.empty() && sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(raw);
    }
    // Closing folds the WAL into the file and removes it.
  }
  std::error_code ec;
  if (error.empty() && std::filesystem::exists(WithSuffix(path, "-wal"), ec)) error = FoldWal(path);
  if (!error.empty()) {
    std::filesystem::remove(path, ec);
    std::filesystem::remove(WithSuffix(path, "-wal"), ec);
  }
  std::filesystem::remove(WithSuffix(path, "-shm"), ec);
  return error;
}

std::string SqlitePrefStore::FoldWal(const std::filesystem::path& path) {
  sqlite3* raw = nullptr;
  const int opened =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  Db db(raw);
  if (opened != SQLITE_OK) return raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(opened);
  sqlite3_busy_timeout(raw, 2000);
  int busy = 0;
  int frames = 0;
  int folded = 0;
  if (sqlite3_wal_checkpoint_v2(raw, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &frames, &folded) != SQLITE_OK) {
    return sqlite3_errmsg(raw);
  }
  if (frames > 0 && folded < frames) busy = 1;
  db.reset();
  std::error_code ec;
  if (busy != 0) return "another program holds the store";
  if (std::filesystem::exists(WithSuffix(path, "-wal"), ec) && SizeOf(WithSuffix(path, "-wal")) > 0) {
    return "its -wal file is still there";
  }
  return {};
}

}  // namespace engine
