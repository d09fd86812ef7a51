/*
 * Moves saved games between data folders by running the game's --export-save and --import-save
 * options as child processes, and checks what ends up on disk. Several tests play a scripted game,
 * export it, import it elsewhere and compare the two sides through a second export, a JSON dump or
 * the bytes of the whole folder. Refused input is expected to exit with 2, and a folder or target
 * that cannot be used with 1. The last two tests put a game and an import on one folder at the
 * same time: first a game fed through a pipe, then an import lock held by the test process.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "content/SaveTransfer.h"
#include "core/SaveFile.h"
#include "e2e/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::RunProgram;
using testing_support::TempDir;

// A file that is missing or cannot be opened reads as an empty string. The polling in the last
// test relies on this, as the output file may not be there yet.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every file of a folder with its bytes: what "nothing changed" compares.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  // Keyed by file name, so a file added, removed or renamed makes two snapshots differ just as
  // changed bytes do.
  for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename()] = Slurp(entry.path());
  return files;
}

// Gives 0 when the file cannot be examined, so a missing file fails a comparison with 0600.
mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// The save options run as the player would, output in `scratch`.
GameRun Save(const std::string& option, const fs::path& data, const fs::path& file, const TempDir& scratch) {
  return RunProgram({BRIKORA_BINARY, "--data-dir", data.string(), option, file.string()}, scratch);
}

// Counts newlines, not pieces of text: an expected count of 1 also requires the line to be ended.
int LinesOf(const std::string& text) {
  int lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

// A played game in scratch/"played": bank, gems, a hit brick, and a throw-ball game under way.
const std::vector<std::string> kRunArgs = {"--seed", "5", "--clock", "2026-06-01T10:00:00"};
// Later tests look for these values: 777 in the bank, 5 gems, and the throw-ball game that is
// still open at the quit.
const char* const kPlayed =
    "advance 0.5\ngrant bank 777\ngrant gems 5\nadvance 0.1\nclick PlayButton\nadvance 1.2\n"
    "tap-object targetBall3\nadvance 0.5\nstart throwball\nadvance 1\nquit\n";

// The game lives in a subfolder, so backups and process output written to the scratch folder do
// not show up among its files. The status is checked with EXPECT because gtest's ASSERT macros
// need a function returning void.
fs::path PlayedGame(const TempDir& scratch) {
  fs::path data = scratch / "played";
  std::vector<std::string> args = kRunArgs;
  args.insert(args.end(), {"--data-dir", data.string()});
  const GameRun run = RunGame(args, kPlayed, scratch);
  EXPECT_EQ(run.status, 0) << run.err;
  return data;
}

// One headless look at the game in `data`, its log left out (it names the folder).
json DumpOf(const fs::path& data, const TempDir& scratch) {
  // Looking means playing the game on that folder for half a second, which may write to its store.
  // Compare files or exports first and call this afterwards.
  std::vector<std::string> args = kRunArgs;
  args.insert(args.end(), {"--data-dir", data.string()});
  const GameRun run = RunGame(args, "advance 0.5\ndump\n", scratch);
  EXPECT_EQ(run.status, 0) << run.err;
  // The null value returned here counts as empty, and a lookup in it matches no expected number,
  // so a failed run cannot pass as a good dump.
  if (run.dumps.size() != 1) return {};
  json dump = run.dumps[0];
  dump.erase("log");
  return dump;
}

TEST(SaveTransferTest, ExportThenImportGivesTheSameGame) {
  TempDir scratch;
  const fs::path played = PlayedGame(scratch);
  const fs::path file = scratch / "backup.brikora-save";
  const GameRun exported = Save("--export-save", played, file, scratch);
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(ModeOf(file), 0600U) << "a save file is as private as the store";
  // Searching backwards from position 0 can only match at the start, so this checks the header
  // line.
  EXPECT_EQ(Slurp(file).rfind("brikora-save 1\n", 0), 0U);
  // Each record is a line with a type letter, a key and a value, here i for an integer and s for a
  // string. The leading newline makes the match begin a line.
  EXPECT_NE(Slurp(file).find("\ni GemCount 5\n"), std::string::npos);
  EXPECT_NE(Slurp(file).find("\ns LastSavedBallsLevel <?xml"), std::string::npos)
      << "the throw-ball game too";

  // The folder does not exist yet, so the import has to create it, and the space in its name has
  // to survive.
  const fs::path moved = scratch / "other machine";
  const GameRun imported = Save("--import-save", moved, file, scratch);
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(LinesOf(imported.out), 1) << imported.out;
  EXPECT_EQ(ModeOf(moved / "prefs.db"), 0600U);
  // SQLite ties a -wal file to the database by name, so the import has to end with one
  // self-contained prefs.db and nothing beside it under these names.
  for (const char* leftover : {"prefs.db-wal", "prefs.db.importing", "prefs.db.importing-wal"}) {
    EXPECT_FALSE(fs::exists(moved / leftover)) << leftover;
  }

  const fs::path again = scratch / "again.brikora-save";
  // Exported again before the dumps below start the game on either folder. Equal bytes also
  // require the export to write records in a stable order and nothing that varies between runs.
  ASSERT_EQ(Save("--export-save", moved, again, scratch).status, 0);
  EXPECT_EQ(Slurp(again), Slurp(file)) << "the imported store holds every value as exported";

  const json before = DumpOf(played, scratch);
  const json after = DumpOf(moved, scratch);
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(after, before) << "the game plays on from the same point";
  EXPECT_EQ(after["bank"], "777");
  EXPECT_EQ(after["gems"], 5);
}

TEST(SaveTransferTest, TheReplacedStoreIsKeptAndOpens) {
  TempDir scratch;
  const fs::path played = PlayedGame(scratch);
  const fs::path file = scratch / "backup.brikora-save";
  ASSERT_EQ(Save("--export-save", played, file, scratch).status, 0);

  // Another game on this machine, which the import replaces.
  const fs::path here = scratch / "here";
  // This game gets 42 gems and the imported one has 5, which tells the two stores apart at the
  // end.
  std::vector<std::string> args = kRunArgs;
  args.insert(args.end(), {"--data-dir", here.string()});
  ASSERT_EQ(RunGame(args, "advance 0.5\ngrant gems 42\nadvance 0.1\n", scratch).status, 0);
  // The reference for the kept copy has to be taken now, since the import below replaces this
  // store.
  const fs::path hereBefore = scratch / "here-before.brikora-save";
  ASSERT_EQ(Save("--export-save", here, hereBefore, scratch).status, 0);

  const GameRun imported = Save("--import-save", here, file, scratch);
  ASSERT_EQ(imported.status, 0) << imported.err;
  fs::path copy;
  for (const auto& entry : fs::directory_iterator(here)) {
    // The rest of the name is not known in advance, so the copy is found by its prefix. Only one
    // import has run here, so there is one to find.
    if (entry.path().filename().string().starts_with("prefs.db.before-import-")) copy = entry.path();
  }
  ASSERT_FALSE(copy.empty()) << "the replaced store is kept";
  EXPECT_NE(imported.out.find(copy.filename().string()), std::string::npos) << imported.out;
  EXPECT_EQ(ModeOf(copy), 0600U);

  // The copy is a whole store: put back in a folder of its own, it exports what it held.
  const fs::path restored = scratch / "restored";
  fs::create_directories(restored);
  // Only the single file is copied, so anything the store had left in a companion file would be
  // missing from the export below.
  fs::copy_file(copy, restored / "prefs.db");
  const fs::path out = scratch / "restored.brikora-save";
  ASSERT_EQ(Save("--export-save", restored, out, scratch).status, 0);
  EXPECT_EQ(Slurp(out), Slurp(hereBefore));
  EXPECT_EQ(DumpOf(restored, scratch)["gems"], 42);
  EXPECT_EQ(DumpOf(here, scratch)["gems"], 5);
}

// Every import keeps the store it replaces; of those copies only the newest few stay. Older
// ones go with their companion files, while the live store, the copy just made and anything not
// named as a kept copy is left alone.
TEST(SaveTransferTest, OnlyTheNewestKeptStoresStay) {
  TempDir scratch;
  const fs::path played = PlayedGame(scratch);
  const fs::path file = scratch / "backup.brikora-save";
  ASSERT_EQ(Save("--export-save", played, file, scratch).status, 0);
  const fs::path here = scratch / "here";
  std::vector<std::string> args = kRunArgs;
  args.insert(args.end(), {"--data-dir", here.string()});
  ASSERT_EQ(RunGame(args, "advance 0.5\nquit\n", scratch).status, 0);

  const std::string prefix = "prefs.db.before-import-";
  // Oldest first; "-10" is newer than "-2" of the same second.
  const std::vector<std::string> earlier = {"20200101T000000Z", "20200101T000000Z-2", "20200101T000000Z-10",
                                            "20220101T000000Z", "20230101T000000Z",   "20240101T000000Z"};
  // Six earlier copies and the one the import makes are seven; with five kept, the two oldest go.
  // Plain text order would put "-10" before "-2" and remove the wrong one, which the checks below
  // would show.
  for (const std::string& stamp : earlier) WriteFile(here / (prefix + stamp), "old store " + stamp);
  // These two belong to the copies due for removal, so they have to go as well.
  WriteFile(here / (prefix + "20200101T000000Z-wal"), "its wal");
  WriteFile(here / (prefix + "20200101T000000Z-2-shm"), "its shm");
  // Near misses: a right prefix with no stamp, with extra text after it or with another date form,
  // then another database's copy and another suffix.
  const std::vector<std::string> bystanders = {prefix + "notes.txt", prefix + "20200101T000000Z.txt",
                                               prefix + "2020-01-01",
                                               "other.db.before-import-20200101T000000Z", "prefs.db.bak"};
  for (const std::string& name : bystanders) WriteFile(here / name, "not a kept copy");
  // The name is a valid stamp older than the others, but it is a folder, so removal by name alone
  // would pick it first.
  fs::create_directories(here / (prefix + "19990101T000000Z"));

  const GameRun imported = Save("--import-save", here, file, scratch);
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_NE(imported.out.find("2 older kept saves removed"), std::string::npos) << imported.out;

  std::vector<std::string> copies;
  for (const auto& entry : fs::directory_iterator(here)) {
    const std::string name = entry.path().filename().string();
    // The folder above shares the prefix, so only regular files are counted.
    if (name.starts_with(prefix) && entry.is_regular_file()) copies.push_back(name.substr(prefix.size()));
  }
  std::sort(copies.begin(), copies.end());
  // Four earlier copies and the new one make five. Three of the five bystanders carry the prefix
  // and are counted too, giving eight.
  ASSERT_EQ(copies.size(), static_cast<std::size_t>(brikora::kKeptImportCopies) + 3)
      << "and the 3 bystanders";
  for (const char* gone :
       {"20200101T000000Z", "20200101T000000Z-2", "20200101T000000Z-wal", "20200101T000000Z-2-shm"}) {
    EXPECT_FALSE(fs::exists(here / (prefix + gone))) << gone;
  }
  for (const char* stays :
       {"20200101T000000Z-10", "20220101T000000Z", "20230101T000000Z", "20240101T000000Z"}) {
    EXPECT_EQ(Slurp(here / (prefix + stays)), std::string("old store ") + stays);
  }
  for (const std::string& name : bystanders) EXPECT_EQ(Slurp(here / name), "not a kept copy") << name;
  EXPECT_TRUE(fs::is_directory(here / (prefix + "19990101T000000Z")));
  // The copy just made is the replaced store, whole; the live store is the imported game.
  std::string made;
  for (const std::string& name : copies) {
    // The names in copies have lost their prefix, as those in earlier have, while bystanders hold
    // full names, so the prefix is put back for that comparison. What matches neither list is the
    // copy just made.
    const bool old = std::find(earlier.begin(), earlier.end(), name) != earlier.end();
    const bool bystander = std::find(bystanders.begin(), bystanders.end(), prefix + name) != bystanders.end();
    if (!old && !bystander) made = name;
  }
  ASSERT_FALSE(made.empty()) << ::testing::PrintToString(copies);
  EXPECT_NE(imported.out.find(prefix + made), std::string::npos) << imported.out;
  EXPECT_EQ(DumpOf(here, scratch)["gems"], 5);

  // A second import keeps the newest five still: the oldest of them goes.
  ASSERT_EQ(Save("--import-save", here, file, scratch).status, 0);
  // The five kept copies and the new one are six, so one goes: the "-10" of 2020, now the oldest.
  EXPECT_FALSE(fs::exists(here / (prefix + "20200101T000000Z-10")));
  EXPECT_TRUE(fs::exists(here / (prefix + "20220101T000000Z")));
  EXPECT_TRUE(fs::exists(here / (prefix + made)));
  EXPECT_EQ(DumpOf(here, scratch)["gems"], 5);
}

struct RefusedFile {
  const char* name;
  // A string and not a C string, because one case is a database file with zero bytes in it.
  std::string bytes;
  const char* error;  // a part of the one error line
};

TEST(SaveTransferTest, ADamagedOrForeignFileIsRefusedAndChangesNothing) {
  TempDir scratch;
  const fs::path played = PlayedGame(scratch);
  const fs::path file = scratch / "backup.brikora-save";
  ASSERT_EQ(Save("--export-save", played, file, scratch).status, 0);
  const std::string good = Slurp(file);

  std::string oneByte = good;
  const std::size_t at = oneByte.find("GemCount 5");
  ASSERT_NE(at, std::string::npos);
  // "GemCount" takes offsets 0 to 7 and the space is at 8, so offset 9 is the digit: 5 becomes 6
  // while the checksum stays that of the old text.
  oneByte[at + 9] = '6';
  std::string newer = good;
  // The rest of the file is left as it was, and the error has to speak of the version and not of
  // damage.
  newer.replace(0, std::string("brikora-save 1").size(), "brikora-save 2");
  // A file whose checksum is right but whose value the game would have to mend.
  const std::string mended =
      brikora::FormatSaveFile(std::vector<brikora::SaveRecord>{{"GemCount", std::int64_t{-5}}});
  // Each case has its own expected wording, so a file refused for the wrong reason fails as well.
  const std::vector<RefusedFile> cases = {
      {"one byte changed", oneByte, "damaged"},
      {"a newer version", newer, "newer version"},
      {"another program's file", Slurp(played / "prefs.db"), "not a Brikora save file"},
      {"an empty file", "", "empty"},
      {"cut short", good.substr(0, good.size() / 2), "cut short"},
      {"a value to mend", mended, "\"GemCount\": -5 is outside"},
  };

  const fs::path data = scratch / "here";
  std::vector<std::string> args = kRunArgs;
  args.insert(args.end(), {"--data-dir", data.string()});
  ASSERT_EQ(RunGame(args, "advance 0.5\ngrant gems 42\nadvance 0.1\n", scratch).status, 0);
  const auto before = Snapshot(data);
  // Without this, a folder that was empty from the start would pass every "nothing changed" check
  // below.
  ASSERT_TRUE(before.contains("prefs.db"));
  for (const RefusedFile& c : cases) {
    const fs::path bad = scratch / "bad.brikora-save";
    WriteFile(bad, c.bytes);
    const GameRun run = Save("--import-save", data, bad, scratch);
    EXPECT_EQ(run.status, 2) << c.name << ": " << run.err;
    EXPECT_EQ(LinesOf(run.err), 1) << c.name << ": " << run.err;
    EXPECT_EQ(run.err.rfind("error: ", 0), 0U) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.name << ": " << run.err;
    // Compared after each case, so a change is blamed on the file that caused it. A kept copy or
    // leftover temporary file would differ here too.
    EXPECT_EQ(Snapshot(data), before) << c.name << ": the folder is as it was, with no copy";
  }
  const GameRun missing = Save("--import-save", data, scratch / "no such file", scratch);
  EXPECT_EQ(missing.status, 2) << missing.err;
  EXPECT_EQ(Snapshot(data), before);
  // A file larger than any save is refused unread (a sparse file costs no disk).
  const fs::path huge = scratch / "huge.brikora-save";
  WriteFile(huge, good);
  // One byte over the limit is the smallest size that has to be refused. The file still begins
  // with a valid save, so only its size can be the reason.
  fs::resize_file(huge, brikora::kMaxSaveFileBytes + 1);
  const GameRun tooLarge = Save("--import-save", data, huge, scratch);
  EXPECT_EQ(tooLarge.status, 2) << tooLarge.err;
  EXPECT_NE(tooLarge.err.find("larger than a save can be"), std::string::npos) << tooLarge.err;
  EXPECT_EQ(Snapshot(data), before);
  // Checked after the last snapshot comparison, because this starts the game on the folder.
  EXPECT_EQ(DumpOf(data, scratch)["gems"], 42);

  // The file still holds the last case of the loop, the value to mend, so it is refused for its
  // content and not because it is missing.
  const GameRun nowhere =
      Save("--import-save", scratch / "new folder", scratch / "bad.brikora-save", scratch);
  EXPECT_EQ(nowhere.status, 2) << nowhere.err;
  EXPECT_FALSE(fs::exists(scratch / "new folder")) << "a refused import makes no folder either";
}

TEST(SaveTransferTest, AnExportThatCannotBeWrittenExitsOne) {
  TempDir scratch;
  const fs::path played = PlayedGame(scratch);
  const auto before = Snapshot(played);
  WriteFile(scratch / "a file", "x");
  // Three ways to be unwritable: the parent is a regular file, the parent does not exist, and the
  // target is itself a folder.
  for (const fs::path& target : {scratch / "a file" / "backup.brikora-save", scratch / "no folder" / "b.save",
                                 fs::path(scratch.Path())}) {
    const GameRun run = Save("--export-save", played, target, scratch);
    EXPECT_EQ(run.status, 1) << target;
    EXPECT_EQ(LinesOf(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
  }
  EXPECT_EQ(Snapshot(played), before) << "an export leaves the saved game as it was";

  const GameRun nothing = Save("--export-save", scratch / "never played", scratch / "c.save", scratch);
  EXPECT_EQ(nothing.status, 1);
  EXPECT_NE(nothing.err.find("no saved game"), std::string::npos) << nothing.err;
  // A failed export must not leave an empty file that could be taken for a backup.
  EXPECT_FALSE(fs::exists(scratch / "c.save"));

  // A store damaged on disk is left for the game's own repair at its next start.
  const fs::path damaged = scratch / "damaged";
  fs::create_directories(damaged);
  // The explicit length of 16 keeps the zero byte that ends SQLite's file header string. With 4080
  // bytes of filler the file is 4096 bytes long: it starts like a database but cannot be read as
  // one.
  WriteFile(damaged / "prefs.db", std::string("SQLite format 3\0", 16) + std::string(4080, 'x'));
  const GameRun broken = Save("--export-save", damaged, scratch / "d.save", scratch);
  EXPECT_EQ(broken.status, 1) << broken.err;
  EXPECT_EQ(LinesOf(broken.err), 1) << broken.err;
  EXPECT_FALSE(fs::exists(scratch / "d.save"));
}

TEST(SaveTransferTest, SaveOptionsTakeNoOptionsOfPlay) {
  TempDir scratch;
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{BRIKORA_BINARY, "--export-save", "a", "--import-save", "b"},
        std::vector<std::string>{BRIKORA_BINARY, "--import-save", "a", "--headless"},
        std::vector<std::string>{BRIKORA_BINARY, "--export-save", "a", "--seed", "3"}}) {
    const GameRun run = RunProgram(argv, scratch);
    // The message reads argv[3], so each command line in the list needs at least four entries.
    EXPECT_EQ(run.status, 2) << argv[1] << " " << argv[3] << ": " << run.err;
  }
}

// The game with its script on a pipe: it runs until the pipe closes.
struct RunningGame {
  // A value of -1 means not started or not open, and the destructor skips it. It closes and waits
  // for what it holds, so the object must not be copied.
  pid_t pid = -1;
  int script = -1;
  int output = -1;

  ~RunningGame() {
    // The script has to be closed before the wait: the game runs until its input ends, so waiting
    // first would hang.
    if (script >= 0) ::close(script);
    if (output >= 0) ::close(output);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
  }
};

std::unique_ptr<RunningGame> StartGame(const fs::path& data, const TempDir& scratch) {
  int in[2];
  int out[2];
  auto game = std::make_unique<RunningGame>();
  // The caller then gets an object without a process, and WaitForDump fails on its invalid
  // descriptor.
  if (::pipe(in) != 0 || ::pipe(out) != 0) return game;
  game->pid = ::fork();
  // In the child, the pipes become standard input and output. It also has to close its copy of the
  // script's write end, or its own input would never reach an end.
  if (game->pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDERR_FILENO);
    ::close(in[1]);
    ::close(out[0]);
    const std::string config = testing_support::ConfigHome(scratch);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::vector<std::string> args = {BRIKORA_BINARY, "--headless", "--data-dir", data.string(),
                                     "--script",     "-",          "--set",      "gamesServerUrl="};
    // The pointers refer to the strings in args, which must not change before execv. The list has
    // to end with a null pointer, hence the extra place reserved.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  // The parent keeps only its own ends. With its copy of the output's write end closed, a read
  // ends when the game exits instead of blocking.
  game->script = in[1];
  game->output = out[0];
  return game;
}

// Sends a dump and waits for its line: the game is then past its start.
bool WaitForDump(RunningGame& game) {
  const std::string line = "advance 0.1\ndump\n";
  if (::write(game.script, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return false;
  char c = 0;
  // Reads one byte at a time up to the newline, so nothing after this dump is taken from the pipe.
  // If the game exits first, the read ends and the result is false.
  while (::read(game.output, &c, 1) == 1) {
    if (c == '\n') return true;
  }
  return false;
}

TEST(SaveTransferTest, AnImportWaitsForNoRunningGame) {
  TempDir scratch;
  const fs::path played = PlayedGame(scratch);
  const fs::path file = scratch / "backup.brikora-save";
  ASSERT_EQ(Save("--export-save", played, file, scratch).status, 0);

  const fs::path data = scratch / "busy";
  auto game = StartGame(data, scratch);
  // Without this wait the import could reach the folder before the game has claimed it, and the
  // refusal would depend on timing.
  ASSERT_TRUE(WaitForDump(*game));
  const auto before = Snapshot(data);
  const GameRun refused = Save("--import-save", data, file, scratch);
  // Status 1 and not 2: the file is good, and the folder is merely in use.
  EXPECT_EQ(refused.status, 1) << refused.err;
  EXPECT_NE(refused.err.find("a game is running"), std::string::npos) << refused.err;
  EXPECT_EQ(Snapshot(data), before) << "nothing is replaced under a running game";
  // An export reads the running game's store as it is.
  const GameRun exported = Save("--export-save", data, scratch / "live.brikora-save", scratch);
  EXPECT_EQ(exported.status, 0) << exported.err;
  game.reset();  // the game quits at the end of its script

  // The reset above returns only after the process has ended, so the same import that was refused
  // now has to succeed.
  const GameRun imported = Save("--import-save", data, file, scratch);
  EXPECT_EQ(imported.status, 0) << imported.err;
}

TEST(SaveTransferTest, AGameStartedDuringAnImportWaitsForIt) {
  TempDir scratch;
  const fs::path data = scratch / "data";
  fs::create_directories(data);
  bool busy = false;
  std::string error;
  // Held through a pointer so that it can be released in the middle of the test, while the game is
  // waiting.
  auto import = std::make_unique<brikora::DataDirLock>(brikora::DataDirLock::ForImport(data, busy, error));
  ASSERT_TRUE(import->Held()) << error;

  GameRun run;
  // The run blocks until the game exits, so it needs a thread of its own. Its result may be read
  // only after the join.
  std::thread game([&] { run = RunGame({"--data-dir", data.string()}, "advance 0.1\ndump\n", scratch); });
  // The game says it waits before it opens the store; polled, as the game's start takes its time.
  bool waiting = false;
  // At most 2000 rounds of 5 ms, so about ten seconds of sleep before giving up.
  for (int i = 0; i < 2000 && !waiting; ++i) {
    waiting = Slurp(scratch / "stderr.txt").find("waiting for a save import") != std::string::npos;
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // EXPECT and not ASSERT: returning here would destroy a thread that has not been joined, which
  // ends the whole test program.
  EXPECT_TRUE(waiting);
  EXPECT_FALSE(fs::exists(data / "prefs.db")) << "the store is not opened while the import holds the folder";
  import.reset();
  // The lock has to be released before this join, since the game would otherwise go on waiting for
  // it and the test would hang.
  game.join();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.dumps.size(), 1U);
}

}  // namespace
