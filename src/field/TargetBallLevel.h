#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // 0. Text the game never writes is mended rather than trusted: position arrays are cut or
  // filled with 0 to ten items, and a mirror that is not a decimal number reads as 0. Returns a
  // description of every mend (empty for a record the game wrote itself).
  std::vector<std::string> RebuildAmounts();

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
