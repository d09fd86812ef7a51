#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/GameProcess.h"
#include "e2e/StoreEdit.h"
#include "support/TempDir.h"

// The store failing while the game runs, through the real game driven line by line.
namespace {

using nlohmann::json;
using testing_support::Logged;
using testing_support::TempDir;

constexpr int kNoNamespace = 77;

bool WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// In the child: a private mount namespace with a 1 MB tmpfs at `mountPoint`.
bool MountSmallDisk(const std::string& mountPoint) {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (uid == 0) {
    if (::unshare(CLONE_NEWNS) != 0) return false;
  } else {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    WriteAll("/proc/self/setgroups", "deny");
    if (!WriteAll("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteAll("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      return false;
    }
  }
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m,mode=0700") == 0;
}

// Fills the folder's file system until a write fails for want of room.
void Fill(const std::string& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return;
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  while (::write(fd, block.data(), 1) > 0) {
  }
  ::close(fd);
}

struct FileCloser {
  // The unique_ptr is the owner.
  void operator()(FILE* file) const { std::fclose(file); }  // NOLINT(cppcoreguidelines-owning-memory)
};
using File = std::unique_ptr<FILE, FileCloser>;

// The game with a pipe for its script and one for its output, in the child.
struct Game {
  pid_t pid = -1;
  File script;
  File output;
};

Game StartGame(const std::string& dataDir, const std::string& configDir) {
  int in[2];
  int out[2];
  Game game;
  if (::pipe(in) != 0 || ::pipe(out) != 0) return game;
  game.pid = ::fork();
  if (game.pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDERR_FILENO);
    ::close(in[1]);
    ::close(out[0]);
    ::setenv("XDG_CONFIG_HOME", configDir.c_str(), 1);
    std::vector<std::string> args = {BRIKORA_BINARY,        "--headless", "--seed", "2",        "--clock",
                                     "2026-06-01T10:00:00", "--data-dir", dataDir,  "--script", "-"};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  game.script.reset(::fdopen(in[1], "w"));
  game.output.reset(::fdopen(out[0], "r"));
  return game;
}

// Sends lines and waits for the dump they end with.
std::string Ask(Game& game, const std::string& lines) {
  std::fputs(lines.c_str(), game.script.get());
  std::fputs("dump\n", game.script.get());
  std::fflush(game.script.get());
  std::string line;
  for (int c = std::fgetc(game.output.get()); c != EOF && c != '\n'; c = std::fgetc(game.output.get())) {
    line += static_cast<char>(c);
  }
  return line;
}

// Everything the child runs in its namespace; it writes what it saw to `report` (outside the
// small disk) and ends with 0, or kNoNamespace.
[[noreturn]] void RunInNamespace(const std::string& disk, const std::string& config,
                                 const std::string& report) {
  if (!MountSmallDisk(disk)) ::_exit(kNoNamespace);
  const std::string data = disk + "/brikora";
  json result;
  {
    Game first = StartGame(data, config);
    result["first"] = json::parse(Ask(first, "advance 0.5\ngrant bank 100\n"), nullptr, false);
    std::fputs("quit\n", first.script.get());
    first.script.reset();
    first.output.reset();
    ::waitpid(first.pid, nullptr, 0);
  }
  Game game = StartGame(data, config);
  Ask(game, "advance 0.5\n");
  Fill(disk + "/filler");
  result["full"] = json::parse(Ask(game, "grant bank 677\ngrant gems 5\nadvance 0.2\n"), nullptr, false);
  std::filesystem::remove(disk + "/filler");
  // The economy is stored again at the next minute's transfer: the waiting writes go with it.
  result["room"] = json::parse(Ask(game, "advance 61\n"), nullptr, false);
  std::fputs("quit\n", game.script.get());
  game.script.reset();
  game.output.reset();
  int status = 0;
  ::waitpid(game.pid, &status, 0);
  result["status"] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  {
    auto store = testing_support::OpenStore(data + "/prefs.db");
    result["bankStored"] = store ? store->GetString("EcoPack").value_or("") : "";
    result["gemsStored"] = store ? store->GetInt("GemCount").value_or(-1) : -1;
  }
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    files.push_back(entry.path().filename());
  }
  result["files"] = files;
  WriteAll(report, result.dump());
  ::_exit(0);
}

// A disk that fills up during play: the data folder is a small tmpfs of its own (a private mount
// namespace, so nothing else on the machine sees it), filled to the last byte while the game
// runs, then given room again. Skipped where no mount namespace can be made.
TEST(DuringPlayTest, AFullDiskKeepsTheStoreAndTheWritesLandOnceThereIsRoom) {
  TempDir scratch;
  std::filesystem::create_directories(scratch / "disk");
  const std::string report = (scratch / "report.json").string();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) RunInNamespace((scratch / "disk").string(), (scratch / "config").string(), report);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no private mount namespace on this machine";
  ASSERT_EQ(WEXITSTATUS(status), 0);

  std::ifstream in(report);
  const json result = json::parse(in, nullptr, false);
  ASSERT_FALSE(result.is_discarded());
  ASSERT_EQ(result["first"]["bank"], "100") << result.dump();
  const json& full = result["full"];
  ASSERT_FALSE(full.is_discarded());
  EXPECT_EQ(full["bank"], "777") << "the game plays on with what it holds";
  EXPECT_EQ(full["gems"], 5) << "and reads back what waits";
  EXPECT_TRUE(Logged(full, "the values wait and are written again at the next save")) << full["log"].dump();
  EXPECT_FALSE(Logged(full, "damaged")) << full["log"].dump();
  EXPECT_EQ(full["toast"], nullptr) << "a full disk is no reason to say progress is lost";
  const json& room = result["room"];
  EXPECT_TRUE(Logged(room, "values that waited are written")) << room["log"].dump();
  EXPECT_EQ(result["status"], 0);
  EXPECT_NE(result["bankStored"].get<std::string>().find("<BankMoneyString>777<"), std::string::npos);
  EXPECT_EQ(result["gemsStored"], 5);
  for (const auto& file : result["files"]) {
    EXPECT_EQ(file.get<std::string>().find("corrupt"), std::string::npos)
        << "the store was never moved aside";
  }
}

// The store's file replaced by a damaged one while the game runs: the next write finds it out,
// the damaged file goes aside, and the new store gets every value plus what the game holds.
TEST(DuringPlayTest, AStoreDamagedDuringPlayIsReplacedWithoutLosingProgress) {
  TempDir scratch;
  const std::string data = (scratch / "data").string();
  Game game = StartGame(data, (scratch / "config").string());
  ASSERT_GT(game.pid, 0);
  const json before =
      json::parse(Ask(game, "advance 0.5\ngrant bank 777\ngrant gems 5\nupgrade 1\n"), nullptr, false);
  ASSERT_EQ(before["bank"], "777");
  const std::string garbage(20000, '\x5a');
  { std::ofstream(scratch / "garbage", std::ios::binary) << garbage; }
  std::filesystem::rename(scratch / "garbage", scratch / "data" / "prefs.db");
  const json after = json::parse(Ask(game, "grant gems 1\nadvance 0.1\n"), nullptr, false);
  std::fputs("quit\n", game.script.get());
  game.script.reset();
  game.output.reset();
  int status = 0;
  ::waitpid(game.pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(Logged(after, "was damaged during play")) << after["log"].dump();
  EXPECT_TRUE(Logged(after, "written again into the new preference store")) << after["log"].dump();

  std::ifstream aside(scratch / "data" / "prefs.db.corrupt-1", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), garbage) << "the damaged file is kept";
  auto store = testing_support::OpenStore(scratch / "data" / "prefs.db");
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("GemCount"), 6);
  EXPECT_NE(store->GetString("EcoPack").value_or("").find("<BankMoneyString>777<"), std::string::npos);
  EXPECT_TRUE(store->HasKey("LastSavedLevel"));
}

}  // namespace
