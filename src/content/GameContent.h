#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/SoundBank.h"
#include "engine/data/DataFile.h"
#include "engine/render/ParticleRecipes.h"
#include "engine/ui/StringTable.h"
#include "field/Wall.h"
#include "screens/InGameCanvas.h"

namespace engine {
class Scene;
}

namespace brikora {

struct BackgroundColours {
  glm::vec4 top{1.0F};
  glm::vec4 bottom{1.0F};
};

// The lava strip: the tint over the cycling colour, and the molten texture under it.
struct LavaColours {
  glm::vec4 tint{1.0F};
  glm::vec4 deep{1.0F};
  glm::vec4 hot{1.0F};
  glm::vec4 rim{1.0F};
};

// One of the drawn buttons: its face runs from top to bottom over a lip of its own colour.
struct ButtonColours {
  std::string name;
  glm::vec4 top{1.0F};
  glm::vec4 bottom{1.0F};
  glm::vec4 lip{1.0F};
};

// Everything the game's looks, sounds and words are made from, read from the asset folder:
//   content/colours.json    background palette, lava, bricks, field, buttons, HUD
//   content/particles.json  the effects by name (engine::ParticleRecipes)
//   content/sounds.json     the sound recipes by name (SoundRecipes)
//   strings/en.json         every text on screen (engine::ui::StringTable)
// and the layouts in ui/, which must parse and name only keys the strings file has.
struct GameContent {
  std::string assetDir;
  std::array<BackgroundColours, 10> background;
  LavaColours lava;
  glm::vec4 freshBrick{1.0F};
  BrickRamp brickRamp;
  glm::vec4 ball{1.0F};
  glm::vec4 fieldFrame{1.0F};
  std::vector<ButtonColours> buttons;
  HudColours hud;
  engine::ParticleRecipes particles;
  SoundRecipes sounds;
  engine::ui::StringTable strings;

  const ButtonColours* FindButton(std::string_view name) const;
};

// The particle recipes the scene builds from; each must be in particles.json.
inline constexpr std::array<std::string_view, 13> kParticleRecipeNames = {
    "destroySparks", "destroyWave", "spawnPuff",  "ballHitSparks", "tapSparks",
    "confetti0",     "confetti1",   "confetti2",  "giftFireworks", "giftStageLight",
    "giftCollect",   "gemSparkle",  "gemCollect",
};
// The layouts the scene loads from ui/.
inline constexpr std::array<std::string_view, 4> kLayoutFiles = {"ui/InGameCanvas.xml", "ui/IdleCanvas.xml",
                                                                 "ui/HomeCanvas.xml", "ui/OptionsCanvas.xml"};
// The strings file.
inline constexpr std::string_view kStringsFile = "strings/en.json";

// Reads and checks all of it; the first problem found, naming the file and the field, instead.
// The game does not start on an error: it would run half-dressed.
std::optional<engine::DataError> LoadGameContent(const std::string& assetDir, GameContent& out);

// Adds the content and the engine's views of it (StringTable, ParticleRecipes) to the scene.
void AddContentServices(engine::Scene& scene, const GameContent& content);

}  // namespace brikora
