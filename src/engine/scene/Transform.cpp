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

glm::mat4 Transform::LocalToWorld() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0F), m_localPosition) * glm::mat4_cast(m_localRotation) *
                    glm::scale(glm::mat4(1.0F), m_localScale);
  if (const GameObject* parent = m_owner.Parent()) return parent->GetTransform().LocalToWorld() * local;
  return local;
}

glm::vec3 Transform::Position() const {
  if (const GameObject* parent = m_owner.Parent())
    return parent->GetTransform().TransformPoint(m_localPosition);
  return m_localPosition;
}

glm::quat Transform::Rotation() const {
  if (const GameObject* parent = m_owner.Parent()) return parent->GetTransform().Rotation() * m_localRotation;
  return m_localRotation;
}

glm::vec3 Transform::LossyScale() const {
  if (const GameObject* parent = m_owner.Parent()) return parent->GetTransform().LossyScale() * m_localScale;
  return m_localScale;
}

void Transform::SetPosition(const glm::vec3& world) {
  if (const GameObject* parent = m_owner.Parent()) {
    SetLocalPosition(parent->GetTransform().InverseTransformPoint(world));
  } else {
    SetLocalPosition(world);
  }
}

void Transform::SetRotation(const glm::quat& world) {
  if (const GameObject* parent = m_owner.Parent()) {
    SetLocalRotation(glm::inverse(parent->GetTransform().Rotation()) * world);
  } else {
    SetLocalRotation(world);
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
  return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1.0F));
}

}  // namespace engine
