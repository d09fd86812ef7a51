#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A circle in the z = 0 plane. The radius scales with the larger of the object's x and y scale.
class SphereCollider : public Collider {
 public:
  float Radius() const { return m_radius; }
  // Negative or non-finite radii are logged and replaced by 0.5.
  void SetRadius(float radius);

 protected:
  b2Fixture* CreateFixture(b2Body& body, const b2FixtureDef& def, const ShapeFrame& frame) const override;

 private:
  float m_radius = 0.5F;
};

}  // namespace engine
