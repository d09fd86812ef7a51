#pragma once

#include <cstdint>
#include <string>

namespace brikora {

// The game's configuration: compiled-in defaults, which a settings file and the command line may
// override (see SettingsFile.h). Every field but the iOS board ids has a key of the same name in
// settings.json.
struct Settings {
  // The time server asked for network time.
  std::string timeServerHost = "pool.ntp.org";
  std::uint16_t timeServerPort = 123;

  // Scheme, host and port of the maker's more-games server; the request path is the game's own.
  std::string gamesServerUrl = "https://games.vortany.example";
  // The web page a store link opens on a desktop; {0} stands for the application identifier.
  std::string storeWebUrl = "https://play.google.com/store/apps/details?id={0}";
  // The address shared with a score: the game's store page.
  std::string shareUrl = "https://play.google.com/store/apps/details?id=com.vortany.brikora";

  // The game's leaderboards on the game service of the phone it runs on (the desktop stands in
  // for an Android phone); "-" is no board.
  std::string endlessLeaderboardId = "brikora_endless";
  std::string levelsLeaderboardId = "-";
  // The iOS build's boards are fixed by its game-service records.
  std::string iosEndlessLeaderboardId = "highscore_bz";
  std::string iosLevelsLeaderboardId = "-";
};

}  // namespace brikora
