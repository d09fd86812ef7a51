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
  // The skins' shock look on the player (the game over plays its sound).
  virtual void ShockPlayer(PlayerManager& player) = 0;
  // The chosen skin's look back once the shocked player is gone.
  virtual void EndShock() = 0;
};

}  // namespace brikora
