/*
 * Moves a saved game between the SQLite store in a data folder and a single save file. An export
 * reads the store, formats its values as text and writes that beside the target before renaming
 * it. An import parses the file, runs its values through a throwaway game scene, takes the
 * folder's exclusive lock, writes and re-reads a fresh store, keeps the old one under a dated name
 * and renames the fresh one into place. The checks of the file come before anything in the folder
 * is touched, and pruning older copies comes after the swap.
 */
#include "content/SaveTransfer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "core/DataManager.h"
#include "core/GameContext.h"
#include "core/GameManager.h"
#include "core/RecordStore.h"
#include "core/Settings.h"
#include "core/VortanyGameData.h"
#include "economy/EconomyManager.h"
#include "economy/GemManager.h"
#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/scene/Scene.h"
#include "field/WallManager.h"
#include "levelmode/LevelManager.h"
#include "screens/GiftCanvas.h"
#include "services/RateManager.h"
#include "services/StatsManager.h"

namespace brikora {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStoreName = "prefs.db";

// Appends to the file name itself, with no separator: "prefs.db" and "-wal" give "prefs.db-wal",
// the name SQLite uses for that companion.
fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += std::string(suffix);
  return result;
}

int OpenLockFile(const std::string& dataDir) {
  const std::string path = (fs::path(dataDir) / DataDirLock::kFileName).string();
  // A flock belongs to the open file, so a child process that inherited the descriptor would keep
  // the folder locked after the game closed it; O_CLOEXEC prevents that. The lock file is left in
  // place after use: if it were deleted, two processes could each lock a different file of the
  // same name.
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// A rename is lasting only once the folder that holds the name is synced too. This is best effort,
// and a failure is not reported.
void SyncFolder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes `bytes` to a new file beside `path` and renames it there; empty on success, else why.
std::string WriteWhole(const fs::path& path, std::string_view bytes) {
  std::random_device device;
  // The temporary file lies in the target's own folder because a rename cannot cross file systems.
  // O_EXCL makes a name that is already taken an error instead of overwriting that file.
  const fs::path temp = WithSuffix(path, fmt::format(".tmp-{:08x}", device()));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::strerror(errno);
  std::string error;
  // A write may take only part of the bytes, so each round goes on from `done`; an interrupted
  // call is simply repeated. Empty `bytes` skip the loop and still give an empty file.
  for (std::size_t done = 0; done < bytes.size() && error.empty();) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error = std::strerror(errno);
    } else {
      done += static_cast<std::size_t>(wrote);
    }
  }
  // The data has to reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file. The first error is the one kept, and any error up to here prevents the
  // rename.
  if (error.empty() && ::fsync(fd) != 0) error = std::strerror(errno);
  if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
  std::error_code ec;
  if (error.empty()) {
    fs::rename(temp, path, ec);
    if (ec) error = ec.message();
  }
  if (!error.empty()) {
    fs::remove(temp, ec);
    return error;
  }
  // A bare name such as "save.txt" has no parent path, so the current folder is synced.
  SyncFolder(path.has_parent_path() ? path.parent_path() : fs::path("."));
  return {};
}

// The bytes of a file no larger than a save can be; else nothing, with `error` saying why.
std::optional<std::string> ReadBounded(const std::string& file, std::string& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = fmt::format("it cannot be read ({})", std::strerror(errno));
    return std::nullopt;
  }
  struct stat info {};
  // The checks look at the opened descriptor, not the name, so they hold for the very file that is
  // read even if the name is given to another one meanwhile.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = "it is not a file";
    return std::nullopt;
  }
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxSaveFileBytes) {
    ::close(fd);
    error = fmt::format("it is larger than a save can be ({} bytes, at most {})", info.st_size,
                        kMaxSaveFileBytes);
    return std::nullopt;
  }
  // The size was checked before this allocation, and no more than that size is read, so a file
  // that grows meanwhile cannot exceed the limit.
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = fmt::format("it cannot be read ({})", std::strerror(errno));
      ::close(fd);
      return std::nullopt;
    }
    // The file became shorter since fstat; the resize below cuts the buffer to what was really
    // read.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

// "prefs.db.before-import-20270104T081500Z", with "-2", "-3" ... when that name is taken.
fs::path CopyName(const fs::path& store) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const fs::path base = WithSuffix(store, std::string(".before-import-") + stamp);
  fs::path name = base;
  std::error_code ec;
  // The "-wal" name is tested too, because SQLite would take a leftover file of that name as part
  // of the new copy. Each try starts from `base`, so a third import within one second gets "-3",
  // not "-2-3".
  for (int n = 2; fs::exists(name, ec) || fs::exists(WithSuffix(name, "-wal"), ec); ++n) {
    name = WithSuffix(base, fmt::format("-{}", n));
  }
  return name;
}

// A kept store's name, as CopyName makes it: "<store>.before-import-" + a UTC stamp
// (YYYYMMDDTHHMMSSZ), "-N" when the stamp's name was taken, "-wal" or "-shm" for the store's
// companions. Any other name is no copy of ours.
struct KeptCopyName {
  std::string base;  // the copy's own name, without a companion's ending
  // Fixed width, largest unit first, so comparing stamps as text compares them by time.
  std::string stamp;
  // A name without a number counts as 1, since CopyName starts numbering at 2.
  unsigned long long number = 1;
};

std::optional<KeptCopyName> ParseCopyName(std::string_view store, std::string_view name) {
  const std::string prefix = std::string(store) + ".before-import-";
  if (!name.starts_with(prefix)) return std::nullopt;
  std::string_view base = name;
  // Taking off a companion's ending makes `base` differ from the full name, which is how
  // PruneKeptCopies tells a companion from a copy.
  for (std::string_view companion : {"-wal", "-shm"}) {
    if (base.ends_with(companion)) {
      base.remove_suffix(companion.size());
      break;
    }
  }
  std::string_view rest = base.substr(prefix.size());
  constexpr std::string_view kStampShape = "00000000T000000Z";
  if (rest.size() < kStampShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kStampShape.size(); ++i) {
    const bool digit = rest[i] >= '0' && rest[i] <= '9';
    // A '0' in the shape stands for any digit, other characters must match exactly. Only the form
    // is checked: a month of 99 would pass.
    if (kStampShape[i] == '0' ? !digit : rest[i] != kStampShape[i]) return std::nullopt;
  }
  KeptCopyName parsed{std::string(base), std::string(rest.substr(0, kStampShape.size()))};
  rest.remove_prefix(kStampShape.size());
  if (rest.empty()) return parsed;
  // A dash and one to nine digits. That limit, with the digit check below, means std::stoull can
  // neither overflow nor meet text it would throw on.
  if (rest.size() < 2 || rest.size() > 10 || rest[0] != '-') return std::nullopt;
  rest.remove_prefix(1);
  if (!std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  parsed.number = std::stoull(std::string(rest));
  return parsed;
}

// Removes the stores kept by earlier imports beyond the newest kKeptImportCopies (the one just
// kept, `kept`, always stays). Only files named as CopyName names them are touched; the live
// store never is. Gives how many copies went.
int PruneKeptCopies(const fs::path& store, const fs::path& kept) {
  const std::string storeName = store.filename().string();
  std::vector<KeptCopyName> copies;
  std::error_code ec;
  for (fs::directory_iterator it(store.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const auto parsed = ParseCopyName(storeName, name);
    // Companions are skipped here and go together with their copy below. Folders and symbolic
    // links are left alone even when their name fits.
    if (!parsed || parsed->base != name || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    copies.push_back(*parsed);
  }
  // Newest first. Within one second the numbers decide, compared as numbers, so "-10" counts as
  // newer than "-9".
  std::sort(copies.begin(), copies.end(), [](const KeptCopyName& a, const KeptCopyName& b) {
    return a.stamp != b.stamp ? a.stamp > b.stamp : a.number > b.number;
  });
  const std::string keptName = kept.filename().string();
  int others = 0;
  int removed = 0;
  for (const KeptCopyName& copy : copies) {
    if (copy.base == keptName) continue;
    // The copy just kept is not counted, so with a limit of 5 four others stay. With six earlier
    // copies, the fifth and sixth go. Skipping it by name also protects it when the clock was set
    // back and its stamp is not the newest.
    if (++others < kKeptImportCopies) continue;
    const fs::path path = store.parent_path() / copy.base;
    // Companions go before the copy itself: if the work stopped in between, the copy would still
    // be found by the next pruning, while a companion left alone would be skipped.
    for (std::string_view companion : {"-wal", "-shm"}) {
      if (fs::is_regular_file(fs::symlink_status(WithSuffix(path, companion), ec))) {
        fs::remove(WithSuffix(path, companion), ec);
      }
    }
    if (fs::remove(path, ec)) ++removed;
  }
  return removed;
}

// Keeps the store as it is under `copy`: a second name of the same file when the file system has
// them (the store itself is not touched), else a private copy. Empty on success, else why.
std::string KeepCopy(const fs::path& store, const fs::path& copy) {
  // With a second name on the old file, the later rename over the store replaces only the first
  // name and the old data lives on under `copy`. Neither way overwrites an existing `copy`: link
  // fails on one, and so does copy_file with no options.
  if (::link(store.c_str(), copy.c_str()) == 0) return {};
  std::error_code ec;
  fs::copy_file(store, copy, fs::copy_options::none, ec);
  if (ec) return ec.message();
  fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, ec);
  return {};
}

// The save file's text of `entries`: equal texts are equal values, a NaN too.
std::string AsText(const std::vector<engine::SqlitePrefStore::Entry>& entries) {
  std::vector<SaveRecord> records;
  records.reserve(entries.size());
  for (const auto& [key, value] : entries) records.push_back(SaveRecord{key, value});
  return FormatSaveFile(records);
}

// Used only before the import touches the data folder, which is what makes "nothing was changed"
// true. A failure after that point reports kSaveTransferFailed instead.
SaveTransferResult Refused(const std::string& file, std::string_view why) {
  return {kSaveTransferRefused, fmt::format("{} cannot be imported: {}; nothing was changed", file, why)};
}

}  // namespace

DataDirLock::~DataDirLock() {
  if (m_fd >= 0) ::close(m_fd);
}

// The source is left at -1, so its destructor does not close the descriptor and release the lock
// now held here.
DataDirLock::DataDirLock(DataDirLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = std::exchange(other.m_fd, -1);
  }
  return *this;
}

DataDirLock DataDirLock::ForGame(const std::string& dataDir, void (*waiting)(const std::string& dataDir)) {
  const int fd = OpenLockFile(dataDir);
  if (fd < 0) return {};
  // Owning the descriptor from here on means every early return closes it.
  DataDirLock lock(fd);
  // The first try does not block, so that `waiting` can be called before the call that does.
  // Shared holds do not exclude each other; only an import's exclusive one makes this wait.
  if (::flock(fd, LOCK_SH | LOCK_NB) == 0) return lock;
  // Any other error means the lock cannot be had at all, so waiting would not help.
  if (errno != EWOULDBLOCK) return {};
  if (waiting != nullptr) waiting(dataDir);
  while (::flock(fd, LOCK_SH) != 0) {
    if (errno != EINTR) return {};
  }
  return lock;
}

DataDirLock DataDirLock::ForImport(const std::string& dataDir, bool& busy, std::string& error) {
  busy = false;
  const int fd = OpenLockFile(dataDir);
  if (fd < 0) {
    error = std::strerror(errno);
    return {};
  }
  DataDirLock lock(fd);
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return lock;
  // Both uses of errno come before `lock` is destroyed, since closing the file could change it.
  busy = errno == EWOULDBLOCK;
  error = std::strerror(errno);
  return {};
}

SaveTransferResult ExportSave(const std::string& dataDir, const std::string& file) {
  const fs::path store = fs::path(dataDir) / kStoreName;
  std::error_code ec;
  // Noted before ReadFile, which may create these files itself.
  const bool hadWal = fs::exists(WithSuffix(store, "-wal"), ec);
  const bool hadShm = fs::exists(WithSuffix(store, "-shm"), ec);
  std::string error;
  const auto entries = engine::SqlitePrefStore::ReadFile(store, error);
  // Reading a store makes its -wal and -shm files; with no game on the folder (nothing else can
  // be using them) those that were not there before go again, so an export leaves the folder as
  // it was.
  bool busy = false;
  std::string lockError;
  if (const DataDirLock alone = DataDirLock::ForImport(dataDir, busy, lockError); alone.Held()) {
    // Only an empty -wal is removed, as one with content may hold values not yet in the main file.
    // If it is missing, file_size reports an error and nothing is removed. When a game holds the
    // folder the whole cleanup is skipped.
    if (!hadWal && fs::file_size(WithSuffix(store, "-wal"), ec) == 0 && !ec) {
      fs::remove(WithSuffix(store, "-wal"), ec);
      if (!hadShm) fs::remove(WithSuffix(store, "-shm"), ec);
    }
  }
  if (!entries) {
    return {kSaveTransferFailed, fmt::format("cannot export the saved game in {}: {}", dataDir, error)};
  }
  const std::string text = AsText(*entries);
  // ReadBounded applies the same limit, so a larger file could never be imported again.
  if (text.size() > kMaxSaveFileBytes) {
    return {
        kSaveTransferFailed,
        fmt::format("cannot export the saved game in {}: it takes {} bytes, more than a save file may hold",
                    dataDir, text.size())};
  }
  if (std::string failed = WriteWhole(file, text); !failed.empty()) {
    return {kSaveTransferFailed, fmt::format("cannot write {}: {}", file, failed)};
  }
  return {kSaveTransferDone, fmt::format("exported {} values to {}", entries->size(), file)};
}

std::vector<std::string> CheckSaveRecords(std::span<const SaveRecord> records, const LaunchOptions& options) {
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false});
  std::vector<std::string> repairs;
  {
    // Only the fields copied here reach the trial game; the data folder is deliberately not among
    // them, which keeps the real store out of the check.
    LaunchOptions check;
    check.headless = true;
    check.seed = 1;
    check.clockStart = options.clockStart;
    check.settings = options.settings;
    // No more-games request and no network time: only what is stored is read.
    check.settings.gamesServerUrl.clear();
    check.assetDir = options.assetDir;
    check.content = options.content;
    auto scene = std::make_unique<engine::Scene>(log);
    AddCoreServices(*scene, check);  // no data folder: an in-memory store
    engine::PrefStore& store = scene->Service<engine::PrefStore>();
    // The records have to be in the store before the engine services and the scene are built, so
    // that anything read during the build sees them. Setters are given 32-bit integers and floats,
    // so readers meet the narrowed values.
    for (const SaveRecord& record : records) {
      if (const auto* integer = std::get_if<std::int64_t>(&record.value)) {
        store.SetInt(record.key, static_cast<std::int32_t>(*integer));
      } else if (const auto* real = std::get_if<double>(&record.value)) {
        store.SetFloat(record.key, static_cast<float>(*real));
      } else {
        store.SetString(record.key, std::get<std::string>(record.value));
      }
    }
    AddEngineServices(*scene, check, nullptr);
    BuildGameScene(*scene);
    // The results of the calls below are dropped: what counts are the repairs gathered in
    // `context.data`. A newly checked value needs its reader called here, or a bad one could pass
    // the import.
    const GameContext& context = scene->Service<GameContext>();
    // Every reader of a value that is checked, as a start and play read them.
    context.walls->LastSavedLevel();
    context.economy->EcoPack();
    context.levels->LastSavedLevel();
    context.levels->CompletedLevelCount();
    context.gems->GemCount();
    context.stats->HighScore();
    context.stats->GamesPlayedCount();
    context.rate->NextRatePopupTarget();
    context.game->GameStartCount();
    context.gift->givenGiftCount();
    context.gift->pendingGiftIndex();
    LoadRecord<std::vector<VortanyGameData>>(*context.data, DataManager::kServerDataCacheKey, log);
    repairs = context.data->Repairs();
    scene.reset();
  }
  // Keeps the global from pointing into the scene just destroyed. It is cleared whatever it held
  // before, so this check must not run beside a live game in the same process.
  GameManager::Current = nullptr;
  return repairs;
}

SaveTransferResult ImportSave(const LaunchOptions& options, const std::string& file) {
  std::string error;
  const auto bytes = ReadBounded(file, error);
  if (!bytes) return Refused(file, error);
  SaveFileRead read = ParseSaveFile(*bytes);
  if (!read.records) return Refused(file, read.error);
  if (const std::vector<std::string> repairs = CheckSaveRecords(*read.records, options); !repairs.empty()) {
    // Three repairs give the first one's text and " (and 2 more)".
    const std::string more = repairs.size() > 1 ? fmt::format(" (and {} more)", repairs.size() - 1) : "";
    return Refused(file,
                   fmt::format("it holds a value the game would have to mend: {}{}", repairs.front(), more));
  }

  const fs::path dir = options.dataDir;
  const fs::path store = dir / kStoreName;
  // The folder has to exist before the lock, which is a file inside it.
  if (!EnsureDirectory(options.dataDir)) {
    return {kSaveTransferFailed,
            fmt::format("cannot create the data folder {}: {}", options.dataDir, std::strerror(errno))};
  }
  bool busy = false;
  // Held until the function returns, so it covers the writing, the swap and the pruning.
  const DataDirLock lock = DataDirLock::ForImport(options.dataDir, busy, error);
  if (!lock.Held()) {
    if (busy) {
      return {kSaveTransferFailed,
              fmt::format("a game is running on {}; quit it, then import again (nothing was changed)",
                          options.dataDir)};
    }
    return {kSaveTransferFailed, fmt::format("cannot use the data folder {}: {}", options.dataDir, error)};
  }

  std::vector<engine::SqlitePrefStore::Entry> entries;
  entries.reserve(read.records->size());
  // Keys and values are moved out, so `read.records` must not be used after this loop.
  for (SaveRecord& record : *read.records) {
    entries.emplace_back(std::move(record.key), std::move(record.value));
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // A fixed name is enough because the exclusive lock lets in one import at a time. It lies beside
  // the store so that the final rename stays within one file system.
  const fs::path fresh = WithSuffix(store, ".importing");
  if (std::string failed = engine::SqlitePrefStore::WriteNewFile(fresh, entries); !failed.empty()) {
    return {kSaveTransferFailed,
            fmt::format("cannot write a new store in {}: {} (nothing was changed)", options.dataDir, failed)};
  }
  std::error_code ec;
  auto giveUp = [&](std::string why) {
    fs::remove(fresh, ec);
    return SaveTransferResult{kSaveTransferFailed, std::move(why)};
  };
  // The new store must read back as the file said before it takes the old one's place.
  if (const auto written = engine::SqlitePrefStore::ReadFile(fresh, error);
      !written || AsText(*written) != AsText(entries)) {
    return giveUp(fmt::format("the new store in {} does not read back as written{} (nothing was changed)",
                              options.dataDir, written ? "" : ": " + error));
  }

  // Reading the new store back may leave companions under its temporary name, and the rename moves
  // only the main file.
  fs::remove(WithSuffix(fresh, "-wal"), ec);
  fs::remove(WithSuffix(fresh, "-shm"), ec);

  std::string kept;
  if (fs::exists(store, ec)) {
    // The old store's last values may still be in its -wal file: folded in, the file alone holds
    // them all and the copy is whole.
    const std::string folded = engine::SqlitePrefStore::FoldWal(store);
    const fs::path copy = CopyName(store);
    if (std::string failed = KeepCopy(store, copy); !failed.empty()) {
      return giveUp(fmt::format("cannot keep a copy of the store in {}: {} (nothing was changed)",
                                options.dataDir, failed));
    }
    // Folding failed, so the newest values may exist only in the -wal; it gets the copy's name so
    // that SQLite finds it there. The -shm is not needed, as SQLite rebuilds it from the -wal.
    if (!folded.empty() && fs::exists(WithSuffix(store, "-wal"), ec)) {
      fs::copy_file(WithSuffix(store, "-wal"), WithSuffix(copy, "-wal"), ec);
      if (ec) {
        fs::remove(copy, ec);
        return giveUp(fmt::format("cannot keep a copy of the store in {}: {} (nothing was changed)",
                                  options.dataDir, ec.message()));
      }
    }
    kept = copy.string();
  }
  // The rename swaps the store in one step: the name leads to either the old file or the new one,
  // never to nothing.
  fs::rename(fresh, store, ec);
  if (ec) {
    // Taken now because the removals below reuse `ec`.
    const std::string why = ec.message();
    if (!kept.empty()) {
      fs::remove(kept, ec);
      fs::remove(WithSuffix(kept, "-wal"), ec);
    }
    return giveUp(fmt::format("cannot put the new store in place in {}: {} (nothing was changed)",
                              options.dataDir, why));
  }
  // What is left of the old store beside the new one belongs to the copy.
  fs::remove(WithSuffix(store, "-wal"), ec);
  fs::remove(WithSuffix(store, "-shm"), ec);
  // Pruning waits until the new store is in place, so an import that fails costs no earlier copy.
  const int pruned = kept.empty() ? 0 : PruneKeptCopies(store, kept);
  SyncFolder(dir);
  const std::size_t count = entries.size();
  // Without an earlier store there is no copy to tell of.
  if (kept.empty()) return {kSaveTransferDone, fmt::format("imported {} values from {}", count, file)};
  const std::string older = pruned == 0
                                ? std::string()
                                : fmt::format(" ({} older kept {} removed: the newest {} stay)", pruned,
                                              pruned == 1 ? "save" : "saves", kKeptImportCopies);
  return {kSaveTransferDone, fmt::format("imported {} values from {}; the save it replaced is kept as {}{}",
                                         count, file, kept, older)};
}

}  // namespace brikora
