/*
 * Moves brick lives and the target life between BigInteger and decimal text, and mends a record
 * after loading. The order of repairs matters: the largest life found is the fallback for the
 * target life and also evidence that the record was saved, and the resulting flag decides whether
 * the level number is clamped.
 */
#include "field/TargetBallLevel.h"

#include <limits>

#include <fmt/format.h>

#include "economy/StoredAmount.h"

namespace brikora {
namespace {

void FitPositions(std::vector<float>& positions, std::string_view name, RecordRepair& repair) {
  if (positions.size() == TargetBallLevel::kWallCount) return;
  repair.Note(name, fmt::format("holds {} of {} items; missing bricks are placed again", positions.size(),
                                TargetBallLevel::kWallCount));
  // Seven positions keep their values and gain three NaN; twelve lose the last two. NaN marks a
  // gap that 0, a possible coordinate, could not.
  positions.resize(TargetBallLevel::kWallCount, std::numeric_limits<float>::quiet_NaN());
}

}  // namespace

TargetBallLevel::TargetBallLevel()
    : xPositions(kWallCount, 0.0F),
      yPositions(kWallCount, 0.0F),
      points(kWallCount),
      pointsString(kWallCount, "0") {}

void TargetBallLevel::WriteMirrors() {
  TargetHealthString = TargetHealth.ToString();
  // Both lists are brought to ten items first, so the loop can index them freely; lives added here
  // are written as zero.
  points.resize(kWallCount);
  pointsString.resize(kWallCount);
  for (std::size_t i = 0; i < kWallCount; ++i) pointsString[i] = points[i].ToString();
}

void TargetBallLevel::RebuildAmounts(RecordRepair& repair) {
  FitPositions(xPositions, "xPositions", repair);
  FitPositions(yPositions, "yPositions", repair);
  if (pointsString.size() != kWallCount) {
    repair.Note("pointsString", fmt::format("holds {} of {} items; a missing brick has no life",
                                            pointsString.size(), kWallCount));
  }
  // All lives start at zero, so bricks beyond the end of a short pointsString stay dead.
  points.assign(kWallCount, BigInteger());
  BigInteger largest;
  for (std::size_t i = 0; i < kWallCount && i < pointsString.size(); ++i) {
    points[i] = RepairAmount(repair, fmt::format("pointsString[{}]", i), pointsString[i], BigInteger());
    if (points[i] > largest) largest = points[i];
  }
  // Every brick starts a level at the target life, so the largest life left is the best guess.
  TargetHealth = TargetHealthString ? RepairAmount(repair, "TargetHealthString", TargetHealthString, largest)
                                    : BigInteger();
  // Only a saved level is stored: a record whose flag cannot be read but that holds a level
  // number or a living brick was saved.
  if (repair.Mended("isNull") && ((!repair.Mended("Score") && Score >= 1) || largest.Sign() > 0)) {
    isNull = false;
    repair.Note("isNull", "the record holds a saved level; false taken");
  }
  // A record that was never saved keeps its level number of 0, which the lower bound of 1 would
  // otherwise raise.
  if (!isNull) Score = repair.Clamp("Score", Score, 1, std::numeric_limits<std::int32_t>::max());
  liveWallCount = repair.Clamp("liveWallCount", liveWallCount, 0, static_cast<std::int32_t>(kWallCount));
}

void TargetBallLevel::RebuildAmounts() {
  RecordRepair ignored{std::string(kXmlName)};
  RebuildAmounts(ignored);
}

}  // namespace brikora
