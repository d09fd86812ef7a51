#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/SaveFile.h"

namespace brikora {

struct LaunchOptions;

// A hold on a data folder, through the file "brikora.lock" in it (flock): a game holds it shared
// for its whole run, a save import exclusive while it replaces the store. Released when the
// object goes.
class DataDirLock {
 public:
  DataDirLock() = default;
  ~DataDirLock();
  DataDirLock(DataDirLock&& other) noexcept;
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  // The game's hold. When an import holds the folder, `waiting` is called once and the hold waits
  // for it (an import takes well under a second). A folder where no lock file can be made gives
  // an empty hold: the game runs anyway, the store says whether it saves.
  static DataDirLock ForGame(const std::string& dataDir, void (*waiting)(const std::string& dataDir));
  // An import's hold, or an empty one when a game or another import holds the folder (`busy`
  // set) or the lock file cannot be made (`busy` clear, `error` says why).
  static DataDirLock ForImport(const std::string& dataDir, bool& busy, std::string& error);

  bool Held() const { return m_fd >= 0; }

  static constexpr const char* kFileName = "brikora.lock";

 private:
  explicit DataDirLock(int fd) : m_fd(fd) {}
  int m_fd = -1;
};

// How a save transfer ended: the exit status and the one line for the player (to standard
// output on success, else to standard error after "error: ").
struct SaveTransferResult {
  int status = 0;
  std::string message;
};

// The exit statuses of the save options: 0 done; 1 a failure of this machine (no store to
// export, an unwritable file, a game running on the folder); 2 a save file that is refused
// (unreadable, damaged, foreign, of a newer version, or holding values the game would mend),
// with nothing changed.
inline constexpr int kSaveTransferDone = 0;
inline constexpr int kSaveTransferFailed = 1;
inline constexpr int kSaveTransferRefused = 2;

// Writes every value of the store "prefs.db" in `dataDir` to `file` as a save file (SaveFile.h),
// readable by the owner only. The file is written beside its place and renamed into it, so an
// older file of that name stays whole until the new one is complete.
SaveTransferResult ExportSave(const std::string& dataDir, const std::string& file);

// Replaces the store in `options.dataDir` with the values of the save file `file`, after checking
// all of it (SaveFile.h) and every value through the game's own readers (CheckSaveRecords).
// The replaced store stays in the folder as "prefs.db.before-import-<UTC time>" (a store that
// the game, or an export, can open); of the stores so kept, the newest kKeptImportCopies stay and
// older ones are removed; a new store is made whole beside the old one and renamed
// over it. Refused with nothing changed while a game runs on the folder. A missing data folder
// is made (mode 0700) once the file has passed its checks.
SaveTransferResult ImportSave(const LaunchOptions& options, const std::string& file);
inline constexpr int kKeptImportCopies = 5;

// What the game's readers would mend in `records` at a start and in play (each record's owner
// reads it as the game does: the brick level, the economy record, the throw-ball level, the
// more-games list, the checked counts), one line each; empty when they would take every value
// as it is. Keys the game does not read are taken as they are. `options` gives the content
// (the level count) and the settings; its data folder is not touched.
std::vector<std::string> CheckSaveRecords(std::span<const SaveRecord> records, const LaunchOptions& options);

}  // namespace brikora
