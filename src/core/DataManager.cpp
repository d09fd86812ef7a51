/*
 * Gives typed access to a preference store and keeps a cached list of games fresh from a server.
 * Setters and getters pass through to the store, with bools and dates travelling as text, while
 * GetCheckedInt also mends what it reads and writes the result back. The games list is refreshed
 * as a side effect of reading it: ServerDataCache compares the stored refresh date with the clock,
 * stamps it and starts a coroutine that later replaces the cache. That date is the only schedule,
 * so success, failure and repeated reads all steer the next fetch through it.
 */
#include "core/DataManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "core/DataPack.h"
#include "core/DateText.h"
#include "core/RecordRepair.h"
#include "core/RecordStore.h"
#include "core/Settings.h"
#include "core/XmlRecord.h"
#include "engine/log/Log.h"
#include "engine/log/LogText.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"
#include "platform/Clock.h"

namespace brikora {
namespace {

// The cast matters: std::isspace has undefined behaviour for a negative char, which bytes beyond
// ASCII can be.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

DataManager::DataManager(engine::PrefStore& store) : m_store(store) {}

void DataManager::Start() {
  // This read may also start a fetch. If the cache is empty now, the flag is set later by that
  // fetch once it brings a non-empty list.
  if (!ServerDataCache().empty()) IsMoreGamesDataReady = true;
}

std::string DataManager::API_URL() const {
  const auto* settings = GetScene().FindService<Settings>();
  if (settings == nullptr || settings->gamesServerUrl.empty()) return {};
  // Trailing slashes are dropped because kApiPath begins with one; a server ending in "//" still
  // yields a single slash at the join.
  std::string_view server = settings->gamesServerUrl;
  while (!server.empty() && server.back() == '/') server.remove_suffix(1);
  return std::string(server) + std::string(kApiPath);
}

bool DataManager::CanFetch() const {
  return !API_URL().empty() && GetScene().FindService<engine::HttpClient>() != nullptr &&
         GetScene().FindService<platform::Clock>() != nullptr;
}

platform::DateTime DataManager::LastServerRefresh() const { return GetDate(kLastServerRefreshKey); }

void DataManager::SetLastServerRefresh(const platform::DateTime& value) {
  SetDate(kLastServerRefreshKey, value);
}

std::vector<VortanyGameData> DataManager::ServerDataCache() {
  // Checked before the date is touched, so a run without a server, client or clock does not use up
  // a refresh period.
  if (CanFetch()) {
    const platform::DateTime now = GetScene().Service<platform::Clock>().UtcNow();
    if (LastServerRefresh().AddSeconds(kRefreshSeconds) < now) {
      // Stamped before the coroutine starts, so further reads during the fetch find the date fresh
      // and don't start a second one.
      SetLastServerRefresh(now);
      // The cached list is kept while the fetch runs: emptying it here would lose a good list for
      // a day whenever the fetch fails.
      StartCoroutine(GetVortanyGamesData(), "GetVortanyGamesData");
    }
  }
  return LoadRecord<std::vector<VortanyGameData>>(*this, kServerDataCacheKey, GetScene().GetLog());
}

void DataManager::SetServerDataCache(const std::vector<VortanyGameData>& list) {
  StoreRecord(*this, kServerDataCacheKey, list);
}

engine::Routine DataManager::GetVortanyGamesData() {
  engine::Log& log = GetScene().GetLog();
  log.Info("server request for moregames");
  std::string error;
  auto* http = GetScene().FindService<engine::HttpClient>();
  const std::string url = API_URL();
  // Looked up again although ServerDataCache has checked, since the routine is public and can be
  // started without that check.
  if (http == nullptr || url.empty()) {
    error = "no games server to ask";
  } else {
    const engine::HttpResponse response = co_await http->Get(url, listRequestLimits);
    if (response.Ok()) {
      if (const std::optional<DataPack> pack = DataPack::FromJson(response.body, error)) {
        // An empty list still counts as a successful answer: the cache and flag stay as they are,
        // and the next fetch waits the full three days.
        if (!pack->List.empty()) {
          SetServerDataCache(pack->List);
          IsMoreGamesDataReady = true;
        }
        log.Info("More Games Refreshed.");
        co_return;
      }
    } else {
      // Library messages may carry outside text (a redirect's host): bounded and escaped.
      error = engine::Excerpt(response.error, 200);
    }
  }
  if (auto* clock = GetScene().FindService<platform::Clock>()) {
    // Sets the stamp two days back (one day minus three), so the three-day test passes one day
    // from now. A failure at noon on the 10th stores noon on the 8th, and the list is due again
    // after noon on the 11th.
    SetLastServerRefresh(clock->UtcNow().AddSeconds(kRetrySeconds - kRefreshSeconds));
  }
  log.Warnf("More games list not refreshed: {}", error);
}

void DataManager::SetInt(std::string_view key, std::int32_t value, bool instantly) {
  if (key.empty()) return;
  m_store.SetInt(key, value);
  if (instantly) Save();
}

void DataManager::SetFloat(std::string_view key, float value, bool instantly) {
  if (key.empty()) return;
  m_store.SetFloat(key, value);
  if (instantly) Save();
}

void DataManager::SetString(std::string_view key, std::string_view value, bool instantly) {
  if (key.empty()) return;
  m_store.SetString(key, value);
  if (instantly) Save();
}

void DataManager::SetBool(std::string_view key, bool value, bool instantly) {
  // Goes through SetString, which also supplies the empty-key check. GetBool depends on the value
  // being stored as text.
  SetString(key, value ? "True" : "False", instantly);
}

void DataManager::SetDate(std::string_view key, const platform::DateTime& value, bool instantly) {
  SetString(key, FormatGeneralDate(value), instantly);
}

void DataManager::SetInts(std::initializer_list<engine::PrefStore::IntWrite> writes) {
  // The span only views the initializer list's array, which lives until the caller's full
  // expression ends, so it must not be kept beyond this call.
  m_store.SetInts(std::span<const engine::PrefStore::IntWrite>(writes.begin(), writes.size()));
}

std::int32_t DataManager::GetInt(std::string_view key, std::int32_t defaultValue) const {
  if (key.empty()) return defaultValue;
  return m_store.GetInt(key).value_or(defaultValue);
}

float DataManager::GetFloat(std::string_view key, float defaultValue) const {
  if (key.empty()) return defaultValue;
  return m_store.GetFloat(key).value_or(defaultValue);
}

std::string DataManager::GetString(std::string_view key, std::string_view defaultValue) const {
  if (key.empty()) return std::string(defaultValue);
  if (auto value = m_store.GetString(key)) return std::move(*value);
  return std::string(defaultValue);
}

// Sorts the raw value into integer, float or text, tries to get a whole number from it, then
// clamps, records the repair and writes the result back. The caller must pass min <= max, as
// std::clamp requires, and a default within that range; a default outside it would be stored and
// then mended again at the next read.
std::int32_t DataManager::GetCheckedInt(std::string_view key, std::int32_t defaultValue, std::int32_t min,
                                        std::int32_t max, engine::Log& log) {
  if (key.empty()) return defaultValue;
  const auto raw = m_store.GetRaw(key);
  if (!raw) return defaultValue;

  // The stored value as a whole number, if it is one, and its text for the copy.
  std::optional<std::int64_t> number;
  std::string text;
  // Stays empty for a stored integer; the messages below use that to tell a range problem from a
  // wrong kind.
  std::string kind;
  if (const auto* integer = std::get_if<std::int64_t>(&*raw)) {
    number = *integer;
    text = std::to_string(*integer);
    // The normal path, which writes nothing. GetInt must succeed too: a number in range that the
    // store doesn't hand out as an int goes on to be rewritten as one.
    if (*integer >= min && *integer <= max && m_store.GetInt(key)) return static_cast<std::int32_t>(*integer);
  } else if (const auto* real = std::get_if<double>(&*raw)) {
    text = fmt::format("{}", *real);
    kind = "a float";
    // The bound keeps the cast defined, as a 64-bit integer ends near 9.22e18. 3.0 passes and
    // becomes 3, while 3.5, infinity and NaN leave the number unset.
    if (std::isfinite(*real) && std::trunc(*real) == *real && std::fabs(*real) < 9.0e18) {
      number = static_cast<std::int64_t>(*real);
    }
  } else {
    text = std::get<std::string>(*raw);
    kind = "a text";
    std::int64_t parsed = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
    // The whole text must be consumed: "12" gives 12, but "12 ", "12abc" and digits too large for
    // 64 bits give no number.
    if (!text.empty() && ec == std::errc() && ptr == end) number = parsed;
  }

  std::int32_t value = defaultValue;
  std::string what;
  if (!number) {
    what = fmt::format("{} {} is not a whole number; {} taken", kind, engine::Quote(text), defaultValue);
  } else {
    // Clamped in 64 bits before narrowing, so with a range of 0 to 10 a stored 5000000000 becomes
    // 10 instead of wrapping.
    value = static_cast<std::int32_t>(std::clamp<std::int64_t>(*number, min, max));
    if (!kind.empty()) {
      what = fmt::format("{} {} read as {}", kind, engine::Quote(text), value);
    } else if (*number == value) {
      what = fmt::format("{} is stored as another kind of value; {} taken", *number, value);
    } else {
      what = fmt::format("{} is outside {} to {}; {} taken", *number, min, max, value);
    }
  }
  RecordRepair repair{std::string(key)};
  repair.Note("", std::move(what));
  // Finished with the old text before SetInt replaces the value under the same key.
  repair.Finish(*this, log, text);
  SetInt(key, value);
  return value;
}

bool DataManager::GetBool(std::string_view key, bool defaultValue) const {
  if (key.empty()) return defaultValue;
  const auto stored = m_store.GetString(key);
  if (!stored) return defaultValue;
  std::string_view text = *stored;
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // After trimming, " TRUE " reads as true, while "1" or an empty text falls through to the
  // default.
  if (EqualsIgnoringCase(text, "true")) return true;
  if (EqualsIgnoringCase(text, "false")) return false;
  return defaultValue;
}

platform::DateTime DataManager::GetDate(std::string_view key, platform::DateTime defaultValue) const {
  if (key.empty()) return defaultValue;
  const auto stored = m_store.GetString(key);
  if (!stored) return defaultValue;
  return ParseGeneralDate(*stored).value_or(defaultValue);
}

void DataManager::NoteRepair(std::string line) {
  // Once the cap is reached further lines are dropped, so the earliest repairs are the ones kept.
  if (m_repairs.size() < kMaxRepairs) m_repairs.push_back(std::move(line));
}

bool DataManager::HasKey(std::string_view key) const { return !key.empty() && m_store.HasKey(key); }

void DataManager::DeleteKey(std::string_view key) {
  if (!key.empty()) m_store.DeleteKey(key);
}

void DataManager::DeleteAll() { m_store.DeleteAll(); }

void DataManager::Save() { m_store.Flush(); }

}  // namespace brikora
