#pragma once

#include <cstdint>
#include <string>

namespace brikora {

// The game's compiled-in configuration.
struct Settings {
  // The time server asked for network time.
  std::string timeServerHost = "pool.ntp.org";
  std::uint16_t timeServerPort = 123;

  // The game's leaderboards on each phone's game service; "-" is no board.
  std::string androidEndlessLeaderboardId = "brikora_endless";
  std::string androidLevelsLeaderboardId = "-";
  std::string iosEndlessLeaderboardId = "highscore_bz";
  std::string iosLevelsLeaderboardId = "-";
};

}  // namespace brikora
