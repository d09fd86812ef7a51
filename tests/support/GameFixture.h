#pragma once

#include <memory>

#include "core/DataManager.h"
#include "core/GameContext.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "support/FakeGameLinks.h"
#include "support/SceneFixture.h"

namespace testing_support {

// A scene fixture with the game's context, controller and typed store (in memory). The
// controller's own Start is left to the test: derived fixtures add their managers (setting them
// in `context`), then call Wake(), which stands the fake links in for the parts still missing.
class GameFixture : public SceneFixture {
 protected:
  GameFixture() {
    store = &scene->AddService<engine::PrefStore>(std::make_unique<engine::MemoryPrefStore>());
    context = &scene->AddService(std::make_unique<brikora::GameContext>());
    context->store.Set(*store);
    context->clock.Set(*clock);
    context->random.Set(*random);
    context->events.Set(scene->AddService(std::make_unique<brikora::GameEvents>()));
    root = &scene->CreateObject("GameManager");
    root->SetActive(false);
    data = &root->AddComponent<brikora::DataManager>(*store);
    context->data.Set(*data);
    game = &root->AddComponent<brikora::GameManager>(*context);
    context->game.Set(*game);
  }
  ~GameFixture() override {
    scene.reset();
    brikora::GameManager::Current = nullptr;
  }
  // Wakes every component added to the controller's object so far.
  void Wake() {
    links.FillMissing(*context);
    root->SetActive(true);
  }

  engine::PrefStore* store = nullptr;
  brikora::GameContext* context = nullptr;
  FakeGameLinks links;
  engine::GameObject* root = nullptr;
  brikora::DataManager* data = nullptr;
  brikora::GameManager* game = nullptr;
};

}  // namespace testing_support
