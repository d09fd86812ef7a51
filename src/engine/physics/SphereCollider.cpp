/*
 * Gives a collider a Box2D circle; the radius is stored unscaled and scaled only when the fixture
 * is made.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/physics/PhysicsMath.h"

namespace engine {

namespace {
constexpr float kMinRadius = 0.005F;
}

void SphereCollider::SetRadius(float radius) {
  if (!std::isfinite(radius) || radius < 0.0F) {
    WarnBadValue("radius", radius);
    radius = 0.5F;
  }
  m_radius = radius;
  RebuildShape();
}

b2Fixture* SphereCollider::CreateFixture(b2Body& body, const b2FixtureDef& def,
                                         const ShapeFrame& frame) const {
  b2CircleShape circle;
  circle.m_p = ToB2(frame.Map(glm::vec2(Center())));
  // A circle cannot stretch, so the larger axis wins: radius 0.5 at scale (2, -3) becomes 1.5.
  const float scale = std::max(std::abs(frame.scale.x), std::abs(frame.scale.y));
  circle.m_radius = std::max(kMinRadius, m_radius * scale);
  // Box2D clones the shape, so pointing at a local is enough.
  b2FixtureDef withShape = def;
  withShape.shape = &circle;
  return body.CreateFixture(&withShape);
}

}  // namespace engine
