#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/RecordRepair.h"

namespace brikora {

// The saved throw-ball game: the life of every standing brick by row (0 the top) and column (0
// the left), the score, whether the record was saved by a game, whether the game's first game
// over is still to come, where the player stands, the numbered level played (0 the endless game)
// and the cells of the gem pickups nobody has taken yet. LevelID and GemCells come last: a text
// written before they existed still reads.
class BallsLevel {
 public:
  static constexpr std::string_view kXmlName = "BallsLevel";
  static constexpr int kRows = 9;
  static constexpr int kColumns = 7;

  // A record never saved: every cell 0, isNull and isFirstTour true.
  BallsLevel();

  std::vector<std::vector<std::int32_t>> BlockArray;
  std::int32_t Score = 0;
  bool isNull = true;
  bool isFirstTour = true;
  float playerPositionX = 0.0F;
  std::int32_t LevelID = 0;
  // row x kColumns + column of every gem pickup still standing in the field.
  std::vector<std::int32_t> GemCells;

  // 9 new rows of 7 zeros.
  void ClearBlockArray();
  // Mends what the game never writes, each noted under its field: the array cut or filled to
  // 9 x 7, negative lives 0, a negative score 0, a player off the field (or not finite) in the
  // middle, a level number outside 0..levelCount the endless game, a gem cell off the field or
  // given twice dropped.
  void Repair(RecordRepair& repair, int levelCount);

  template <class V>
  static void Fields(V& v, BallsLevel& r) {
    v("BlockArray", r.BlockArray);
    v("Score", r.Score);
    v("isNull", r.isNull);
    v("isFirstTour", r.isFirstTour);
    v("playerPositionX", r.playerPositionX);
    v("LevelID", r.LevelID);
    v("GemCells", r.GemCells);
  }
};

}  // namespace brikora
