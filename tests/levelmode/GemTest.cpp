#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameContext.h"
#include "core/GameManager.h"
#include "economy/GemManager.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Scene.h"
#include "levelmode/BallsLevel.h"
#include "levelmode/Gem.h"
#include "levelmode/LevelManager.h"
#include "levelmode/PlayerManager.h"
#include "levelmode/TextMeshScript.h"
#include "support/GameSceneFixture.h"

namespace {

using brikora::Gem;
using brikora::LevelManager;

// The gem pickups of the game's own scene, built from its template.
class GemTest : public testing_support::GameSceneFixture {
 protected:
  const brikora::GameContext& Context() const { return scene->Service<brikora::GameContext>(); }
  LevelManager& Levels() const { return *Context().levels; }
  int Gems() const { return Context().gems->GemCount(); }

  void StartThrowBall(int score = 0) {
    Advance(0.5);
    if (score > 0) {
      brikora::BallsLevel record;
      record.isNull = false;
      record.Score = score;
      record.BlockArray[1][0] = 1;
      Levels().SetLastSavedLevel(record);
    }
    game->StartGame(0.0F, brikora::GameMode::ThrowBall, 0);
    Advance(1.0);
    ASSERT_NE(game->activePlayerManager, nullptr);
  }

  Gem& PlaceGem(int row, int column) {
    engine::GameObject& object =
        scene->Instantiate(Levels().gemPrefab, LevelManager::CellPosition(row, column),
                           glm::quat(1.0F, 0.0F, 0.0F, 0.0F), Levels().blockObjects);
    object.SetName(std::string(LevelManager::kGemName));
    return *object.GetComponent<Gem>();
  }

  // A body of the given tag to touch gems with.
  engine::Collider& Toucher(const char* tag) {
    engine::GameObject& object = scene->CreateObject(std::string("toucher-") + tag);
    object.SetTag(tag);
    return object.AddComponent<engine::SphereCollider>();
  }

  std::vector<brikora::TextMeshScript*> Labels() const {
    std::vector<brikora::TextMeshScript*> labels;
    for (auto* label : scene->FindObjectsOfType<brikora::TextMeshScript>()) {
      if (label->GetGameObject().Name() != "dead") labels.push_back(label);
    }
    return labels;
  }
};

struct TouchCase {
  const char* tag;
  int paid;
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.tag; }

class GemTouchTest : public GemTest, public testing::WithParamInterface<TouchCase> {};

// The player and its balls take a gem; a second touch finds it gone; nothing else takes it.
TEST_P(GemTouchTest, ATouchPaysOnceAndOnlyFromThePlayerOrItsBalls) {
  StartThrowBall();
  Gem& gem = PlaceGem(4, 3);
  Advance(0.1);
  const int before = Gems();
  engine::Collider& toucher = Toucher(GetParam().tag);
  gem.OnTriggerEnter(toucher);
  gem.OnTriggerEnter(toucher);
  Advance(0.1);
  EXPECT_EQ(Gems(), before + GetParam().paid);
  EXPECT_EQ(gem.IsCollected(), GetParam().paid > 0);
  EXPECT_EQ(Labels().size(), GetParam().paid > 0 ? 1U : 0U);
  EXPECT_EQ(gem.meshRenderer->Enabled(), GetParam().paid == 0) << "a taken gem is no longer drawn";
}

INSTANTIATE_TEST_SUITE_P(Tags, GemTouchTest,
                         testing::Values(TouchCase{"Player", 25}, TouchCase{"throwball", 25},
                                         TouchCase{"Ground", 0}),
                         [](const testing::TestParamInfo<TouchCase>& info) {
                           return std::string(info.param.tag);
                         });

// The label says what the gem paid, in the pickup's green, 1.2 above the gem; it fades out over
// about a second while rising one unit a second, then goes; the gem goes after a second too.
TEST_F(GemTest, TheLabelShowsThePayAndFadesOutInASecondOneUnitHigher) {
  StartThrowBall();
  Gem& gem = PlaceGem(4, 3);
  Advance(0.1);
  const glm::vec3 gemAt = gem.GetTransform().Position();
  ASSERT_TRUE(gem.Collect());
  ASSERT_EQ(Labels().size(), 1U);
  brikora::TextMeshScript* label = Labels()[0];
  const engine::TextMesh& text = *label->textMeshComponent;
  EXPECT_EQ(text.Text(), "+" + std::to_string(brikora::GemManager::kGemsPerCollect));
  EXPECT_EQ(text.Text(), "+25");
  EXPECT_NEAR(text.Color().r, 161.0F / 255.0F, 1e-6);
  EXPECT_NEAR(text.Color().g, 238.0F / 255.0F, 1e-6);
  EXPECT_NEAR(text.Color().b, 84.0F / 255.0F, 1e-6);
  EXPECT_FLOAT_EQ(text.Alpha(), 1.0F);
  EXPECT_FLOAT_EQ(text.CharacterSize(), 0.35F);
  const glm::vec3 start = label->GetTransform().Position();
  EXPECT_NEAR(start.y - gemAt.y, 1.2F, 1e-4);

  Advance(0.5);
  ASSERT_EQ(Labels().size(), 1U);
  EXPECT_NEAR(text.Alpha(), 0.5F, 0.05F);
  EXPECT_NEAR(label->GetTransform().Position().y - start.y, 0.5F, 0.05F);
  double lived = 0.5;
  float lastY = label->GetTransform().Position().y;
  while (!Labels().empty() && lived < 2.0) {
    lastY = Labels()[0]->GetTransform().Position().y;
    Advance(1.0 / 120);
    lived += 1.0 / 120;
  }
  EXPECT_TRUE(Labels().empty());
  EXPECT_NEAR(lived, 1.0, 0.1) << "gone after about a second";
  EXPECT_NEAR(lastY - start.y, 1.0F, 0.1F) << "one unit higher";
  EXPECT_TRUE(Levels().Gems().empty()) << "the gem went too";
}

// A real volley up through a gem: every ball passes it, it pays once.
TEST_F(GemTest, AVolleyThroughAGemPaysOnce) {
  StartThrowBall(4);
  Gem& gem = PlaceGem(5, 3);
  Advance(0.1);
  const int before = Gems();
  auto& fingers = *scene->Service<engine::Input>().FindSource<engine::ScriptedInputSource>();
  // Straight up from the player: the five balls all fly through the gem's column first.
  const float x = 270.0F;
  fingers.TouchBegin(7, {x, 650.0F});
  Advance(1.0 / 120);
  for (int i = 1; i <= 30; ++i) {
    fingers.TouchMove(7, {x, 650.0F + 200.0F * static_cast<float>(i) / 30.0F});
    Advance(1.0 / 120);
  }
  fingers.TouchEnd(7, {x, 850.0F});
  // Until the first ball reaches it; the gem stays a second after it is taken.
  for (int frame = 0; frame < 240 && Gems() == before; ++frame) Advance(1.0 / 120);
  EXPECT_TRUE(gem.IsCollected());
  EXPECT_EQ(Gems(), before + 25);
  Advance(10.0);
  EXPECT_TRUE(Levels().Gems().empty()) << "the taken gem went";
  EXPECT_EQ(Gems(), before + 25);
}

TEST(GemColumnTest, EveryFourthRowGetsAGemInAnEmptyColumn) {
  const std::vector<bool> some = {true, false, true, false, false, true, true};
  EXPECT_EQ(LevelManager::GemColumn(0, some), -1) << "the opening row";
  for (int score : {1, 2, 3, 5, 6, 7, 9}) EXPECT_EQ(LevelManager::GemColumn(score, some), -1) << score;
  for (int score : {4, 8, 12, 16, 400}) {
    const int column = LevelManager::GemColumn(score, some);
    ASSERT_GE(column, 0) << score;
    EXPECT_FALSE(some[static_cast<std::size_t>(column)]) << "an empty column, at " << score;
  }
  EXPECT_NE(LevelManager::GemColumn(4, some), LevelManager::GemColumn(8, some)) << "the column wanders";
  EXPECT_EQ(LevelManager::GemColumn(8, std::vector<bool>(7, true)), -1) << "a full row has no room";
}

// A gem row's gem moves down with the bricks, is no brick (not saved, not counted), and leaves
// when its row would end the game.
TEST_F(GemTest, AGemMovesWithItsRowAndLeavesAtTheBottom) {
  StartThrowBall();
  Levels().AddRowToLevel(8);
  ASSERT_EQ(Levels().Gems().size(), 1U);
  engine::GameObject* gem = Levels().Gems()[0];
  EXPECT_EQ(LevelManager::RowOf(gem->GetTransform().Position().y), 0);
  const std::size_t bricks = Levels().Bricks().size();
  Levels().MoveRows();
  Advance(1.0);
  EXPECT_EQ(LevelManager::RowOf(gem->GetTransform().Position().y), 1);
  EXPECT_EQ(Levels().Bricks().size(), bricks) << "a gem is no brick";
  const brikora::BallsLevel saved = Levels().LastSavedLevel();
  int savedBricks = 0;
  for (const auto& row : saved.BlockArray) {
    for (int life : row) savedBricks += life > 0 ? 1 : 0;
  }
  EXPECT_EQ(savedBricks, static_cast<int>(bricks)) << "nor is it saved as one";
  // Down to the last row and past it.
  for (int step = 0; step < 9; ++step) {
    ASSERT_NE(game->activePlayerManager, nullptr);
    for (engine::GameObject* brick : Levels().Bricks()) {
      brick->SetName("dead");
      scene->Destroy(*brick);
    }
    Levels().MoveRows();
    Advance(1.0);
  }
  EXPECT_TRUE(Levels().Gems().empty());
}

}  // namespace
