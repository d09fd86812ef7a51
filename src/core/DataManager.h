#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/VortanyGameData.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Component.h"
#include "engine/time/Routine.h"
#include "platform/DateTime.h"

namespace engine {
class Log;
}

namespace brikora {

// The game's typed view of the preference store. Bools are stored as the strings "True" and
// "False", dates as "MM/dd/yyyy HH:mm:ss" (the invariant culture's general pattern, kind not
// kept). An empty key is ignored by the setters and gives the default in the getters.
//
// The store commits every write as it happens, so `instantly` and Save() add nothing to
// durability; they stay for callers that say where a write must not wait.
class DataManager : public engine::Component {
 public:
  // The store outlives the component (it is a service of the scene).
  explicit DataManager(engine::PrefStore& store);

  // First frame: reads the more-games list (which may start its refresh); it is ready at once
  // when the cached list holds a game.
  void Start() override;

  void SetInt(std::string_view key, std::int32_t value, bool instantly = false);
  void SetFloat(std::string_view key, float value, bool instantly = false);
  void SetString(std::string_view key, std::string_view value, bool instantly = false);
  void SetBool(std::string_view key, bool value, bool instantly = false);
  void SetDate(std::string_view key, const platform::DateTime& value, bool instantly = false);
  // Writes the ints together: the store holds all of them or, after a failure, none.
  void SetInts(std::initializer_list<engine::PrefStore::IntWrite> writes);

  // Each gives the default when the key is empty, missing or holds another kind of value.
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = -1) const;
  float GetFloat(std::string_view key, float defaultValue = -1.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  // The int under `key` for a value that must lie in [min, max]: the default when the key is
  // missing or empty. What the game never writes is mended, with one log line naming the key and
  // the old value kept under KEY.corrupt (RecordRepair): an int out of range, also one too wide
  // for 32 bits, is held to the nearest bound; a text or a float holding a whole number is read
  // as that number (then held to the range); anything else gives the default. The mended value
  // is written back, so the line comes once. Pass the whole int range to keep every int as it is
  // and still have the kind checked.
  std::int32_t GetCheckedInt(std::string_view key, std::int32_t defaultValue, std::int32_t min,
                             std::int32_t max, engine::Log& log);
  // "true"/"false" in any case, white space around ignored; the default for any other text.
  bool GetBool(std::string_view key, bool defaultValue = false) const;
  // The default for text that is not in the general pattern; a parsed date is of unspecified
  // kind.
  platform::DateTime GetDate(std::string_view key,
                             platform::DateTime defaultValue = platform::DateTime::MinValue()) const;

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  void Save();

  engine::PrefStore& Store() const { return m_store; }

  // What the readers of stored values mended in this run (RecordRepair::Finish), one line per
  // record or field, oldest first (the first kMaxRepairs): a save import refuses a file whose
  // values the game would have to mend.
  const std::vector<std::string>& Repairs() const { return m_repairs; }
  void NoteRepair(std::string line);
  static constexpr std::size_t kMaxRepairs = 100;

  // Set when a non-empty more-games list is available; the home screen shows its button then.
  // Never cleared during a run.
  bool IsMoreGamesDataReady = false;

  static constexpr std::string_view kServerDataCacheKey = "VortanyGamesServerData";
  static constexpr std::string_view kLastServerRefreshKey = "LastServerRefresh";
  static constexpr std::string_view kApiPath = "/api/games/getVortanyGameData/android/";
  // The list is fetched again this long after a fetch started...
  static constexpr double kRefreshSeconds = 3 * 86400.0;
  // ...and this long after a failed one.
  static constexpr double kRetrySeconds = 1 * 86400.0;

  // What the list's request may take.
  engine::HttpLimits listRequestLimits{.connectTimeout = std::chrono::seconds(10),
                                       .totalTimeout = std::chrono::seconds(30),
                                       .maxBodyBytes = std::size_t{1} << 20,
                                       .maxRedirects = 3};

  // The list's address: the "gamesServerUrl" setting followed by kApiPath. Empty when no server
  // is set, which turns the more-games list off (nothing is ever fetched).
  std::string API_URL() const;

  // When the last fetch started (UTC); the minimum date when none ever did.
  platform::DateTime LastServerRefresh() const;
  void SetLastServerRefresh(const platform::DateTime& value);

  // The cached list. Reading it when the last fetch started more than three days ago (or never)
  // starts a fetch (GetVortanyGamesData) and sets LastServerRefresh to now. The cached list
  // stays as it is meanwhile: only a fetch that brings a non-empty list replaces it. A cache
  // text that cannot be read is set aside (one log line) and reads as an empty list.
  std::vector<VortanyGameData> ServerDataCache();
  void SetServerDataCache(const std::vector<VortanyGameData>& list);

  // Fetches the list without holding up a frame. A non-empty list becomes the cache and makes
  // the list ready; an empty one changes nothing. A failure (no answer, an answer that is not a
  // list) is one log line and moves LastServerRefresh back so that the next try is due a day
  // later.
  engine::Routine GetVortanyGamesData();

 private:
  // A server is set and the scene can reach it.
  bool CanFetch() const;

  engine::PrefStore& m_store;
  std::vector<std::string> m_repairs;
};

}  // namespace brikora
