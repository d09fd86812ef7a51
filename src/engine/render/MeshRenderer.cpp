/*
 * Turns a mesh into quads on the draw list, tinted by the shared material. A flat square goes
 * through the object's full transform, while a ball becomes a screen-aligned quad cut from a
 * prerendered sphere texture that the renderer picks by size on screen. A ball with its own
 * texture takes two items, because the face and the highlight come from different textures.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Taken off the centre's z for the highlight, so a ball at z 2 queues its highlight at 1.999.
constexpr float kHighlightLift = 1e-3F;

}  // namespace

MeshRenderer::MeshRenderer(Mesh mesh, std::shared_ptr<Material> material) : m_mesh(mesh) {
  SetSharedMaterial(std::move(material));
}

void MeshRenderer::Draw(DrawList& list, Renderer& renderer) {
  const Material* material = SharedMaterial().get();
  const glm::vec4 colour = material != nullptr ? material->Color() : glm::vec4(1.0F);
  const glm::mat4 world = GetTransform().LocalToWorld();
  const glm::vec3 centre(world[3]);

  if (m_mesh == Mesh::Quad) {
    list.BeginItem(SortingOrder(), centre.z, DrawOrder(),
                   material != nullptr ? material->MainTexture() : TextureHandle{});
    list.AddLocalRect(world, glm::vec2(-0.5F), glm::vec2(0.5F), glm::vec2(0.0F), glm::vec2(1.0F),
                      ToRgba8(colour));
    list.EndItem();
    return;
  }

  const DrawView& view = list.View();
  // The lengths of the matrix's first two columns are the object's scale without its rotation.
  // With a scale of 2 and a view of 100 pixels per unit, half is 0.5 * 2 * 100 = 100 pixels. The
  // absolute value keeps a mirrored view axis from giving a negative size.
  const glm::vec2 half(0.5F * glm::length(glm::vec3(world[0])) * std::abs(view.scale.x),
                       0.5F * glm::length(glm::vec3(world[1])) * std::abs(view.scale.y));
  const Renderer::SphereLevel& level = renderer.SphereFor(2.0F * std::max(half.x, half.y));
  // The padding around each disc widens the quad so that the disc itself keeps its size.
  const float cell = static_cast<float>(level.diameter + 2 * kSphereAtlasPadding);
  // With a diameter of 64 and a padding of 1, a cell is 66 wide, so the quad grows by 66/64 and
  // the disc inside still spans 2 * half.
  const glm::vec2 grown = half * (cell / static_cast<float>(level.diameter));
  const glm::vec2 c = view.ToPixel(centre);
  const std::array<glm::vec2, 4> corners{c + glm::vec2(-grown.x, -grown.y), c + glm::vec2(grown.x, -grown.y),
                                         c + glm::vec2(grown.x, grown.y), c + glm::vec2(-grown.x, grown.y)};
  // White whatever the tint, but with the material's alpha, so the highlight fades along with the
  // ball.
  const glm::u8vec4 shine = ToRgba8(glm::vec4(1.0F, 1.0F, 1.0F, colour.a));
  const TextureHandle face = material != nullptr ? material->MainTexture() : TextureHandle{};
  if (!face.Valid()) {
    list.BeginItem(SortingOrder(), centre.z, DrawOrder(), level.texture);
    // The left half of the level's texture is the shaded disc and takes the tint; the right half
    // is the highlight. Both fit in one item because they share the texture, and the highlight
    // must be added second to lie on top.
    list.AddQuad(corners, glm::vec2(0.0F), glm::vec2(0.5F, 1.0F), ToRgba8(colour));
    list.AddQuad(corners, glm::vec2(0.5F, 0.0F), glm::vec2(1.0F), shine);
    list.EndItem();
    return;
  }
  list.BeginItem(SortingOrder(), centre.z, DrawOrder(), face);
  list.AddLocalRect(world, glm::vec2(-0.5F), glm::vec2(0.5F), glm::vec2(0.0F), glm::vec2(1.0F),
                    ToRgba8(colour));
  list.EndItem();
  // A hair nearer than the faces: the highlights of all textured balls sort after every face of
  // their sorting order and share one draw call.
  list.BeginItem(SortingOrder(), centre.z - kHighlightLift, DrawOrder(), level.texture);
  list.AddQuad(corners, glm::vec2(0.5F, 0.0F), glm::vec2(1.0F), shine);
  list.EndItem();
}

}  // namespace engine
