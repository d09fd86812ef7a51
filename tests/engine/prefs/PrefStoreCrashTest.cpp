#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "support/TempDir.h"

namespace {

constexpr int kKills = 24;
constexpr int kSlots = 16;
constexpr std::size_t kRecordSize = 2048;

std::uint64_t Checksum(std::string_view text) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

// "<seq>|<filler>|<checksum of everything before the last bar>", about 2 KB.
std::string MakeRecord(std::uint64_t seq) {
  std::string body = fmt::format("{}|", seq);
  while (body.size() < kRecordSize - 24) body += static_cast<char>('a' + (seq + body.size()) % 26);
  body += '|';
  return body + fmt::format("{:016x}", Checksum(body));
}

// The sequence number of an intact record; nothing for a torn or foreign one.
std::optional<std::uint64_t> CheckRecord(const std::string& text) {
  const auto bar = text.rfind('|');
  if (bar == std::string::npos || text.size() - bar - 1 != 16) return std::nullopt;
  if (fmt::format("{:016x}", Checksum(std::string_view(text).substr(0, bar + 1))) != text.substr(bar + 1)) {
    return std::nullopt;
  }
  return std::stoull(text.substr(0, text.find('|')));
}

std::string SlotKey(std::uint64_t seq) { return fmt::format("record{}", seq % kSlots); }

// Runs in the child: writes records in a loop and reports each finished write's number.
[[noreturn]] void WriteForever(const std::filesystem::path& path, int reportFd) {
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false});
  auto store = engine::SqlitePrefStore::Open(path, log);
  if (!store) ::_exit(2);
  std::uint64_t seq = static_cast<std::uint64_t>(store->GetInt("last").value_or(0));
  for (;;) {
    ++seq;
    store->SetString(SlotKey(seq), MakeRecord(seq));
    store->SetInt("last", static_cast<std::int32_t>(seq));
    if (::write(reportFd, &seq, sizeof seq) != static_cast<ssize_t>(sizeof seq)) ::_exit(3);
  }
}

TEST(PrefStoreCrashTest, EveryReportedWriteSurvivesSigkill) {
  testing_support::TempDir dir;
  const auto path = dir / "prefs.db";
  std::mt19937 random(20240229);
  std::uniform_int_distribution<int> waitMicros(0, 150'000);
  std::uint64_t lastReported = 0;

  for (int round = 0; round < kKills; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      WriteForever(path, fds[1]);
    }
    ::close(fds[1]);
    // Some rounds kill the child while it is still opening (and recovering) the database.
    std::this_thread::sleep_for(
        std::chrono::microseconds(round % 4 == 0 ? waitMicros(random) / 50 : waitMicros(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << status;

    std::uint64_t seq = 0;
    ssize_t got = 0;
    while ((got = ::read(fds[0], &seq, sizeof seq)) == static_cast<ssize_t>(sizeof seq)) {
      lastReported = seq;
    }
    ::close(fds[0]);

    engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
    auto store = engine::SqlitePrefStore::Open(path, log);
    ASSERT_TRUE(store) << "round " << round;
    EXPECT_TRUE(log.Captured().empty()) << log.Captured().front();
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".corrupt-1"));

    const std::uint64_t last = static_cast<std::uint64_t>(store->GetInt("last").value_or(0));
    // The child may have finished one more write than it managed to report.
    EXPECT_GE(last, lastReported) << "round " << round;
    EXPECT_LE(last, lastReported + 1) << "round " << round;
    for (int slot = 0; slot < kSlots; ++slot) {
      const auto text = store->GetString(fmt::format("record{}", slot));
      if (!text) {
        EXPECT_LT(last, static_cast<std::uint64_t>(kSlots)) << "slot " << slot << " missing";
        continue;
      }
      const auto written = CheckRecord(*text);
      ASSERT_TRUE(written) << "torn record in slot " << slot << " after round " << round;
      EXPECT_EQ(*written % kSlots, static_cast<std::uint64_t>(slot));
      // Each slot holds the newest write of its slot: at most one write ahead of "last".
      EXPECT_LE(*written, last + 1);
      EXPECT_GT(*written + kSlots, last);
    }
    if (lastReported > 0) {
      EXPECT_EQ(CheckRecord(store->GetString(SlotKey(lastReported)).value_or("")).value_or(0) % kSlots,
                lastReported % kSlots);
      EXPECT_GE(CheckRecord(store->GetString(SlotKey(lastReported)).value_or("")).value_or(0), lastReported);
    }
    // The next child goes on from what is stored, which may be one write past its last report.
    lastReported = last;
  }
  EXPECT_GT(lastReported, static_cast<std::uint64_t>(kKills)) << "the child hardly wrote anything";
}

}  // namespace

namespace {

// A write of several keys is one step: a kill at any moment leaves all of them or none.
TEST(PrefStoreCrashTest, AWriteOfSeveralKeysSurvivesSigkillWhole) {
  testing_support::TempDir dir;
  const auto path = dir / "prefs.db";
  std::mt19937 random(20260504);
  std::uniform_int_distribution<int> waitMicros(0, 60'000);
  for (int round = 0; round < 8; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false});
      auto store = engine::SqlitePrefStore::Open(path, log);
      if (!store) ::_exit(2);
      for (std::int32_t i = store->GetInt("paid").value_or(0) + 1;; ++i) {
        const engine::PrefStore::IntWrite writes[] = {{"paid", i}, {"pending", -i}};
        store->SetInts(writes);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(waitMicros(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
    auto store = engine::SqlitePrefStore::Open(path, log);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("paid").value_or(0), -store->GetInt("pending").value_or(0)) << "round " << round;
  }
}

}  // namespace
