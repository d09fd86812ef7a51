#pragma once

#include <cstdint>

namespace brikora {

// The leaderboard a score goes to.
enum class LeaderBoardType : std::int32_t {
  Endless = 0,
  Levels = 1,
};

}  // namespace brikora
