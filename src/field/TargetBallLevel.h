#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/RecordRepair.h"
#include "economy/BigInteger.h"

namespace brikora {

// The saved brick field of the main mode: where each of the level's ten bricks stands, the life
// it has left, the level number and the level's target life (every brick's life at the start).
//
// A BigInteger has no stored form, so the lives and the target life travel in their decimal
// mirrors: WriteMirrors() right before storing, RebuildAmounts() right after loading.
class TargetBallLevel {
 public:
  static constexpr std::string_view kXmlName = "TargetBallLevel";
  static constexpr std::size_t kWallCount = 10;

  // A record of a field that was never saved (isNull true, everything 0).
  TargetBallLevel();

  std::vector<float> xPositions;
  std::vector<float> yPositions;
  std::vector<BigInteger> points;
  std::vector<std::string> pointsString;
  BigInteger TargetHealth;
  std::optional<std::string> TargetHealthString;
  std::int32_t Score = 0;
  bool isNull = true;
  bool isFirstTour = false;
  std::int32_t liveWallCount = 10;

  // Copies TargetHealth and every item of points into its decimal mirror.
  void WriteMirrors();
  // Rebuilds TargetHealth and the ten points from their mirrors; an empty or missing mirror gives
  // 0. Values the game never writes are mended, each noted in `repair` under its field: position
  // arrays are cut or filled with NaN (a brick to place again) to ten items; a life that is not
  // a decimal amount (ParseStoredAmount) or is negative reads as 0; a damaged target life is
  // taken as the largest brick life; a saved level number below 1 is 1, a live brick count is
  // held to 0 to 10. Positions are checked by the field, which knows its bounds.
  void RebuildAmounts(RecordRepair& repair);
  // As above, for a record the game has just written itself.
  void RebuildAmounts();

  template <class V>
  static void Fields(V& v, TargetBallLevel& r) {
    v("xPositions", r.xPositions);
    v("yPositions", r.yPositions);
    v("points", r.points);
    v("pointsString", r.pointsString);
    v("TargetHealth", r.TargetHealth);
    v("TargetHealthString", r.TargetHealthString);
    v("Score", r.Score);
    v("isNull", r.isNull);
    v("isFirstTour", r.isFirstTour);
    v("liveWallCount", r.liveWallCount);
  }
};

}  // namespace brikora
