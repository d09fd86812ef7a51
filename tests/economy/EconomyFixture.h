#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "economy/EconomyManager.h"
#include "economy/GemManager.h"
#include "engine/app/AppControl.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/PrefStore.h"
#include "support/SceneFixture.h"

namespace testing_support {

// The economy in a headless scene of its own: a GameManager (so that GameManager::Current is
// set), a DataManager over an in-memory store, the EconomyManager and the GemManager, with the
// hooks to the balls, the HUD and the sound recorded instead of connected.
class EconomyFixture : public SceneFixture {
 protected:
  EconomyFixture() { BuildManagers(std::make_unique<engine::MemoryPrefStore>()); }
  ~EconomyFixture() override {
    scene.reset();
    brikora::GameManager::Current = nullptr;
  }

  // Ends the scene and starts another over `store`, as a new run of the game does; the device
  // clock goes on from where it stood.
  void NewSession(std::unique_ptr<engine::PrefStore> newStore) {
    const platform::DateTime now = clock->Now();
    scene.reset();
    brikora::GameManager::Current = nullptr;
    scene = std::make_unique<engine::Scene>(log);
    auto fake = std::make_unique<platform::FakeClock>(now);
    clock = fake.get();
    scene->AddService<platform::Clock>(std::move(fake));
    random = &scene->AddService(std::make_unique<platform::Random>(1234));
    appControl = &scene->AddService(std::make_unique<engine::AppControl>(true));
    BuildManagers(std::move(newStore));
  }

  // The live record, as any caller reaches it.
  brikora::EconomyPack& Pack() { return economy->EcoPack(); }

  // Recorded hook calls, e.g. "bought 2", "upgraded 2", "panel", "sound buy 0.25".
  std::vector<std::string> calls;

  engine::PrefStore* store = nullptr;
  brikora::GameManager* game = nullptr;
  brikora::DataManager* data = nullptr;
  brikora::EconomyManager* economy = nullptr;
  brikora::GemManager* gems = nullptr;

 private:
  void BuildManagers(std::unique_ptr<engine::PrefStore> newStore) {
    store = &scene->AddService<engine::PrefStore>(std::move(newStore));
    auto& root = scene->CreateObject("GameManager");
    game = &root.AddComponent<brikora::GameManager>();
    data = &root.AddComponent<brikora::DataManager>(*store);
    economy = &scene->CreateObject("EconomyManager").AddComponent<brikora::EconomyManager>();
    gems = &scene->CreateObject("GemManager").AddComponent<brikora::GemManager>();
    game->dataManager = data;
    game->economyManager = economy;
    game->gemManager = gems;
    economy->onBallBought = [this](int id) { calls.push_back("bought " + std::to_string(id)); };
    economy->onBallUpgraded = [this](int id) { calls.push_back("upgraded " + std::to_string(id)); };
    economy->onBallsPanelChanged = [this] { calls.emplace_back("panel"); };
    economy->onPlaySound = [this](std::string_view name, float volume) {
      calls.push_back("sound " + std::string(name) + " " + Volume(volume));
    };
    gems->onPlaySound = economy->onPlaySound;
  }

  static std::string Volume(float volume) {
    std::string text = std::to_string(volume);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    return text;
  }
};

}  // namespace testing_support
