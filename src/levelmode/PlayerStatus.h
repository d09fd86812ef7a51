#pragma once

#include <cstdint>

namespace brikora {

// The throw-ball player's states. The numbering is fixed (it is what the dump shows); values 1 to
// 7 name states this mode never enters.
enum class PlayerStatus : std::int32_t {
  Docking = 8,
  AimingBalls = 9,
  ThrowingBalls = 10,
  WaitingBalls = 11,
  WaitingAds = 12,
};

}  // namespace brikora
