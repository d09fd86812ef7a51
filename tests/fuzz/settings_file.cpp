// The settings file and the --set overrides. A bad text changes nothing; a good one gives
// settings whose own file text reads back to the same settings.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/Settings.h"
#include "core/SettingsFile.h"

namespace {

// Applies the input to fresh settings twice, strictly and leniently, and compares the outcomes: a
// refusal must leave the defaults, and a text the strict read takes must also pass the lenient one
// with equal results. Leniently read settings are then written out and read back. Last, the same
// input is split into lines, each applied as an override to one shared settings object.
[[noreturn]] void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "settings: %s: %.300s\n", what, std::string(detail).c_str());
  std::abort();
}

// Compares field by field, so a setting left out of this list could change without any check here
// noticing.
bool Same(const brikora::Settings& a, const brikora::Settings& b) {
  return a.timeServerHost == b.timeServerHost && a.timeServerPort == b.timeServerPort &&
         a.gamesServerUrl == b.gamesServerUrl && a.storeWebUrl == b.storeWebUrl && a.shareUrl == b.shareUrl &&
         a.endlessLeaderboardId == b.endlessLeaderboardId && a.levelsLeaderboardId == b.levelsLeaderboardId &&
         a.iosEndlessLeaderboardId == b.iosEndlessLeaderboardId &&
         a.iosLevelsLeaderboardId == b.iosLevelsLeaderboardId;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  brikora::Settings strict;
  std::vector<std::string> skipped;
  const auto strictError = brikora::ApplySettingsText(strict, text, "settings.json", true, &skipped);
  if (strictError && !Same(strict, brikora::Settings{})) Fail("a refused file changed the settings", text);
  if (!strictError && !skipped.empty()) Fail("an unknown key passed a strict read", text);
  brikora::Settings lenient;
  const auto lenientError = brikora::ApplySettingsText(lenient, text, "settings.json", false);
  for (const auto* error : {&strictError, &lenientError}) {
    if (*error && (*error)->message.empty()) Fail("an error without a message", text);
  }
  if (lenientError) {
    if (!strictError) Fail("a file read strictly was refused leniently", text);
    if (!Same(lenient, brikora::Settings{})) Fail("a refused file changed the settings", text);
  } else {
    // When only the strict read refused the text, there is nothing to compare: its settings are
    // still the defaults.
    if (!strictError && !Same(strict, lenient)) Fail("the two reads disagree", text);
    // What the game writes of the settings reads back to the same settings.
    const std::string written = brikora::SettingsFileText(lenient);
    // Starts from defaults and reads strictly, so a value missing from the written text shows up
    // as a difference, unless it equals its default.
    brikora::Settings reread;
    if (const auto again = brikora::ApplySettingsText(reread, written, "settings.json", true)) {
      Fail("the game's own settings text was refused", again->message + " in " + written);
    }
    if (!Same(reread, lenient)) Fail("the settings text changed on reading", written);
  }
  // Each line as a --set override.
  brikora::Settings settings;
  std::size_t start = 0;
  // The <= lets an empty text, or the end after a final newline, count as one empty override. For
  // "a\nb" start goes 0, 2, 4 and the loop stops, as 4 exceeds the size of 3.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    // Accepted overrides pile up from line to line, so a refusal is measured against the state
    // just before it, not against the defaults.
    const brikora::Settings before = settings;
    const auto error = brikora::ApplySettingsOverride(settings, text.substr(start, end - start));
    if (error && !Same(settings, before)) Fail("a refused override changed the settings", text);
    start = end + 1;
  }
  return 0;
}
