#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/scene/Component.h"

namespace engine {

class DrawList;
class Material;
class Renderer;

// Base of everything the Renderer draws. While enabled on an active object it is listed with
// the scene's Renderer (the Renderer service must exist before the component wakes); disabled
// or inactive, it is not drawn.
//
// Draw order: the world, then the overlays; within each, lower sorting order first; within one
// sorting order, by depth, far (larger z) to near; then in the order the renderers were enabled.
class RendererComponent : public Component {
 public:
  RendererComponent() = default;
  ~RendererComponent() override;
  RendererComponent(const RendererComponent&) = delete;
  RendererComponent& operator=(const RendererComponent&) = delete;

  int SortingOrder() const { return m_sortingOrder; }
  void SetSortingOrder(int order) { m_sortingOrder = order; }

  // The material shared with whoever else holds it (may be null: opaque white, no texture).
  const std::shared_ptr<Material>& SharedMaterial() const { return m_material; }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // A private copy of the material, made on the first call (from the shared one, or a fresh
  // white material if there is none) and then kept: later calls return the same copy, and
  // SharedMaterial() returns it too.
  Material& MaterialInstance();
  bool HasMaterialInstance() const { return m_instanced; }

  void OnEnable() override;
  void OnDisable() override;

  // Appends this renderer's quads to the frame. Called only while active and enabled.
  virtual void Draw(DrawList& list, Renderer& renderer) = 0;

  // An overlay draws in output pixels after the whole world, over the whole output: not cut to
  // the main camera's view, left out of its culling mask, and drawn even with no camera. Asked
  // every frame.
  virtual bool DrawsOverlay() const { return false; }

 protected:
  // Ties between renderers of equal sorting order and depth follow this.
  std::uint64_t DrawOrder() const { return m_registration; }

 private:
  friend class Renderer;

  int m_sortingOrder = 0;
  std::shared_ptr<Material> m_material;
  bool m_instanced = false;
  Renderer* m_renderer = nullptr;
  std::size_t m_index = 0;
  std::uint64_t m_registration = 0;
};

}  // namespace engine
