/*
 * Tests the skin manager's flat looks, prices, ownership and stored choice against the game's real
 * data and economy managers. A flat look is made by setting a texture on one shared material and
 * handing out a copy, so the order of requests matters for skins without a texture. Ownership and
 * choice live in the data manager under text keys, and the tests write those keys directly to show
 * that each read goes back to the store.
 */
#include "screens/CostumeManager.h"

#include <set>

#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "economy/EconomyManager.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "field/HitBall.h"
#include "field/HitBallManager.h"
#include "support/GameSceneFixture.h"

namespace {

using brikora::CostumeManager;
using brikora::CostumeType;

class CostumeManagerTest : public testing_support::GameSceneFixture {
 protected:
  CostumeManager& Costumes() {
    EXPECT_NE(game->costumeManager, nullptr) << "the scene wires the skin manager";
    return *game->costumeManager;
  }
  brikora::DataManager& Data() { return *game->dataManager; }
};

TEST_F(CostumeManagerTest, EveryBallOfTheFieldWearsTheFlatSkinOfItsNumberAndKeepsIt) {
  Advance(0.1);
  auto& economy = *game->economyManager;
  // A one followed by sixty zeros gives the bank enough for an upgrade of all 25 items, each of
  // which puts its ball on the field.
  economy.EcoPack().BankMoney = brikora::BigInteger("1" + std::string(60, '0'));
  for (int id = 1; id <= 25; ++id) economy.UpgradeItem(id);
  Advance(0.1);
  ASSERT_EQ(game->hitballManager->hitBallList.size(), 25U);
  std::set<std::uint32_t> textures;
  std::set<const engine::Material*> materials;
  for (const auto& [id, ball] : game->hitballManager->hitBallList) {
    auto* look = ball->GetGameObject().FindChild("2dCharPlane")->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(look, nullptr);
    const engine::TextureHandle texture = look->SharedMaterial()->MainTexture();
    EXPECT_TRUE(texture.Valid()) << "ball " << id;
    EXPECT_EQ(texture, Costumes().FlatTexture(id)) << "ball " << id;
    // Both sets drop duplicates, so 25 entries in each prove that no two balls share a texture or
    // a material object.
    textures.insert(texture.id);
    materials.insert(look->SharedMaterial().get());
    EXPECT_NE(look->SharedMaterial(), Costumes().char2dMat) << "a copy, not the shared material";
  }
  EXPECT_EQ(textures.size(), 25U) << "each ball type its own picture";
  EXPECT_EQ(materials.size(), 25U);
  // The shared flat material was last set for ball 25; the others kept their own look.
  EXPECT_EQ(Costumes().char2dMat->MainTexture(), Costumes().FlatTexture(25));
}

TEST_F(CostumeManagerTest, TheLooklessSkinsGetACopyOfTheLastFlatLook) {
  // This request leaves texture 7 on the shared material. The three values tried next, including
  // 40, which is no skin, set nothing and so copy that same texture. The sun then sets texture 25,
  // and the first copy must not follow it.
  const auto seven = Costumes().GetMaterialByCostume(CostumeType::Military);
  EXPECT_EQ(seven->MainTexture(), Costumes().FlatTexture(7));
  for (const CostumeType none :
       {CostumeType::Tapper, CostumeType::ElectroShock, static_cast<CostumeType>(40)}) {
    const auto copy = Costumes().GetMaterialByCostume(none);
    EXPECT_EQ(copy->MainTexture(), Costumes().FlatTexture(7)) << static_cast<int>(none);
    EXPECT_NE(copy, Costumes().char2dMat);
  }
  const auto sun = Costumes().GetMaterialByCostume(CostumeType::Sun);
  EXPECT_EQ(sun->MainTexture(), Costumes().FlatTexture(25));
  EXPECT_EQ(seven->MainTexture(), Costumes().FlatTexture(7)) << "an earlier copy keeps its look";
}

TEST_F(CostumeManagerTest, ANewPlayerOwnsAndWearsTheGolfBallOnly) {
  EXPECT_EQ(Costumes().PlayerCostumeType(), CostumeType::Golfball);
  // Of the ids from 0 to 26 only 1 is owned at the start, so ids outside the ownable skins read as
  // not owned instead of failing.
  for (int id = 0; id <= 26; ++id) EXPECT_EQ(Costumes().IsCostumeAvailable(id), id == 1) << id;
  // Skin 1 stays owned even when its key says otherwise.
  Data().SetBool("charCostumeStatus1", false);
  EXPECT_TRUE(Costumes().IsCostumeAvailable(1));
}

TEST_F(CostumeManagerTest, PricesAre250Below13And500From13) {
  // The step lies between 12, which costs 250, and 13, which costs 500.
  for (int id = 0; id <= 26; ++id) EXPECT_EQ(CostumeManager::GetCostumePrice(id), id < 13 ? 250 : 500) << id;
}

TEST_F(CostumeManagerTest, OwnershipAndChoiceAreTheStoredValues) {
  Costumes().BuyCostume(13);
  EXPECT_TRUE(Costumes().IsCostumeAvailable(13));
  // Ownership is stored as the text "True". Reading also accepts "true", as skin 14 shows below,
  // while text that is not a boolean counts as not owned.
  EXPECT_EQ(Data().GetString("charCostumeStatus13"), "True");
  EXPECT_FALSE(Costumes().IsCostumeAvailable(12));
  Costumes().SetPlayerCostumeType(CostumeType::Cow);
  EXPECT_EQ(Data().GetInt("playerCostume"), 13);
  // Written by another hand: read back as it stands, nothing cached.
  Data().SetInt("playerCostume", 21);
  EXPECT_EQ(Costumes().PlayerCostumeType(), CostumeType::Moon);
  Data().SetString("charCostumeStatus14", "true");
  EXPECT_TRUE(Costumes().IsCostumeAvailable(14));
  Data().SetString("charCostumeStatus15", "yes");
  EXPECT_FALSE(Costumes().IsCostumeAvailable(15)) << "unreadable text is not owned";
}

TEST_F(CostumeManagerTest, AStoredChoiceThatIsNoSkinReadsAsTheGolfBallWithOneLogLine) {
  log.TakeCaptured();
  // Three different bad values are read but only one line is expected, so the message is given
  // once and not for each read or each value.
  for (const int bad : {27, -1, 1000}) {
    Data().SetInt("playerCostume", bad);
    EXPECT_EQ(Costumes().PlayerCostumeType(), CostumeType::Golfball) << bad;
  }
  int lines = 0;
  // Each comparison adds 1 for a line that contains the text and 0 otherwise, which makes the sum
  // a count of matching lines.
  for (const std::string& line : log.TakeCaptured()) lines += line.find("no skin") != std::string::npos;
  EXPECT_EQ(lines, 1);
  // Reading falls back to the golf ball without writing it, so the last bad value is still in the
  // store.
  EXPECT_EQ(Data().GetInt("playerCostume"), 1000) << "the stored value is left for the player's next choice";
}

}  // namespace
