/*
 * Tests that game content reaches the built scene and that colours are parsed strictly. The first
 * test changes a copy of the test content, builds a headless scene from it and looks for the
 * changed values in the components that use them. The second feeds JSON arrays to DataNode and
 * expects either an exact colour or a DataFileError.
 */
#include "content/GameContent.h"

#include <memory>

#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "core/GameManager.h"
#include "engine/log/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "field/Wall.h"
#include "field/WallManager.h"
#include "services/SoundManager.h"
#include "support/TestContent.h"
#include "visuals/ColorChanger.h"

namespace {

// The scene the game builds takes its looks and sounds from the content it is given, not from
// anything compiled in: recoloured and retuned content shows in the built scene.
TEST(GameContentTest, TheBuiltSceneWearsTheContentItIsGiven) {
  // A separate object, so the changes below stay out of the content other tests use.
  auto content = std::make_shared<brikora::GameContent>(testing_support::TestContent());
  const glm::vec4 mauve{0.6F, 0.4F, 0.8F, 1.0F};
  content->background[3].top = mauve;
  content->brickRamp.full = mauve;
  content->freshBrick = mauve;
  content->hud.tab = mauve;
  content->sounds.sounds[0].seconds = 0.5F;
  // Copies the recipe map, changes one radius and builds a new recipe set from the result, leaving
  // the other recipes as they were.
  content->particles = engine::ParticleRecipes([&] {
    engine::ParticleRecipes::Map recipes = content->particles.All();
    recipes["destroyWave"].radius = 0.75F;
    return recipes;
  }());

  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  {
    engine::Scene scene(log);
    brikora::LaunchOptions options;
    options.headless = true;
    options.seed = 1;
    options.assetDir = BRIKORA_SOURCE_DIR "/assets";
    options.content = content;
    brikora::AddCoreServices(scene, options);
    brikora::AddEngineServices(scene, options, nullptr);
    brikora::BuildGameScene(scene);
    brikora::GameManager& game = *brikora::GameManager::Current;
    // One frame runs before the checks, so that work components leave to their first frame is
    // done.
    scene.Frame(1.0 / 120.0);

    EXPECT_EQ(game.colorChanger->paletteTop[3], mauve);
    const auto* wall =
        game.wallManager->blockObjects->Children().front()->GetComponentInChildren<brikora::Wall>(true);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->ramp.full, mauve);
    const engine::GameObject* wave = wall->GetGameObject().FindChild("DestroyWave_FX");
    ASSERT_NE(wave, nullptr);
    EXPECT_FLOAT_EQ(wave->GetComponent<engine::ParticleSystem>()->Main().radius, 0.75F);
    const auto clip = game.soundManager->clips.at(content->sounds.sounds[0].name);
    EXPECT_NEAR(clip->Duration(), 0.5, 0.001);
  }
  // The scene ended with the block above, so the static pointer is cleared before another test can
  // follow it.
  brikora::GameManager::Current = nullptr;
}

TEST(GameContentTest, ColoursReadAsHexOrNumbers) {
  const nlohmann::json colours =
      nlohmann::json::parse(R"(["#FF8000", "#FF800080", [0.5, 0.25, 1], [0, 0, 0, 0.5]])");
  const engine::DataNode node(colours, "c.json", "c");
  // Hex 80 is 128, so the channel is 128/255, about 0.502 and not 0.5; without an alpha part the
  // colour is opaque.
  EXPECT_EQ(node[0].Colour(), glm::vec4(1.0F, 128.0F / 255.0F, 0.0F, 1.0F));
  EXPECT_EQ(node[1].Colour(), glm::vec4(1.0F, 128.0F / 255.0F, 0.0F, 128.0F / 255.0F));
  EXPECT_EQ(node[2].Colour(), glm::vec4(0.5F, 0.25F, 1.0F, 1.0F));
  EXPECT_EQ(node[3].Colour(), glm::vec4(0.0F, 0.0F, 0.0F, 0.5F));
  // In order: too few digits, no leading hash, a number above 1, too few numbers, and digits that
  // are not hex.
  const nlohmann::json bad = nlohmann::json::parse(R"(["#FF80", "FF8000", [1, 2, 0], [1], "#GG0000"])");
  for (std::size_t i = 0; i < bad.size(); ++i) {
    EXPECT_THROW((void)engine::DataNode(bad, "c.json", "c")[i].Colour(), engine::DataFileError) << i;
  }
}

}  // namespace
