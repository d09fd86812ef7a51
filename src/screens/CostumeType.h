#pragma once

#include <array>
#include <string_view>

namespace brikora {

// The skins, stored as their int values. 1 to 25 have a ball look; 1 to 20 dress the throw-ball
// character; 26 is the character's electric-shock look; 0 is no look at all.
enum class CostumeType : int {
  Tapper = 0,
  Golfball = 1,
  Football = 2,
  Smiley = 3,
  NinjaTurtle = 4,
  Basketball = 5,
  Ball8 = 6,
  Military = 7,
  Rainbow = 8,
  Ninja = 9,
  Discoball = 10,
  Beachball = 11,
  Earth = 12,
  Cow = 13,
  Ladybug = 14,
  Panda = 15,
  Bird = 16,
  Giraffe = 17,
  Pig = 18,
  Duck = 19,
  Sealion = 20,
  Moon = 21,
  Mercury = 22,
  Mars = 23,
  Jupiter = 24,
  Sun = 25,
  ElectroShock = 26,
};

inline constexpr int kFirstFlatSkin = 1;
inline constexpr int kLastFlatSkin = 25;
inline constexpr int kLastCharacterSkin = 20;
inline constexpr int kLastCostume = 26;

// The skins' names as the enumeration spells them, by value.
inline constexpr std::array<std::string_view, kLastCostume + 1> kCostumeNames = {
    "Tapper",   "Golfball", "Football", "Smiley",    "NinjaTurtle", "Basketball",  "Ball8",
    "Military", "Rainbow",  "Ninja",    "Discoball", "Beachball",   "Earth",       "Cow",
    "Ladybug",  "Panda",    "Bird",     "Giraffe",   "Pig",         "Duck",        "Sealion",
    "Moon",     "Mercury",  "Mars",     "Jupiter",   "Sun",         "ElectroShock"};

}  // namespace brikora
