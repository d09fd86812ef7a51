// The brick field's record ("LastSavedLevel") as the field reads it at a start.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "field/TargetBallLevel.h"
#include "field/WallManager.h"
#include "fuzz/RecordFuzz.h"

// Passes the input bytes as the stored text under the field's key to the shared record reader,
// with one callback that checks the record read from it and one that calls WriteMirrors on a
// level. The checks cover array lengths, signs of the amounts, the live brick count and the level
// number.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using brikora::TargetBallLevel;
  fuzz::ReadStoredRecord<TargetBallLevel>(
      brikora::WallManager::kLastSavedLevelKey, std::string_view(reinterpret_cast<const char*>(data), size),
      {"isFirstTour"},
      [](brikora::StoredRecord<TargetBallLevel>& stored) {
        TargetBallLevel& level = stored.record;
        // Runs before the checks, so they judge the amounts as the rebuild leaves them.
        level.RebuildAmounts(stored.repair);
        if (level.xPositions.size() != TargetBallLevel::kWallCount ||
            level.yPositions.size() != TargetBallLevel::kWallCount ||
            level.points.size() != TargetBallLevel::kWallCount) {
          fuzz::Fail("the field's arrays are not ten long", stored.text);
        }
        for (const auto& life : level.points) {
          if (life.Sign() < 0) fuzz::Fail("a negative life came through", stored.text);
        }
        if (level.TargetHealth.Sign() < 0) fuzz::Fail("a negative target life came through", stored.text);
        if (level.liveWallCount < 0 || level.liveWallCount > 10) {
          fuzz::Fail("live bricks out of range", stored.text);
        }
        // A record marked isNull may hold a Score of 0; without that mark 0 fails.
        if (!level.isNull && level.Score < 1) fuzz::Fail("a level below 1 came through", stored.text);
      },
      [](TargetBallLevel& level) { level.WriteMirrors(); });
  return 0;
}
