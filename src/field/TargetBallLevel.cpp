#include "field/TargetBallLevel.h"

#include <fmt/format.h>

#include "engine/log/LogText.h"

namespace brikora {
namespace {

BigInteger ReadAmount(std::string_view text, std::string_view name, std::vector<std::string>& faults) {
  try {
    return BigInteger(text);
  } catch (const std::out_of_range&) {
    faults.push_back(fmt::format("{} {} is not a number, read as 0", name, engine::Quote(text)));
    return BigInteger();
  }
}

void FitPositions(std::vector<float>& positions, std::string_view name, std::vector<std::string>& faults) {
  if (positions.size() == TargetBallLevel::kWallCount) return;
  faults.push_back(
      fmt::format("{} holds {} of {} items", name, positions.size(), TargetBallLevel::kWallCount));
  positions.resize(TargetBallLevel::kWallCount, 0.0F);
}

}  // namespace

TargetBallLevel::TargetBallLevel()
    : xPositions(kWallCount, 0.0F),
      yPositions(kWallCount, 0.0F),
      points(kWallCount),
      pointsString(kWallCount, "0") {}

void TargetBallLevel::WriteMirrors() {
  TargetHealthString = TargetHealth.ToString();
  points.resize(kWallCount);
  pointsString.resize(kWallCount);
  for (std::size_t i = 0; i < kWallCount; ++i) pointsString[i] = points[i].ToString();
}

std::vector<std::string> TargetBallLevel::RebuildAmounts() {
  std::vector<std::string> faults;
  FitPositions(xPositions, "xPositions", faults);
  FitPositions(yPositions, "yPositions", faults);
  TargetHealth =
      TargetHealthString ? ReadAmount(*TargetHealthString, "TargetHealthString", faults) : BigInteger();
  points.assign(kWallCount, BigInteger());
  for (std::size_t i = 0; i < kWallCount && i < pointsString.size(); ++i) {
    points[i] = ReadAmount(pointsString[i], fmt::format("pointsString[{}]", i), faults);
    if (points[i].Sign() < 0) {
      faults.push_back(
          fmt::format("pointsString[{}] {} is negative, read as 0", i, engine::Quote(pointsString[i])));
      points[i] = BigInteger();
    }
  }
  return faults;
}

}  // namespace brikora
