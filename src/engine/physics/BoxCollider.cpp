/*
 * Turns a size into a Box2D box in its body's frame; a valid or corrected size goes through
 * RebuildShape, which replaces the fixture if there is one.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/physics/PhysicsMath.h"

namespace engine {

namespace {
constexpr float kMinHalfExtent = 0.005F;
}

void BoxCollider::SetSize(const glm::vec3& size) {
  glm::vec3 safe = size;
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(safe[i]) || safe[i] < 0.0F) {
      WarnBadValue("size", safe[i]);
      safe[i] = 1.0F;
    }
  }
  m_size = safe;
  RebuildShape();
}

b2Fixture* BoxCollider::CreateFixture(b2Body& body, const b2FixtureDef& def, const ShapeFrame& frame) const {
  // The absolute scale keeps a mirrored box positive: size 2 at scale -3 gives 3, while size 0
  // gives the 0.005 minimum.
  const float halfX = std::max(kMinHalfExtent, 0.5F * m_size.x * std::abs(frame.scale.x));
  const float halfY = std::max(kMinHalfExtent, 0.5F * m_size.y * std::abs(frame.scale.y));
  b2PolygonShape box;
  box.SetAsBox(halfX, halfY, ToB2(frame.Map(glm::vec2(Center()))), frame.angle);
  b2FixtureDef withShape = def;
  withShape.shape = &box;
  return body.CreateFixture(&withShape);
}

}  // namespace engine
