/*
 * Builds the settings of a run in layers: compiled-in defaults, then one JSON file, then the
 * command-line overrides, each replacing what came before. One table ties each text key to its
 * field and its check, and the file reader, the override reader and the writer of the example all
 * use it; the port is a number and is handled beside it. The two Apply functions only report a
 * problem, and LoadSettings decides whether it becomes a log line or an exit status.
 */
#include "core/SettingsFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"

namespace brikora {
namespace {

using Json = nlohmann::ordered_json;

// Empty text, spaces and control characters fail. So do bytes from 0x80 up, whether char is signed
// (they are negative) or unsigned (they exceed 0x7F).
bool IsPrintable(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

bool IsWebAddress(std::string_view text) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (text.size() > scheme.size() && text.substr(0, scheme.size()) == scheme &&
        text[scheme.size()] != '/') {
      return IsPrintable(text);
    }
  }
  return false;
}

// A name from a file or the command line, safe inside one log line.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kLimit = 80;
  std::string out;
  for (const char c : text.substr(0, kLimit)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  if (text.size() > kLimit) out += "...";
  return out;
}

// Why `value` cannot be the key's value; empty when it can.
using Check = std::string (*)(std::string_view value);

std::string CheckHost(std::string_view value) {
  // IsPrintable refuses empty text first, so front() has a character to read.
  if (!IsPrintable(value) || value.front() == '-') return "wants a host name";
  return {};
}
std::string CheckWebAddress(std::string_view value) {
  if (!IsWebAddress(value)) return "wants an http:// or https:// address";
  return {};
}
// Empty turns the service off.
std::string CheckWebAddressOrNone(std::string_view value) {
  if (!value.empty() && !IsWebAddress(value)) return "wants an http:// or https:// address, or nothing";
  return {};
}
// "-", which stands for no board, passes this check.
std::string CheckId(std::string_view value) {
  if (!IsPrintable(value)) return "wants an identifier without spaces";
  return {};
}

// One row per text setting. The member pointer names the field without an object, so the same row
// serves for reading and writing whichever Settings is at hand.
struct TextKey {
  std::string_view name;
  std::string Settings::*field;
  Check check;
};

constexpr std::string_view kPortKey = "timeServerPort";

// The order is the order of the written file, and SettingsFileText relies on the first row being
// the host so that the port can follow it. A new text setting needs a row here and a larger array
// size; a field without a row, like the iOS boards, counts as unknown.
const std::array<TextKey, 6> kTextKeys = {{
    {"timeServerHost", &Settings::timeServerHost, &CheckHost},
    {"gamesServerUrl", &Settings::gamesServerUrl, &CheckWebAddressOrNone},
    {"storeWebUrl", &Settings::storeWebUrl, &CheckWebAddress},
    {"shareUrl", &Settings::shareUrl, &CheckWebAddress},
    {"endlessLeaderboardId", &Settings::endlessLeaderboardId, &CheckId},
    {"levelsLeaderboardId", &Settings::levelsLeaderboardId, &CheckId},
}};

// The result points into the constant table, so nobody frees it. Null means no text key has that
// name, which includes the port's.
const TextKey* FindTextKey(std::string_view name) {
  const auto* it = std::find_if(kTextKeys.begin(), kTextKeys.end(),
                                [name](const TextKey& key) { return key.name == name; });
  return it == kTextKeys.end() ? nullptr : it;
}

bool IsKnownKey(std::string_view name) { return name == kPortKey || FindTextKey(name) != nullptr; }

std::string KnownKeys() {
  std::string names(kPortKey);
  for (const TextKey& key : kTextKeys) names += fmt::format(", {}", key.name);
  return names;
}

// Takes the wide type so that the range is tested before narrowing; 65536 cast straight to 16 bits
// would become 0.
std::optional<std::uint16_t> ParsePort(long long value) {
  if (value < 1 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

int LineAt(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  return 1 +
         static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The line where `key` is written as an object key; 1 when it cannot be found.
int LineOfKey(std::string_view text, std::string_view key) {
  // The quotes keep a name from matching inside a longer one. The search is on the raw text, so a
  // key spelled with JSON escapes is not found.
  const std::string quoted = fmt::format("\"{}\"", key);
  const std::size_t at = text.find(quoted);
  return at == std::string_view::npos ? 1 : LineAt(text, at);
}

// nlohmann's message reads "[json.exception.parse_error.101] parse error at line 2, column 5:
// syntax error while parsing ..."; the line is given apart, so keep only the reason.
std::string ParseReason(const nlohmann::json::parse_error& error) {
  std::string_view what = error.what();
  const std::size_t colon = what.find(": ");
  if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
  return std::string(what);
}

// Binary mode keeps the bytes as they are, so the comparison in WriteExample is exact. An empty
// file counts as read, and text is assigned only on success.
bool ReadWholeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  text = buffer.str();
  return true;
}

// Written beside and renamed over, so a reader never sees half a file.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& text) {
  // In the same folder as the target, so the rename does not cross file systems.
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    // The inner block closes the stream before the rename; the flush makes a failed write show
    // here.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!(out << text) || !out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

// Compares first, so an up-to-date file is not rewritten at each start. The text comes from a
// fresh Settings, so it shows the defaults and not the player's choices. A file that cannot be
// read is treated as out of date.
void WriteExample(const std::string& configDir, engine::Log& log) {
  const std::filesystem::path path = std::filesystem::path(configDir) / kSettingsExampleFileName;
  const std::string text = SettingsFileText(Settings{});
  std::string current;
  if (ReadWholeFile(path.string(), current) && current == text) return;
  std::error_code error;
  std::filesystem::create_directories(configDir, error);
  if (error || !WriteWholeFile(path, text)) log.Warnf("Settings: cannot write {}", path.string());
}

}  // namespace

// Testing for a leading '/' refuses empty and relative values alike; a relative XDG_CONFIG_HOME
// falls back to HOME. Given an empty folder, LoadSettings neither writes the example nor looks for
// settings.json.
std::string DefaultConfigDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/brikora";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/brikora";
  return {};
}

std::string SettingsFileText(const Settings& settings) {
  // The ordered JSON type keeps insertion order, so the port lands right after the host.
  Json object = Json::object();
  object[std::string(kTextKeys[0].name)] = settings.*kTextKeys[0].field;
  object[std::string(kPortKey)] = settings.timeServerPort;
  for (std::size_t i = 1; i < kTextKeys.size(); ++i) {
    object[std::string(kTextKeys[i].name)] = settings.*kTextKeys[i].field;
  }
  return object.dump(2) + "\n";
}

std::optional<SettingsError> ApplySettingsText(Settings& settings, std::string_view text,
                                               std::string_view fileName, bool unknownKeyIsError,
                                               std::vector<std::string>* skipped) {
  Json document;
  try {
    document = Json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    // The parser counts bytes from 1 and may give 0 for no position, hence the step back by one
    // and the guard against wrapping.
    return SettingsError{fmt::format("{}: line {}: {}", fileName,
                                     LineAt(text, error.byte == 0 ? 0 : error.byte - 1), ParseReason(error))};
  } catch (const nlohmann::json::exception& error) {
    // A number too large for any type (out_of_range 406): the message quotes it, which finds its line.
    const std::string_view what = error.what();
    const std::size_t open = what.find('\'');
    const std::size_t close = what.rfind('\'');
    std::size_t at = 0;
    if (open != std::string_view::npos && close > open + 1) {
      at = text.find(what.substr(open + 1, close - open - 1));
      if (at == std::string_view::npos) at = 0;
    }
    return SettingsError{fmt::format("{}: line {}: a number out of range", fileName, LineAt(text, at))};
  }
  if (!document.is_object()) {
    return SettingsError{fmt::format("{}: line 1: wants one JSON object of settings", fileName)};
  }

  // Changes go to a copy that replaces settings only after the last key has passed, so an early
  // return leaves the caller's values untouched.
  Settings result = settings;
  for (const auto& item : document.items()) {
    const std::string& name = item.key();
    const Json& value = item.value();
    const auto fail = [&](std::string_view what) {
      return SettingsError{
          fmt::format("{}: line {}: \"{}\" {}", fileName, LineOfKey(text, name), Quoted(name), what)};
    };
    if (name == kPortKey) {
      // A quoted "123" and 123.0 are not integers and are refused. An unsigned value too large for
      // long long turns negative in the conversion, and ParsePort refuses that too.
      const auto port = value.is_number_integer() ? ParsePort(value.get<long long>()) : std::nullopt;
      if (!port) return fail("wants a port number from 1 to 65535");
      result.timeServerPort = *port;
      continue;
    }
    const TextKey* key = FindTextKey(name);
    if (key == nullptr) {
      if (unknownKeyIsError) return fail(fmt::format("is not a setting (known: {})", KnownKeys()));
      // The raw name is stored, so whoever logs it must pass it through Quoted. Names may already
      // have been added when a later key fails.
      if (skipped != nullptr) skipped->push_back(name);
      continue;
    }
    if (!value.is_string()) return fail("wants a text value");
    const std::string& textValue = value.get_ref<const std::string&>();
    if (const std::string why = key->check(textValue); !why.empty()) return fail(why);
    result.*key->field = textValue;
  }
  settings = std::move(result);
  return std::nullopt;
}

std::optional<SettingsError> ApplySettingsOverride(Settings& settings, std::string_view assignment) {
  const auto fail = [assignment](std::string_view what) {
    return SettingsError{fmt::format("--set {}: {}", Quoted(assignment), what)};
  };
  // Only the first '=' splits, so an address containing "?id=" keeps its own signs.
  const std::size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) return fail("wants KEY=VALUE");
  const std::string_view name = assignment.substr(0, equals);
  const std::string_view value = assignment.substr(equals + 1);
  if (!IsKnownKey(name)) {
    return fail(fmt::format("\"{}\" is not a setting (known: {})", Quoted(name), KnownKeys()));
  }
  if (name == kPortKey) {
    long long number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The number must fill the whole value: "123x" stops early, and an empty value or one with a
    // leading '+' or space does not parse.
    const auto port =
        error == std::errc{} && end == value.data() + value.size() ? ParsePort(number) : std::nullopt;
    if (!port) return fail("wants a port number from 1 to 65535");
    settings.timeServerPort = *port;
    return std::nullopt;
  }
  // Cannot be null: the name is known and is not the port, so it is in the table.
  const TextKey& key = *FindTextKey(name);
  if (const std::string why = key.check(value); !why.empty()) return fail(why);
  settings.*key.field = std::string(value);
  return std::nullopt;
}

// Callers must look at exitStatus first; when it is not 0, settings holds only what was applied
// before the failure.
SettingsLoad LoadSettings(const SettingsSources& sources, engine::Log& log) {
  SettingsLoad load;
  if (!sources.configDir.empty()) WriteExample(sources.configDir, log);

  // A named file replaces settings.json altogether, and its faults end the run, unknown keys
  // included.
  if (!sources.configFile.empty()) {
    std::string text;
    if (!ReadWholeFile(sources.configFile, text)) {
      load.exitStatus = 1;
      load.error = fmt::format("cannot read the settings file {}", sources.configFile);
      return load;
    }
    if (auto error = ApplySettingsText(load.settings, text, sources.configFile, true)) {
      load.exitStatus = 2;
      load.error = std::move(error->message);
      return load;
    }
  } else if (!sources.configDir.empty()) {
    const std::string path = (std::filesystem::path(sources.configDir) / kSettingsFileName).string();
    std::string text;
    std::error_code error;
    // A failed lookup gives false as well, so it passes silently like a missing file.
    if (std::filesystem::exists(path, error)) {
      std::vector<std::string> skipped;
      if (!ReadWholeFile(path, text)) {
        log.Warnf("Settings: cannot read {}; using the defaults", path);
      } else if (auto problem = ApplySettingsText(load.settings, text, path, false, &skipped)) {
        log.Warnf("Settings: {}; using the defaults", problem->message);
      } else {
        for (const std::string& name : skipped) {
          log.Warnf("Settings: {}: \"{}\" is not a setting, skipped", path, Quoted(name));
        }
      }
    }
  }

  // A later override of the same key wins, and the first bad one stops the loop.
  for (const std::string& assignment : sources.overrides) {
    if (auto error = ApplySettingsOverride(load.settings, assignment)) {
      load.exitStatus = 2;
      load.error = std::move(error->message);
      return load;
    }
  }
  return load;
}

}  // namespace brikora
