#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "platform/DateTime.h"

namespace engine {
class PrefStore;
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

  // First frame: the more-games list is ready at once when the cached list holds a game.
  void Start() override;

  void SetInt(std::string_view key, std::int32_t value, bool instantly = false);
  void SetFloat(std::string_view key, float value, bool instantly = false);
  void SetString(std::string_view key, std::string_view value, bool instantly = false);
  void SetBool(std::string_view key, bool value, bool instantly = false);
  void SetDate(std::string_view key, const platform::DateTime& value, bool instantly = false);

  // Each gives the default when the key is empty, missing or holds another kind of value.
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = -1) const;
  float GetFloat(std::string_view key, float defaultValue = -1.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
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

  // Set when a non-empty more-games list is available; the home screen shows its button then.
  bool IsMoreGamesDataReady = false;

  static constexpr std::string_view kServerDataCacheKey = "VortanyGamesServerData";

 private:
  // Whether the cached more-games list holds at least one game.
  bool HasCachedMoreGames() const;

  engine::PrefStore& m_store;
};

}  // namespace brikora
