#pragma once

#include <cstdint>
#include <string>

namespace brikora {

// The game's compiled-in configuration.
struct Settings {
  // The time server asked for network time.
  std::string timeServerHost = "pool.ntp.org";
  std::uint16_t timeServerPort = 123;
};

}  // namespace brikora
