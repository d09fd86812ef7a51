#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "core/DataManager.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/SqlitePrefStore.h"

namespace {

using Clock = std::chrono::steady_clock;

// The baseline: the same table, journal settings (every pragma the store sets, the WAL size limit
// included: without it the WAL grows and each write costs less) and upsert, straight through the
// SQLite API.
class RawUpsert {
 public:
  explicit RawUpsert(const std::filesystem::path& path) {
    sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(m_db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA journal_size_limit=1048576; "
                 "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
                 "NULL, value)",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v3(m_db,
                       "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) ON CONFLICT (key) DO "
                       "UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr);
  }
  ~RawUpsert() {
    sqlite3_finalize(m_upsert);
    sqlite3_close_v2(m_db);
  }
  RawUpsert(const RawUpsert&) = delete;
  RawUpsert& operator=(const RawUpsert&) = delete;

  bool Ready() const { return m_upsert != nullptr; }
  void Set(const std::string& key, const std::string& value) {
    sqlite3_bind_text64(m_upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(m_upsert, 2, 2);
    sqlite3_bind_text64(m_upsert, 3, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_step(m_upsert);
    sqlite3_reset(m_upsert);
    sqlite3_clear_bindings(m_upsert);
  }

 private:
  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_upsert = nullptr;
};

// One SetString of a 2 KB record through DataManager, interleaved with the raw upsert of the same
// bytes so both see the same disk; the counters give each one's time per write and the ratio.
void BM_SetString2KRecord(benchmark::State& state) {
  bench::ScratchDir dir;
  engine::Log log(engine::Log::Options{.toStderr = true, .filePath = {}, .capture = false});
  auto store = engine::SqlitePrefStore::Open(dir.Path() / "prefs.db", log);
  RawUpsert raw(dir.Path() / "raw.db");
  if (!store || !raw.Ready()) {
    state.SkipWithError("cannot open the databases");
    return;
  }
  brikora::DataManager data(*store);
  const std::string key = "LastSavedLevel";
  std::string record(2048, 'r');

  Clock::duration ours{};
  Clock::duration baseline{};
  std::size_t n = 0;
  for (auto _ : state) {
    record[n % record.size()] = static_cast<char>('a' + n % 26);
    const bool oursFirst = n % 2 == 0;
    for (int pass = 0; pass < 2; ++pass) {
      const auto start = Clock::now();
      if ((pass == 0) == oursFirst) {
        data.SetString(key, record);
        ours += Clock::now() - start;
      } else {
        raw.Set(key, record);
        baseline += Clock::now() - start;
      }
    }
    ++n;
  }
  const auto micros = [n](Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(n);
  };
  state.counters["datamanager_us"] = micros(ours);
  state.counters["raw_sqlite_us"] = micros(baseline);
  state.counters["ratio_vs_raw_sqlite"] = micros(ours) / micros(baseline);
}
BENCHMARK(BM_SetString2KRecord)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The baseline of an open: the same pragmas and the lighter quick_check, straight through SQLite.
double RawOpenWithQuickCheckMs(const std::filesystem::path& path) {
  const auto start = Clock::now();
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA journal_size_limit=1048576",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
  }
  sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Opening a large store (state.range(0) MB in 20 KB values and one 10 MB value, far beyond a
// player's few KB), which runs the full integrity_check, against the raw open with quick_check.
void BM_OpenLargeStore(benchmark::State& state) {
  bench::ScratchDir dir;
  engine::Log log(engine::Log::Options{.toStderr = true, .filePath = {}, .capture = false});
  const auto path = dir.Path() / "prefs.db";
  {
    auto store = engine::SqlitePrefStore::Open(path, log);
    if (!store) {
      state.SkipWithError("cannot open the store");
      return;
    }
    store->SetString("EcoPack", std::string(10'000'000, '7'));
    const std::string value(std::size_t{20} * 1024, 'v');
    for (std::int64_t i = 0; i < state.range(0) * 50; ++i) store->SetString("key" + std::to_string(i), value);
  }
  double ours = 0;
  double baseline = 0;
  std::size_t n = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto store = engine::SqlitePrefStore::Open(path, log);
    ours += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    benchmark::DoNotOptimize(store.get());
    store.reset();
    baseline += RawOpenWithQuickCheckMs(path);
    ++n;
  }
  state.counters["file_mb"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  state.counters["open_integrity_ms"] = ours / static_cast<double>(n);
  state.counters["raw_quick_check_ms"] = baseline / static_cast<double>(n);
  state.counters["ratio_vs_quick_check"] = ours / baseline;
}
BENCHMARK(BM_OpenLargeStore)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

namespace {

// The flag read on every ball hit ("isMute"), through DataManager on the game's SQLite store
// against the same read on the in-memory store, in turns (target: about 1x, no file access per
// read: the store answers kept values from memory).
void BM_Prefs_HotFlagReadVsMemory(benchmark::State& state) {
  bench::ScratchDir dir;
  engine::Log log(engine::Log::Options{.toStderr = true, .filePath = {}, .capture = false});
  auto sqlite = engine::SqlitePrefStore::Open(dir.Path() / "prefs.db", log);
  if (!sqlite) {
    state.SkipWithError("cannot open the database");
    return;
  }
  engine::MemoryPrefStore memory;
  brikora::DataManager onDisk(*sqlite);
  brikora::DataManager inMemory(memory);
  onDisk.SetBool("isMute", false);
  inMemory.SetBool("isMute", false);
  constexpr int kReads = 2000;
  double diskNs = std::numeric_limits<double>::infinity();
  double memoryNs = std::numeric_limits<double>::infinity();
  auto nanosPerRead = [](brikora::DataManager& data) {
    const auto start = Clock::now();
    for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(data.GetBool("isMute", false));
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kReads;
  };
  for (auto _ : state) {
    for (int round = 0; round < 20; ++round) {
      diskNs = std::min(diskNs, nanosPerRead(onDisk));
      memoryNs = std::min(memoryNs, nanosPerRead(inMemory));
    }
  }
  state.counters["sqlite_store_ns"] = diskNs;
  state.counters["memory_store_ns"] = memoryNs;
  state.counters["ratio_vs_memory_store"] = diskNs / memoryNs;
}
BENCHMARK(BM_Prefs_HotFlagReadVsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
