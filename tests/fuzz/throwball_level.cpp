// The throw-ball game's record ("LastSavedBallsLevel") as the throw-ball mode reads it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/RecordFuzz.h"
#include "levelmode/BallsLevel.h"
#include "levelmode/LevelManager.h"

namespace {
constexpr int kLevelCount = 50;  // the levels the game ships
}

// Takes the input bytes as the stored text of a saved game and holds the record read from it to
// fixed bounds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using brikora::BallsLevel;
  fuzz::ReadStoredRecord<BallsLevel>(
      brikora::LevelManager::kLastSavedLevelKey, std::string_view(reinterpret_cast<const char*>(data), size),
      {"LevelID", "GemCells"},
      [](brikora::StoredRecord<BallsLevel>& stored) {
        BallsLevel& level = stored.record;
        // Repair has to run before the checks: they state what must hold after it whatever the
        // bytes said, so a short row or a negative life must be mended here.
        level.Repair(stored.repair, kLevelCount);
        if (level.BlockArray.size() != BallsLevel::kRows) fuzz::Fail("not 9 rows", stored.text);
        for (const auto& row : level.BlockArray) {
          if (row.size() != BallsLevel::kColumns) fuzz::Fail("a row is not 7 long", stored.text);
          for (int life : row) {
            if (life < 0) fuzz::Fail("a negative life came through", stored.text);
          }
        }
        if (level.Score < 0) fuzz::Fail("a negative score came through", stored.text);
        if (!std::isfinite(level.playerPositionX)) fuzz::Fail("the player is nowhere", stored.text);
        // 0 passes because it stands for an endless game, so with 50 levels the range 0 to 50 is
        // accepted, while -1 or 51 fails.
        if (level.LevelID < 0 || level.LevelID > kLevelCount) fuzz::Fail("no such level", stored.text);
      },
      [](BallsLevel&) {});
  return 0;
}
