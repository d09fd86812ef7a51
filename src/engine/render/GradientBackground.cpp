/*
 * Paints a view-filling gradient as one four-cornered quad whose vertex colours carry the blend.
 * The constructor settles the material and the sorting order; each Draw reads both colours from
 * the shared material again, converts them to 8-bit channels and queues a single item on the draw
 * list. The object's x, y and scale play no part, because the corners come from the view's pixel
 * box, but its z still goes into the item.
 */
#include "engine/render/GradientBackground.h"

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/scene/Transform.h"

namespace engine {

GradientBackground::GradientBackground(std::shared_ptr<Material> material) {
  if (!material) {
    material = std::make_shared<Material>("Gradient");
    material->SetColor(kTopColor, glm::vec4(0.16F, 0.12F, 0.35F, 1.0F));
    material->SetColor(kBottomColor, glm::vec4(0.05F, 0.03F, 0.12F, 1.0F));
  }
  SetSharedMaterial(std::move(material));
  SetSortingOrder(kBackgroundSortingOrder);
}

void GradientBackground::Draw(DrawList& list, Renderer& /*renderer*/) {
  const Material* material = SharedMaterial().get();
  if (material == nullptr) return;
  const glm::u8vec4 top = ToRgba8(material->GetColor(kTopColor));
  const glm::u8vec4 bottom = ToRgba8(material->GetColor(kBottomColor));
  const PixelBox& box = list.View().box;
  const glm::vec2 low(static_cast<float>(box.x), static_cast<float>(box.y));
  const glm::vec2 high(static_cast<float>(box.x + box.width), static_cast<float>(box.y + box.height));
  list.BeginItem(SortingOrder(), GetTransform().Position().z, DrawOrder(), TextureHandle{});
  // Corners and colours pair up by index: the two corners at the smaller y take the top colour,
  // the two at the larger y the bottom one. Reordering one list alone would tilt or flip the
  // blend.
  list.AddShadedQuad({low, glm::vec2(high.x, low.y), high, glm::vec2(low.x, high.y)}, glm::vec2(0.0F),
                     glm::vec2(1.0F), {top, top, bottom, bottom});
  list.EndItem();
}

}  // namespace engine
