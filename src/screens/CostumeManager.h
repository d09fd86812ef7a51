#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/GameContext.h"
#include "engine/render/Texture.h"
#include "screens/CostumeType.h"

namespace engine {
class Material;
}

namespace brikora {

class DataManager;

// The skin catalogue: which skins the player owns, which one is chosen, what each costs and
// how each looks. Ownership and the choice live only in the preference store ("playerCostume",
// "charCostumeStatus<id>", written without an immediate save); nothing is cached. Skin 1 is
// always owned.
//
// The looks are textures on three shared materials set by the scene builder: changing a
// shared material's texture changes it for every renderer that uses it.
class CostumeManager : public GameComponent {
 public:
  explicit CostumeManager(const GameContext& context) : GameComponent(context) {}

  static constexpr std::string_view kPlayerCostumeKey = "playerCostume";
  static constexpr std::string_view kCostumeStatusKey = "charCostumeStatus";
  static constexpr int kCheapPrice = 250;
  static constexpr int kDearPrice = 500;
  // Skins from this id on cost kDearPrice.
  static constexpr int kFirstDearSkin = 13;

  // The throw-ball character's body, its eyes, and the flat look of the balls and of the
  // character's flat parts.
  std::shared_ptr<engine::Material> charMat;
  std::shared_ptr<engine::Material> eyesMat;
  std::shared_ptr<engine::Material> char2dMat;

  // The flat textures, one per skin 1 to 25.
  engine::TextureHandle golfball2dTex, football2dTex, smiley2dTex, ninjaTurtle2dTex, basketball2dTex,
      ball82dTex, military2dTex, rainbow2dTex, ninja2dTex, discoball2dTex, beachball2dTex, earth2dTex,
      cow2dTex, ladybug2dTex, panda2dTex, bird2dTex, giraffe2dTex, pig2dTex, duck2dTex, sealion2dTex,
      moon2dTex, mercury2dTex, mars2dTex, jupiter2dTex, sun2dTex;

  // The flat texture of skin `id` (1 to 25); an empty handle for any other id.
  engine::TextureHandle FlatTexture(int id) const;
  // The field that holds it, for the scene builder; null for any other id.
  engine::TextureHandle* FlatTextureSlot(int id);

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

  // "charCostumeStatus" followed by the id in decimal digits.
  static std::string CostumeStatusKey(int charID);

 private:
  mutable bool m_warnedBadChoice = false;
};

}  // namespace brikora
