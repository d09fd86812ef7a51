/*
 * Derives world poses from local ones by walking the parent chain on each request, and stores
 * world poses by converting them into the parent's space first. The world setters end in the local
 * setters, so either way the version goes up. Where the ancestors all have identity poses, the
 * parent's part of the calculation is skipped; only the scale query multiplies up the chain
 * regardless.
 */
#include "engine/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace engine {

void Transform::SetLocalPosition(const glm::vec3& p) {
  m_localPosition = p;
  ++m_version;
}

void Transform::SetLocalRotation(const glm::quat& r) {
  m_localRotation = r;
  ++m_version;
}

void Transform::SetLocalScale(const glm::vec3& s) {
  m_localScale = s;
  ++m_version;
}

namespace {

// A parent chain that places nothing (the containers "Blocks", "HitBalls" and the like): world
// values are then the local ones, and the matrix products and inverses below would only
// reproduce them.
bool IsIdentityChain(const GameObject* object) {
  // The walk includes the object passed in, so callers pass the parent. The comparison is exact: a
  // chain that is only nearly identity takes the full calculation.
  for (; object != nullptr; object = object->Parent()) {
    const Transform& t = object->GetTransform();
    if (t.LocalPosition() != glm::vec3(0.0F) || t.LocalScale() != glm::vec3(1.0F) ||
        t.LocalRotation() != glm::quat(1.0F, 0.0F, 0.0F, 0.0F)) {
      return false;
    }
  }
  return true;
}

}  // namespace

glm::mat4 Transform::LocalToWorld() const {
  // The rightmost factor acts first: a point is scaled, then rotated, then moved.
  glm::mat4 local = glm::translate(glm::mat4(1.0F), m_localPosition) * glm::mat4_cast(m_localRotation) *
                    glm::scale(glm::mat4(1.0F), m_localScale);
  const GameObject* parent = m_owner.Parent();
  if (parent == nullptr || IsIdentityChain(parent)) return local;
  return parent->GetTransform().LocalToWorld() * local;
}

glm::vec3 Transform::Position() const {
  const GameObject* parent = m_owner.Parent();
  if (parent == nullptr || IsIdentityChain(parent)) return m_localPosition;
  // Under a root parent at (10, 0, 0) with scale 2 and no rotation, a local (1, 0, 0) comes out at
  // (12, 0, 0).
  return parent->GetTransform().TransformPoint(m_localPosition);
}

glm::quat Transform::Rotation() const {
  const GameObject* parent = m_owner.Parent();
  if (parent == nullptr || IsIdentityChain(parent)) return m_localRotation;
  return parent->GetTransform().Rotation() * m_localRotation;
}

// Multiplies component by component and leaves rotation out, so it can differ from the matrix
// where a rotated object sits under a non-uniformly scaled parent.
glm::vec3 Transform::LossyScale() const {
  if (const GameObject* parent = m_owner.Parent()) return parent->GetTransform().LossyScale() * m_localScale;
  return m_localScale;
}

void Transform::SetPosition(const glm::vec3& world) {
  const GameObject* parent = m_owner.Parent();
  if (parent == nullptr || IsIdentityChain(parent)) {
    SetLocalPosition(world);
  } else {
    SetLocalPosition(parent->GetTransform().InverseTransformPoint(world));
  }
}

void Transform::SetRotation(const glm::quat& world) {
  const GameObject* parent = m_owner.Parent();
  if (parent == nullptr || IsIdentityChain(parent)) {
    SetLocalRotation(world);
  } else {
    // World is parent times local, so local is the parent's inverse times world; quaternion
    // products do not commute, so the order matters.
    SetLocalRotation(glm::inverse(parent->GetTransform().Rotation()) * world);
  }
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  SetLocalRotation(qy * qx * qz);
}

glm::vec3 Transform::LocalEulerAngles() const { return glm::degrees(glm::eulerAngles(m_localRotation)); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0F));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  // Needs non-zero scales on the whole chain, since a matrix with a zero scale has no inverse.
  // SetPosition relies on this for the parent.
  return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1.0F));
}

}  // namespace engine
