#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace brikora {

class PlayerManager;

// Makes the throw-ball player's object, dressed by the chosen skin, inside the scene. The skins
// implement it; the level manager calls it and owns nothing of what it makes (the object is the
// scene's).
class PlayerCreator {
 public:
  virtual ~PlayerCreator() = default;
  // The new player's PlayerManager; null when the player cannot be made.
  virtual PlayerManager* CreatePlayer(const glm::vec3& position, const glm::quat& rotation) = 0;
};

}  // namespace brikora
