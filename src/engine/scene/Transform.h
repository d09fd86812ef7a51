#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

// Position, rotation and scale of an object relative to its parent. World values are derived
// from the parent chain on request; nothing is cached, so a moved parent is seen at once.
class Transform {
 public:
  explicit Transform(GameObject& owner) : m_owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  const glm::vec3& LocalPosition() const { return m_localPosition; }
  const glm::quat& LocalRotation() const { return m_localRotation; }
  const glm::vec3& LocalScale() const { return m_localScale; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& r);
  void SetLocalScale(const glm::vec3& s);

  glm::vec3 Position() const;
  glm::quat Rotation() const;
  glm::vec3 LossyScale() const;
  void SetPosition(const glm::vec3& world);
  void SetRotation(const glm::quat& world);
  // Euler angles in degrees (x, y, z), applied z, then x, then y.
  void SetLocalEulerAngles(const glm::vec3& degrees);
  glm::vec3 LocalEulerAngles() const;

  glm::mat4 LocalToWorld() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

  // Bumped on every change of this transform; systems that mirror transforms (physics) compare it.
  std::uint64_t Version() const { return m_version; }

  // The local pose and its version, to be put back exactly: for drawing an object elsewhere for
  // the length of one frame's rendering without anyone else seeing it moved.
  struct SavedPose {
    glm::vec3 position{0.0F};
    glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
    std::uint64_t version = 0;
  };
  SavedPose SavePose() const { return {m_localPosition, m_localRotation, m_version}; }
  void RestorePose(const SavedPose& pose) {
    m_localPosition = pose.position;
    m_localRotation = pose.rotation;
    m_version = pose.version;
  }

  GameObject& Owner() const { return m_owner; }

 private:
  GameObject& m_owner;
  glm::vec3 m_localPosition{0.0F};
  glm::quat m_localRotation{1.0F, 0.0F, 0.0F, 0.0F};
  glm::vec3 m_localScale{1.0F};
  std::uint64_t m_version = 0;
};

}  // namespace engine
