#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Collider.h"

namespace engine {

// A rectangle in the z = 0 plane (size.z ignored), scaled by the object's x and y scale and
// turned with the object about z.
class BoxCollider : public Collider {
 public:
  const glm::vec3& Size() const { return m_size; }
  // Negative or non-finite sizes are logged and replaced by 1.
  void SetSize(const glm::vec3& size);

 protected:
  b2Fixture* CreateFixture(b2Body& body, const b2FixtureDef& def, const ShapeFrame& frame) const override;

 private:
  glm::vec3 m_size{1.0F};
};

}  // namespace engine
