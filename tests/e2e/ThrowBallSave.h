#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/XmlRecord.h"
#include "e2e/GameProcess.h"
#include "e2e/StoreEdit.h"
#include "levelmode/BallsLevel.h"

namespace testing_support {

// Lives by row (top first) and column of the throw-ball field; 0 for no brick.
using BrickGrid = std::vector<std::vector<int>>;

inline BrickGrid EmptyBrickGrid() { return BrickGrid(9, std::vector<int>(7, 0)); }

// A field whose bottom row ends the game at the next turn: one strong brick on the right edge,
// out of the way of a volley thrown straight up.
inline BrickGrid EndingBrickGrid() {
  BrickGrid grid = EmptyBrickGrid();
  grid[8][6] = 900;
  return grid;
}

// A field that cannot end the game soon: one weak brick at the top left.
inline BrickGrid OpenBrickGrid() {
  BrickGrid grid = EmptyBrickGrid();
  grid[1][0] = 1;
  return grid;
}

struct SavedThrowBallGame {
  BrickGrid grid = EndingBrickGrid();
  int score = 5;
  int level = 0;  // 0: endless
  bool firstTour = true;
  int highScore = 0;
  std::vector<int> gemCells;  // row x 7 + column of each gem pickup standing in the field
};

// Makes the store in `data` with a headless start run with `args`, then puts a throw-ball game
// in progress in it (continued at the next start) and the best endless score.
inline void SaveThrowBallGame(const TempDir& data, const std::vector<std::string>& args,
                              const SavedThrowBallGame& game) {
  const GameRun first = RunGame(args, "advance 0.5\nquit\n", data);
  ASSERT_EQ(first.status, 0) << first.err;
  brikora::BallsLevel record;
  record.isNull = false;
  record.Score = game.score;
  record.isFirstTour = game.firstTour;
  record.LevelID = game.level;
  record.GemCells = game.gemCells;
  for (std::size_t r = 0; r < game.grid.size(); ++r) {
    for (std::size_t c = 0; c < game.grid[r].size(); ++c) record.BlockArray[r][c] = game.grid[r][c];
  }
  auto store = OpenStore(data / "prefs.db");
  ASSERT_NE(store, nullptr);
  store->SetString("LastSavedBallsLevel", brikora::xml::Serialize(record));
  store->SetInt("highScore", game.highScore);
}

}  // namespace testing_support
