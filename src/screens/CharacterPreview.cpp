/*
 * Dresses the preview's Costume through the CostumeManager, then copies the main textures of the
 * shared body and eye materials into the two images; the dressing has to come first, since it sets
 * those textures.
 */
#include "screens/CharacterPreview.h"

#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "screens/Costume.h"
#include "screens/CostumeManager.h"

namespace brikora {
namespace {

void Show(engine::ui::Image* image, const std::shared_ptr<engine::Material>& material) {
  if (image == nullptr || material == nullptr) return;
  engine::ui::Sprite sprite = image->GetSprite();
  sprite.texture = material->MainTexture();
  // The edited copy is set back whole, so the sprite's other fields survive.
  image->SetSprite(sprite);
}

}  // namespace

void CharacterPreview::Refresh() {
  CostumeManager& costumes = *Context().costumes;
  if (costume != nullptr) costumes.DressPlayer(*costume);
  Show(body, costumes.charMat);
  Show(eyes, costumes.eyesMat);
}

}  // namespace brikora
