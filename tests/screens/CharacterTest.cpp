/*
 * Tests how a character is created, dressed and shocked in the full game scene. A skin is chosen
 * first, CreatePlayer then builds a character and dresses it in that skin, and ShockPlayer or
 * DressPlayer changes it afterwards. The look has two parts: textures on materials shared through
 * the costume manager, and accessory objects switched on or off on the individual character. The
 * tests read both, since a change to one does not imply a change to the other.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "core/GameManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "screens/Costume.h"
#include "screens/CostumeManager.h"
#include "support/GameSceneFixture.h"

namespace {

using brikora::Costume;
using brikora::CostumeManager;
using brikora::CostumeType;

// The throw-ball character as the game's scene makes it.
class CharacterTest : public testing_support::GameSceneFixture {
 protected:
  CostumeManager& Costumes() { return *game->costumeManager; }
  // The choice has to be stored before the character is made, because CreatePlayer takes no skin
  // and dresses by the stored one.
  engine::GameObject& Create(CostumeType skin) {
    Costumes().SetPlayerCostumeType(skin);
    return Costumes().CreatePlayer({1.0F, -12.5F, 0.0F}, glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
  }
  static Costume& CostumeOf(const engine::GameObject& player) {
    auto* costume = player.GetComponentInChildren<Costume>(true);
    EXPECT_NE(costume, nullptr);
    return *costume;
  }
  // The accessories switched on, by name.
  static std::set<std::string> Worn(const engine::GameObject& player) {
    std::set<std::string> worn;
    Costume& costume = CostumeOf(player);
    for (const std::string_view name : Costume::kAccessoryNames) {
      // Slot gives a pointer to the reference, so it is dereferenced once to get the accessory
      // object, which must exist even when it is switched off.
      engine::GameObject* accessory = *costume.Slot(name);
      EXPECT_NE(accessory, nullptr) << name;
      if (accessory != nullptr && accessory->ActiveSelf()) worn.insert(std::string(name));
    }
    return worn;
  }
  // These three read the shared materials, so they tell what was dressed last and not what a
  // particular character was given.
  engine::TextureHandle Body() const { return game->costumeManager->charMat->MainTexture(); }
  engine::TextureHandle Eyes() const { return game->costumeManager->eyesMat->MainTexture(); }
  engine::TextureHandle Flat() const { return game->costumeManager->char2dMat->MainTexture(); }
};

TEST_F(CharacterTest, ANewCharacterStandsWhereAskedWithEveryPartInItsSharedMaterials) {
  const glm::quat turned = glm::angleAxis(0.5F, glm::vec3(0.0F, 0.0F, 1.0F));
  engine::GameObject& player = Costumes().CreatePlayer({2.0F, -12.5F, 0.0F}, turned);
  EXPECT_EQ(player.Tag(), "Player");
  EXPECT_EQ(player.GetTransform().Position(), glm::vec3(2.0F, -12.5F, 0.0F));
  // The dot product of two unit quaternions is 1 when they are equal, which allows for rounding
  // better than comparing components.
  EXPECT_NEAR(glm::dot(player.GetTransform().Rotation(), turned), 1.0F, 1e-5F);
  for (const char* part :
       {"bodyBall", "eyes", "kaşes", "Costumes", "2dCharPlane", "Text", "RocketParticle"}) {
    EXPECT_NE(player.FindChild(part), nullptr) << part;
  }
  const auto material = [&player](const char* part) {
    return player.FindChild(part)->GetComponent<engine::MeshRenderer>()->SharedMaterial();
  };
  EXPECT_EQ(material("bodyBall"), Costumes().charMat);
  EXPECT_EQ(material("eyes"), Costumes().eyesMat);
  EXPECT_EQ(material("2dCharPlane"), Costumes().char2dMat);
  // A new player wears the golf ball.
  EXPECT_EQ(Body(), Costumes().golfballTex);
  EXPECT_EQ(Flat(), Costumes().golfball2dTex);
  EXPECT_EQ(Eyes(), Costumes().eyesOpenTex);
  EXPECT_TRUE(Worn(player).empty());
}

// Skins 1 to 20: their body and flat textures and exactly their accessories.
TEST_F(CharacterTest, EachCharacterSkinDressesItsBodyFlatPartAndAccessories) {
  // Skins missing from this table are expected to wear nothing: the set built for them in the loop
  // stays empty, so a stray accessory fails the test.
  const std::vector<std::pair<CostumeType, std::set<std::string>>> kAccessories = {
      {CostumeType::Cow, {"cowBurun", "cowEars", "cowHorn"}},
      {CostumeType::Ladybug, {"ladybugHorn"}},
      {CostumeType::Panda, {"pandaBurun", "pandaEar"}},
      {CostumeType::Bird, {"birdHair", "birdMouth"}},
      {CostumeType::Giraffe, {"giraffeBurun", "giraffeEar", "giraffeHorn"}},
      {CostumeType::Pig, {"pigBurun", "pigEars"}},
      {CostumeType::Duck, {"duckMouth"}},
      {CostumeType::Sealion, {"sealionMouth"}},
  };
  std::set<std::uint32_t> bodies;
  for (int id = 1; id <= 20; ++id) {
    engine::GameObject& player = Create(static_cast<CostumeType>(id));
    EXPECT_EQ(Body(), Costumes().CharacterTexture(id)) << id;
    EXPECT_TRUE(Body().Valid()) << id;
    EXPECT_EQ(Flat(), Costumes().FlatTexture(id)) << id;
    EXPECT_EQ(Eyes(), Costumes().eyesOpenTex) << id;
    std::set<std::string> expected;
    for (const auto& [skin, names] : kAccessories) {
      if (static_cast<int>(skin) == id) expected = names;
    }
    EXPECT_EQ(Worn(player), expected) << id;
    // Equal texture ids collapse in the set, so two skins sharing a body would leave fewer than 20
    // entries.
    bodies.insert(Body().id);
  }
  EXPECT_EQ(bodies.size(), 20U) << "a body of its own for every skin";
}

TEST_F(CharacterTest, ThePlanetsLeaveTheLastLookAndTheShockLookIsForBodyAndEyes) {
  // The giraffe goes first to leave a known look on the shared materials. The planet skins set no
  // texture, so the giraffe's body and flat textures remain, while its three accessories are not
  // worn by the new character.
  Create(CostumeType::Giraffe);
  for (const CostumeType planet : {CostumeType::Moon, CostumeType::Sun, CostumeType::Tapper}) {
    engine::GameObject& player = Create(planet);
    EXPECT_EQ(Body(), Costumes().giraffeTex) << static_cast<int>(planet);
    EXPECT_EQ(Flat(), Costumes().giraffe2dTex);
    EXPECT_EQ(Eyes(), Costumes().eyesOpenTex);
    EXPECT_TRUE(Worn(player).empty()) << "undressed all the same";
  }
  engine::GameObject& shocked = Create(CostumeType::ElectroShock);
  EXPECT_EQ(Body(), Costumes().electroshockTex);
  EXPECT_EQ(Eyes(), Costumes().electroshockTex);
  // The shock look replaces the body and eye textures but not the flat one, which still dates from
  // the giraffe.
  EXPECT_EQ(Flat(), Costumes().giraffe2dTex);
  EXPECT_TRUE(Worn(shocked).empty());
}

TEST_F(CharacterTest, AShockTakesTheAccessoriesOffAndCracklesUntilTheNextDressing) {
  Advance(0.1);  // the sound manager's first frame
  engine::GameObject& player = Create(CostumeType::Pig);
  ASSERT_EQ(Worn(player).size(), 2U);
  auto& audio = dynamic_cast<engine::NullAudioBackend&>(scene->Service<engine::Audio>().Backend());
  // Takes away the sounds played so far, so the list read after the shock holds only what the
  // shock itself started.
  audio.TakePlayed();
  Costumes().ShockPlayer(player);
  EXPECT_TRUE(Worn(player).empty());
  EXPECT_EQ(Body(), Costumes().electroshockTex);
  EXPECT_EQ(Eyes(), Costumes().electroshockTex);
  const auto played = audio.TakePlayed();
  ASSERT_EQ(played.size(), 1U);
  EXPECT_EQ(played[0].clip, "electroShock");
  EXPECT_FLOAT_EQ(played[0].volume, 0.2F);

  // The shock does not alter the stored choice, so dressing again brings back the pig's textures
  // and both of its accessories.
  Costumes().DressPlayer(CostumeOf(player));
  EXPECT_EQ(Body(), Costumes().pigTex);
  EXPECT_EQ(Eyes(), Costumes().eyesOpenTex);
  EXPECT_EQ(Worn(player).size(), 2U);
}

// The choice dresses the next character; one already created keeps its accessories.
TEST_F(CharacterTest, AChoiceTakesEffectWhenTheNextCharacterIsCreated) {
  engine::GameObject& duck = Create(CostumeType::Duck);
  // Changing the choice alone touches neither the duck's accessories nor the shared body texture.
  // Both checks below would fail if the setter dressed anything at once; the cow's look comes only
  // with the next CreatePlayer.
  Costumes().SetPlayerCostumeType(CostumeType::Cow);
  EXPECT_EQ(Worn(duck), std::set<std::string>{"duckMouth"});
  EXPECT_EQ(Body(), Costumes().duckTex);
  engine::GameObject& cow = Costumes().CreatePlayer({0.0F, 0.0F, 0.0F}, glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
  EXPECT_EQ(Worn(cow).size(), 3U);
  EXPECT_EQ(Body(), Costumes().cowTex);
}

}  // namespace
