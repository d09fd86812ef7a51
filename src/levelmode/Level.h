#pragma once

namespace brikora {

// The level being played: its number (0 the endless game) and the score at which it counts as
// completed (0: never, the endless game).
struct Level {
  int ID = 0;
  int levelScore = 0;
};

}  // namespace brikora
