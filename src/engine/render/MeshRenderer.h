#pragma once

#include <memory>

#include "engine/render/RendererComponent.h"

namespace engine {

enum class Mesh {
  // A ball seen from the front: a disc 1 unit across, lit from the upper left, in the material's
  // colour. The lighting stays put when the object turns. With a main texture, the texture
  // (tinted by the colour, turning with the object) is the ball's face and only the highlight is
  // drawn over it: the texture brings its own round outline and shading.
  Sphere,
  // A flat square 1 unit wide in the object's xy plane: the material's texture tinted by its colour.
  Quad,
};

class MeshRenderer : public RendererComponent {
 public:
  explicit MeshRenderer(Mesh mesh = Mesh::Quad, std::shared_ptr<Material> material = nullptr);

  Mesh GetMesh() const { return m_mesh; }
  void SetMesh(Mesh mesh) { m_mesh = mesh; }

  void Draw(DrawList& list, Renderer& renderer) override;

 private:
  Mesh m_mesh;
};

}  // namespace engine
