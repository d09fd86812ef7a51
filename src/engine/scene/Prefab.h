#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

// A template of objects: a name and the recipe that gives a fresh object its components and
// children. Scene::Instantiate runs the recipe, then wakes the whole copy.
struct Prefab {
  std::string name;
  std::function<void(GameObject&)> build;
};

}  // namespace engine
