#pragma once

namespace brikora {
class EconomyPack;
}

namespace brikora::sim {

// The item (0 the tap, 1 ... 25 a ball type) whose next purchase adds the most damage a second
// per coin: a ball at the game's own two hits a second (its idle rule), the tap at
// `tapsPerSecond`. A free item comes first; equal items go by the lower id. -1 when no purchase
// adds any (the tap for a player who does not tap).
int BestUpgrade(const EconomyPack& pack, int tapsPerSecond);

// Hits a second the game counts for each ball when it pays idle money.
inline constexpr int kBallHitsPerSecond = 2;

}  // namespace brikora::sim
