#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Settings.h"

namespace engine {
class Log;
}

namespace brikora {

// The settings file: one JSON object whose keys are the fields of Settings ("timeServerHost",
// "timeServerPort", "gamesServerUrl", "storeWebUrl", "shareUrl", "endlessLeaderboardId",
// "levelsLeaderboardId"). A key left out keeps its compiled-in default, so a later default
// reaches a player who never set it.

inline constexpr std::string_view kSettingsFileName = "settings.json";
inline constexpr std::string_view kSettingsExampleFileName = "settings.example.json";

// The folder of the player's settings: $XDG_CONFIG_HOME/brikora, else ~/.config/brikora; empty
// when neither variable gives an absolute folder.
std::string DefaultConfigDir();

// Every key with its value in `settings`, as the text of a settings file.
std::string SettingsFileText(const Settings& settings);

// One problem with a settings source, worded for the player: "FILE: line N: what" or
// "--set KEY=VALUE: what".
struct SettingsError {
  std::string message;
};

// Applies the keys of a settings file's text, all or nothing: on an error `settings` is left as
// it was. An unknown key is an error when `unknownKeyIsError`; otherwise it is skipped and
// named in `skipped`. `fileName` only words the messages.
std::optional<SettingsError> ApplySettingsText(Settings& settings, std::string_view text,
                                               std::string_view fileName, bool unknownKeyIsError,
                                               std::vector<std::string>* skipped = nullptr);

// Applies one "KEY=VALUE" override; the value is the text after the first '='. An unknown key or
// a value the key cannot take is an error, and `settings` is left as it was.
std::optional<SettingsError> ApplySettingsOverride(Settings& settings, std::string_view assignment);

struct SettingsSources {
  std::string configDir;               // where settings.json is looked for; empty: nowhere
  std::string configFile;              // --config FILE: read instead of settings.json
  std::vector<std::string> overrides;  // --set KEY=VALUE, applied in order after the file
};

struct SettingsLoad {
  Settings settings;
  int exitStatus = 0;  // 0, or the status the process should end with (1 or 2)
  std::string error;   // why, when exitStatus is not 0
};

// The settings of this run. The player's settings.json is optional and only ever read: when it
// is malformed it gets one log line naming the line and the run goes on with every default. A
// --config file that cannot be read ends the run with 1, a malformed one (unknown keys included)
// and a bad --set with 2. settings.example.json is (re)written beside settings.json with every
// default whenever it is missing or out of date; failing to write it is one log line.
SettingsLoad LoadSettings(const SettingsSources& sources, engine::Log& log);

}  // namespace brikora
