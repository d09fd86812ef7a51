#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "core/DataManager.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/Helpers.h"
#include "economy/BigInteger.h"
#include "economy/EconomyManager.h"
#include "engine/log/Log.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/scene/Scene.h"
#include "platform/Clock.h"

namespace {

using brikora::BigInteger;
using brikora::EconomyManager;

// Amounts of `digits` digits with varied leading digits, so that every branch of the short text
// is taken.
std::vector<BigInteger> Amounts(std::size_t digits) {
  std::vector<BigInteger> amounts;
  for (char lead = '1'; lead <= '9'; ++lead) {
    std::string text(digits, '0');
    for (std::size_t i = 0; i < digits; ++i) text[i] = static_cast<char>('0' + (i * 7 + lead) % 10);
    text[0] = lead;
    if (lead % 3 == 0) text[1] = text[2] = '0';
    amounts.emplace_back(text);
  }
  return amounts;
}

// Best time per call of `call` over batches; the two sides of a ratio take turns batch by batch
// so that other load on the machine hits both alike.
class Timer {
 public:
  template <class F>
  void Round(F&& call, std::size_t calls) {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < calls; ++i) call(i);
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    m_best = std::min(m_best, ns / static_cast<double>(calls));
  }
  double Best() const { return m_best; }

 private:
  double m_best = std::numeric_limits<double>::infinity();
};

void BM_Economy_AmountString(benchmark::State& state) {
  const auto amounts = Amounts(static_cast<std::size_t>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(EconomyManager::GetAmountString(amounts[i]));
    i = (i + 1) % amounts.size();
  }
}
BENCHMARK(BM_Economy_AmountString)->ArgName("digits")->Arg(20)->Arg(70)->Arg(300);

// GetAmountString against BigInteger::ToString of the same amounts (target: at most 1.2x).
void BM_Economy_AmountStringRatio(benchmark::State& state) {
  const auto amounts = Amounts(static_cast<std::size_t>(state.range(0)));
  const std::size_t calls = state.range(0) > 100 ? 2000 : 20000;
  Timer shortText;
  Timer decimal;
  for (auto _ : state) {
    for (int round = 0; round < 30; ++round) {
      shortText.Round(
          [&](std::size_t k) { benchmark::DoNotOptimize(EconomyManager::GetAmountString(amounts[k % 9])); },
          calls);
      decimal.Round([&](std::size_t k) { benchmark::DoNotOptimize(amounts[k % 9].ToString()); }, calls);
    }
  }
  state.counters["ns_amount_string"] = shortText.Best();
  state.counters["ns_to_string"] = decimal.Best();
  state.counters["ratio_vs_ToString"] = shortText.Best() / decimal.Best();
}
BENCHMARK(BM_Economy_AmountStringRatio)
    ->ArgName("digits")
    ->Arg(20)
    ->Arg(70)
    ->Arg(300)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The short text of long amounts against that of a 20-digit one, calls in turns (target: no cost
// that grows with the length; the head comes from one division by a cached power of ten).
void BM_Economy_AmountStringLongVsShort(benchmark::State& state) {
  const auto longAmounts = Amounts(static_cast<std::size_t>(state.range(0)));
  const auto shortAmounts = Amounts(20);
  const std::size_t calls = 200;
  Timer longText;
  Timer shortText;
  for (auto _ : state) {
    for (int round = 0; round < 20; ++round) {
      longText.Round(
          [&](std::size_t k) {
            benchmark::DoNotOptimize(EconomyManager::GetAmountString(longAmounts[k % 9]));
          },
          calls);
      shortText.Round(
          [&](std::size_t k) {
            benchmark::DoNotOptimize(EconomyManager::GetAmountString(shortAmounts[k % 9]));
          },
          calls);
    }
  }
  state.counters["ns_long"] = longText.Best();
  state.counters["ns_20_digits"] = shortText.Best();
  state.counters["long_vs_20_digits_ratio"] = longText.Best() / shortText.Best();
}
BENCHMARK(BM_Economy_AmountStringLongVsShort)
    ->ArgName("digits")
    ->Arg(2001)
    ->Arg(20001)
    ->Arg(200001)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

std::filesystem::path BenchDir() {
  return std::filesystem::temp_directory_path() / ("brikora-econ-bench-" + std::to_string(::getpid()));
}

// The economy of a long game: every ball owned and long amounts, stored through the manager.
struct EconomyStore {
  engine::Log log{engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false}};
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>(log);
  EconomyManager* economy = nullptr;

  explicit EconomyStore(const std::filesystem::path& path) {
    scene->AddService<platform::Clock>(std::make_unique<platform::SystemClock>());
    auto& store = scene->AddService<engine::PrefStore>(engine::SqlitePrefStore::OpenOrMemory(path, log));
    auto& context = scene->AddService(std::make_unique<brikora::GameContext>());
    context.store.Set(store);
    context.clock.Set(scene->Service<platform::Clock>());
    context.events.Set(scene->AddService(std::make_unique<brikora::GameEvents>()));
    auto& root = scene->CreateObject("GameManager");
    root.SetActive(false);
    context.data.Set(root.AddComponent<brikora::DataManager>(store));
    context.game.Set(root.AddComponent<brikora::GameManager>(context));
    economy = &root.AddComponent<EconomyManager>(context);
    context.economy.Set(*economy);
    root.SetActive(true);
    brikora::EconomyPack& pack = economy->EcoPack();
    BigInteger damage(30);
    BigInteger cost(300);
    for (std::size_t id = 0; id < brikora::EconomyPack::kItemCount; ++id) {
      pack.damages[id] = damage;
      pack.updateCosts[id] = cost;
      damage = damage * 7 + BigInteger(id);
      cost = cost * 11 + BigInteger(id);
    }
    pack.BankMoney = BigInteger(std::string(60, '9'));
    pack.CollectibleMoney = BigInteger(std::string(45, '7'));
    pack.IdleMoney = BigInteger(std::string(30, '5'));
  }
  ~EconomyStore() {
    scene.reset();
    brikora::GameManager::Current = nullptr;
  }
  // Every store in the game carries a change (money, the last-play time), and SQLite skips a
  // write whose row is unchanged, so each store here changes the bank by one.
  void Store() {
    ++economy->EcoPack().BankMoney;
    economy->StoreEcoPack();
  }
  std::string Text() {
    economy->EcoPack().WriteMirrors();
    return brikora::Helpers::XmlSerializeObject(economy->EcoPack());
  }
};

// The same table and pragmas as the game's store, written with one prepared upsert.
struct RawSqlite {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;

  explicit RawSqlite(const std::filesystem::path& path) {
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA journal_size_limit=1048576", nullptr, nullptr, nullptr);
    sqlite3_exec(
        db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
        nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(
        db,
        "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) ON CONFLICT (key) DO UPDATE SET "
        "kind = excluded.kind, value = excluded.value",
        -1, &upsert, nullptr);
  }
  ~RawSqlite() {
    sqlite3_finalize(upsert);
    sqlite3_close(db);
  }
  void Write(const std::string& text) {
    sqlite3_bind_text(upsert, 1, "EcoPack", -1, SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, 2);
    sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
  }
};

// A full store of the record (mirrors, XML, store write) against the bare write of a text of
// the same size (target: at most 3x).
void BM_Economy_StoreRatio(benchmark::State& state) {
  const std::filesystem::path dir = BenchDir();
  std::filesystem::create_directories(dir);
  {
    EconomyStore economy(dir / "prefs.db");
    RawSqlite raw(dir / "raw.db");
    // Two texts in turn, so that every bare write changes the row too.
    const std::string text = economy.Text();
    economy.Store();
    const std::string texts[2] = {text, economy.Text()};
    Timer full;
    Timer bare;
    for (auto _ : state) {
      for (int round = 0; round < 20; ++round) {
        full.Round([&](std::size_t) { economy.Store(); }, 20);
        bare.Round([&](std::size_t k) { raw.Write(texts[k % 2]); }, 20);
      }
    }
    state.counters["record_bytes"] = static_cast<double>(text.size());
    state.counters["us_store"] = full.Best() / 1000.0;
    state.counters["us_raw_upsert"] = bare.Best() / 1000.0;
    state.counters["ratio_vs_raw_sqlite"] = full.Best() / bare.Best();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Economy_StoreRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

// The part of a store that is the game's own: mirrors and XML text, no disk.
void BM_Economy_MirrorsAndXml(benchmark::State& state) {
  const std::filesystem::path dir = BenchDir();
  std::filesystem::create_directories(dir);
  {
    EconomyStore economy(dir / "prefs.db");
    brikora::EconomyPack& pack = economy.economy->EcoPack();
    for (auto _ : state) {
      pack.WriteMirrors();
      benchmark::DoNotOptimize(brikora::Helpers::XmlSerializeObject(pack));
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Economy_MirrorsAndXml)->Unit(benchmark::kMicrosecond);

}  // namespace
