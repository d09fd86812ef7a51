#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/StoreEdit.h"
#include "support/TempDir.h"

extern char** environ;

// The game killed (SIGKILL) at random moments of a session that writes all the time: after every
// kill the store opens without damage, holds everything the last completed quit stored, and
// holds every write the game had reported done (a dump after a grant comes after its write
// returned). BRIKORA_KILLS sets the number of kills (scripts/kill-test.sh runs 500).
namespace {

using nlohmann::json;
using testing_support::TempDir;

constexpr int kDefaultKills = 100;

// Independent data folders killed side by side: half the machine's cores, 2 to 4, so that the
// rest of the suite keeps running beside it.
int Lanes() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores / 2, 2, 4);
}

int KillCount() {
  const char* text = std::getenv("BRIKORA_KILLS");
  const int count = text != nullptr ? std::atoi(text) : 0;
  return count > 0 ? count : kDefaultKills;
}

// A session that stores something at every step: the bank and the gems after each grant, the
// economy every 60 s and at a collect, the field every 60 s and at a level change.
std::string WritingScript() {
  std::string script = "advance 0.2\n";
  for (int i = 0; i < 120; ++i) {
    script += "grant bank 3\ngrant gems 1\ndump\n";
    script += i % 7 == 0 ? "collect\nadvance 0.5\n" : "advance 0.02\n";
    if (i % 60 == 25) script += "advance 61\n";
  }
  return script + "quit\n";
}

// The bank and gem count as stored, read the way the next start reads them.
struct Stored {
  unsigned long long bank = 0;
  long long gems = 0;
  std::string log;  // what opening the store said; empty for a whole store
};

Stored ReadStore(const std::filesystem::path& file) {
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  Stored stored;
  auto store = engine::SqlitePrefStore::Open(file, log);
  for (const auto& line : log.Captured()) stored.log += line + "\n";
  if (!store) return stored;
  stored.gems = store->GetInt("GemCount").value_or(0);
  const std::string eco = store->GetString("EcoPack").value_or("");
  const auto at = eco.find("<BankMoneyString>");
  if (at != std::string::npos) {
    stored.bank = std::stoull(eco.substr(at + 17, eco.find('<', at + 17) - at - 17));
  }
  return stored;
}

// The highest bank and gem count the run's dumps reported.
void LastReported(const std::filesystem::path& out, unsigned long long& bank, long long& gems) {
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() != '{') continue;
    const json dump = json::parse(line, nullptr, false);
    if (dump.is_discarded()) continue;  // the kill cut the last line short
    bank = std::max(bank, std::stoull(dump["bank"].get<std::string>()));
    gems = std::max(gems, dump["gems"].get<long long>());
  }
}

struct Lane {
  TempDir dir;
  std::mt19937 random;
  int kills = 0;
  int quits = 0;
  std::vector<std::string> failures;
};

pid_t Spawn(const Lane& lane, const std::string& scriptPath, const std::string& outPath) {
  std::vector<std::string> args = {BRIKORA_BINARY, "--headless",
                                   "--seed",       "9",
                                   "--clock",      "2026-06-01T10:00:00",
                                   "--data-dir",   (lane.dir / "data").string(),
                                   "--script",     scriptPath};
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (lane.dir / "config").string()};
  for (char** e = environ; *e != nullptr; ++e) {
    if (!std::string(*e).starts_with("XDG_CONFIG_HOME=")) env.emplace_back(*e);
  }
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (auto& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void RunLane(Lane& lane, int kills) {
  const std::string script = (lane.dir / "script.txt").string();
  std::ofstream(script) << WritingScript();
  const std::filesystem::path store = lane.dir / "data" / "prefs.db";
  unsigned long long bankFloor = 0;
  long long gemsFloor = 0;
  std::uniform_int_distribution<int> waitMillis(0, 250);
  for (int round = 0; lane.kills < kills; ++round) {
    const std::string out = (lane.dir / "out.txt").string();
    const pid_t pid = Spawn(lane, script, out);
    if (pid < 0) {
      lane.failures.push_back("cannot start the game");
      return;
    }
    // Every sixth round runs to its quit, so the floor also comes from completed quits.
    const bool kill = round % 6 != 5;
    if (kill) {
      std::this_thread::sleep_for(std::chrono::milliseconds(waitMillis(lane.random)));
      ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const bool killed = WIFSIGNALED(status);
    if (!kill && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      lane.failures.push_back("round " + std::to_string(round) + ": a full session did not end cleanly");
    }
    lane.kills += killed ? 1 : 0;
    lane.quits += killed ? 0 : 1;
    LastReported(out, bankFloor, gemsFloor);

    const Stored stored = ReadStore(store);
    std::ostringstream problem;
    if (!stored.log.empty()) problem << "opening the store said: " << stored.log;
    if (stored.bank < bankFloor) {
      problem << "bank " << stored.bank << " below the reported " << bankFloor << "; ";
    }
    if (stored.gems < gemsFloor) {
      problem << "gems " << stored.gems << " below the reported " << gemsFloor << "; ";
    }
    if (std::filesystem::exists(store.string() + ".corrupt-1")) problem << "a damaged copy appeared; ";
    if (!problem.str().empty()) {
      lane.failures.push_back("round " + std::to_string(round) + ": " + problem.str());
    }
    // What is stored now is what the next round starts from.
    bankFloor = std::max(bankFloor, stored.bank);
    gemsFloor = std::max(gemsFloor, stored.gems);
  }
  // The game's own log: no start after a kill found anything to mend.
  std::ifstream log(lane.dir / "data" / "brikora.log");
  std::string line;
  while (std::getline(log, line)) {
    if (line.find("Stored \"") != std::string::npos || line.find("Preference store") != std::string::npos) {
      lane.failures.push_back("the game logged: " + line);
    }
  }
}

TEST(KillTest, NothingStoredIsLostWhereverTheGameIsKilled) {
  const int kills = KillCount();
  const int laneCount = Lanes();
  std::vector<Lane> lanes(static_cast<std::size_t>(laneCount));
  std::vector<std::thread> threads;
  for (int i = 0; i < laneCount; ++i) {
    lanes[static_cast<std::size_t>(i)].random.seed(20261224U + static_cast<unsigned>(i));
    const int share = kills / laneCount + (i < kills % laneCount ? 1 : 0);
    threads.emplace_back([&lane = lanes[static_cast<std::size_t>(i)], share] { RunLane(lane, share); });
  }
  for (auto& thread : threads) thread.join();
  int killed = 0;
  int quits = 0;
  for (const Lane& lane : lanes) {
    killed += lane.kills;
    quits += lane.quits;
    for (const std::string& failure : lane.failures) ADD_FAILURE() << failure;
  }
  EXPECT_GE(killed, kills);
  RecordProperty("kills", killed);
  std::printf("[ kills ] %d kills and %d completed sessions in %d folders\n", killed, quits, laneCount);
}

}  // namespace
