#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/GameContext.h"
#include "engine/render/Texture.h"
#include "engine/scene/Prefab.h"
#include "screens/CostumeType.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace brikora {

class Costume;
class DataManager;

// The skin catalogue: which skins the player owns, which one is chosen, what each costs and
// how each looks. Ownership and the choice live only in the preference store ("playerCostume",
// "charCostumeStatus<id>", written without an immediate save); nothing is cached. Skin 1 is
// always owned.
//
// The looks are textures on three shared materials set by the scene builder: changing a
// shared material's texture changes it for every renderer that uses it.
class CostumeManager : public GameComponent, public BallLooks {
 public:
  explicit CostumeManager(const GameContext& context) : GameComponent(context) {}

  static constexpr std::string_view kPlayerCostumeKey = "playerCostume";
  static constexpr std::string_view kCostumeStatusKey = "charCostumeStatus";
  static constexpr int kCheapPrice = 250;
  static constexpr int kDearPrice = 500;
  // Skins from this id on cost kDearPrice.
  static constexpr int kFirstDearSkin = 13;

  // The throw-ball character, set by the scene builder: a root with a Costume below it (on the
  // object holding the accessories), the body "bodyBall" (charMat), the eyes "eyes" (eyesMat)
  // and the flat part "2dCharPlane" (char2dMat).
  engine::Prefab playerPrefab;

  // The throw-ball character's body, its eyes, and the flat look of the balls and of the
  // character's flat parts.
  std::shared_ptr<engine::Material> charMat;
  std::shared_ptr<engine::Material> eyesMat;
  std::shared_ptr<engine::Material> char2dMat;

  // The character's body textures, one per skin 1 to 20.
  engine::TextureHandle golfballTex, footballTex, smileyTex, ninjaTurtleTex, basketballTex, ball8Tex,
      militaryTex, rainbowTex, ninjaTex, discoballTex, beachballTex, earthTex, cowTex, ladybugTex, pandaTex,
      birdTex, giraffeTex, pigTex, duckTex, sealionTex;
  // The normal eyes, and the shocked look of the body and the eyes.
  engine::TextureHandle eyesOpenTex, electroshockTex;

  // The flat textures, one per skin 1 to 25.
  engine::TextureHandle golfball2dTex, football2dTex, smiley2dTex, ninjaTurtle2dTex, basketball2dTex,
      ball82dTex, military2dTex, rainbow2dTex, ninja2dTex, discoball2dTex, beachball2dTex, earth2dTex,
      cow2dTex, ladybug2dTex, panda2dTex, bird2dTex, giraffe2dTex, pig2dTex, duck2dTex, sealion2dTex,
      moon2dTex, mercury2dTex, mars2dTex, jupiter2dTex, sun2dTex;

  // The flat texture of skin `id` (1 to 25); an empty handle for any other id.
  engine::TextureHandle FlatTexture(int id) const;
  // The field that holds it, for the scene builder; null for any other id.
  engine::TextureHandle* FlatTextureSlot(int id);

  // The body texture of skin `id` (1 to 20) and its field; empty / null for other ids.
  engine::TextureHandle CharacterTexture(int id) const;
  engine::TextureHandle* CharacterTextureSlot(int id);

  // The chosen skin. A stored value outside 0..26 reads as Golfball (logged once).
  CostumeType PlayerCostumeType() const;
  void SetPlayerCostumeType(CostumeType type);

  // Owned: true for skin 1 whatever is stored.
  bool IsCostumeAvailable(int charID) const;
  // 250 gems below kFirstDearSkin, 500 from it on.
  static int GetCostumePrice(int charID);
  // Records the skin as owned; does not touch the gems.
  void BuyCostume(int charID);

  // Skins 1 to 25 first give the shared flat material their flat texture. Returns a new copy of
  // the flat material, so that its user keeps the look when the shared one changes later; for
  // other types the copy has whatever texture the shared material has now.
  std::shared_ptr<engine::Material> GetMaterialByCostume(CostumeType type);
  // A ball takes the look of its own type number: GetMaterialByCostume of that skin.
  std::shared_ptr<engine::Material> BallLook(int ballType) override {
    return GetMaterialByCostume(static_cast<CostumeType>(ballType));
  }

  // A new throw-ball character at `spawnPosition`, turned by `rotation`, dressed in the chosen
  // skin (DressPlayer). A character already in play keeps its look when the choice changes.
  engine::GameObject& CreatePlayer(const glm::vec3& spawnPosition, const glm::quat& rotation);
  // The copy of the template alone, not dressed.
  engine::GameObject& AddPlayer(const glm::vec3& spawnPosition, const glm::quat& rotation);
  // Takes every accessory off, opens the eyes, then puts on the chosen skin's look: for skins 1
  // to 20 the body and flat textures and the skin's accessories; for 26 the shock look on the
  // body and the eyes. Other skins (21 to 25, or none) leave the textures as they are.
  void DressPlayer(Costume& costume);
  // Switches all fifteen accessories off.
  void GetNaked(Costume& costume);
  // The electric shock on the character whose root is `player` (the throw-ball player's
  // object): accessories off, the body and the eyes in the shock texture, the "electroShock"
  // sound. A player without a Costume is logged and keeps its accessories.
  void ShockPlayer(engine::GameObject& player);
  // The shock's look alone, without its sound.
  void ShockLook(engine::GameObject& player);
  // Puts back the body and eye textures the shared materials had before the shock; nothing when
  // no shock is on. The materials are shared: without it a skin that sets no texture of its own
  // (the planets) would be dressed in the shock, and the shop's picture with it.
  void EndShock();

  // The accessories skin `id` wears, by their Costume names; empty for skins without any.
  static std::span<const std::string_view> AccessoriesOf(int id);

  // "charCostumeStatus" followed by the id in decimal digits.
  static std::string CostumeStatusKey(int charID);

 private:
  mutable bool m_warnedBadChoice = false;
  bool m_shocked = false;
  engine::TextureHandle m_bodyBeforeShock;
  engine::TextureHandle m_eyesBeforeShock;
};

}  // namespace brikora
