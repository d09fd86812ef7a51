#pragma once

#include <memory>

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "support/SceneFixture.h"

namespace testing_support {

// A scene fixture with the game's controller and typed store (in memory). The controller's own
// Start is left to the test: derived fixtures add their managers, then call Wake().
class GameFixture : public SceneFixture {
 protected:
  GameFixture() {
    store = &scene->AddService<engine::PrefStore>(std::make_unique<engine::MemoryPrefStore>());
    root = &scene->CreateObject("GameManager");
    root->SetActive(false);
    data = &root->AddComponent<brikora::DataManager>(*store);
    game = &root->AddComponent<brikora::GameManager>();
    game->dataManager = data;
  }
  ~GameFixture() override {
    scene.reset();
    brikora::GameManager::Current = nullptr;
  }
  // Wakes every component added to the controller's object so far.
  void Wake() { root->SetActive(true); }

  engine::PrefStore* store = nullptr;
  engine::GameObject* root = nullptr;
  brikora::DataManager* data = nullptr;
  brikora::GameManager* game = nullptr;
};

}  // namespace testing_support
