/*
 * Builds the empty throw-ball record and mends a loaded one in place, so that afterwards
 * BlockArray can be indexed by row and column without further size checks.
 */
#include "levelmode/BallsLevel.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace brikora {

BallsLevel::BallsLevel() { ClearBlockArray(); }

void BallsLevel::ClearBlockArray() { BlockArray.assign(kRows, std::vector<std::int32_t>(kColumns, 0)); }

void BallsLevel::Repair(RecordRepair& repair, int levelCount) {
  if (BlockArray.size() != kRows) {
    repair.Note("BlockArray",
                fmt::format("holds {} of {} rows; missing rows are empty", BlockArray.size(), kRows));
    // Rows added here hold no cells yet; the loop below finds their size 0 and fills them to seven
    // zeros, so it has to run after this resize.
    BlockArray.resize(kRows);
  }
  for (std::size_t r = 0; r < BlockArray.size(); ++r) {
    std::vector<std::int32_t>& row = BlockArray[r];
    if (row.size() != kColumns) {
      repair.Note(fmt::format("BlockArray[{}]", r),
                  fmt::format("holds {} of {} cells; missing cells are empty", row.size(), kColumns));
      row.resize(kColumns, 0);
    }
    for (std::size_t c = 0; c < row.size(); ++c) {
      row[c] = repair.Clamp(fmt::format("BlockArray[{}][{}]", r, c), row[c], 0,
                            std::numeric_limits<std::int32_t>::max());
    }
  }
  Score = repair.Clamp("Score", Score, 0, std::numeric_limits<std::int32_t>::max());
  // The player stands between the field's side walls.
  playerPositionX =
      repair.Finite("playerPositionX", playerPositionX, -9.0F, 9.0F, 0.0F, "the player stands in the middle");
  LevelID = repair.Clamp("LevelID", LevelID, 0, levelCount);
  std::vector<std::int32_t> cells;
  for (const std::int32_t cell : GemCells) {
    // Cells run from 0 to 62: 9 x 7 gives 63, so cell 63 would be row 9, column 0, one row below
    // the field.
    if (cell < 0 || cell >= kRows * kColumns) {
      repair.Note("GemCells", fmt::format("cell {} is off the field; dropped", cell));
    } else if (std::find(cells.begin(), cells.end(), cell) != cells.end()) {
      repair.Note("GemCells", fmt::format("cell {} is given twice; one dropped", cell));
    } else {
      // The first of two equal cells stays, in its place in the order.
      cells.push_back(cell);
    }
  }
  GemCells = std::move(cells);
}

}  // namespace brikora
