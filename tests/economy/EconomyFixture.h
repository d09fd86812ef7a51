#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "core/GameContext.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "economy/EconomyManager.h"
#include "economy/GemManager.h"
#include "engine/app/AppControl.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/PrefStore.h"
#include "support/FakeGameLinks.h"
#include "support/SceneFixture.h"

namespace testing_support {

// The economy in a headless scene of its own: a GameManager (so that GameManager::Current is
// set), a DataManager over an in-memory store, the EconomyManager and the GemManager, with the
// hooks to the balls and the HUD and the sound recorded instead of connected.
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
  brikora::GameContext* context = nullptr;

 private:
  // Records the economy's sounds and balls among the calls.
  class Recorder final : public brikora::SoundPlayer, public brikora::BallOwner {
   public:
    explicit Recorder(std::vector<std::string>& calls) : m_calls(calls) {}
    void Play_Sound(std::string_view soundName, float vol) override {
      m_calls.push_back("sound " + std::string(soundName) + " " +
                        testing_support::FakeGameLinks::Volume(vol));
    }
    void SpawnBall(int id) override { m_calls.push_back("bought " + std::to_string(id)); }
    void UpgradeBall(int id) override { m_calls.push_back("upgraded " + std::to_string(id)); }

   private:
    std::vector<std::string>& m_calls;
  };

  void BuildManagers(std::unique_ptr<engine::PrefStore> newStore) {
    store = &scene->AddService<engine::PrefStore>(std::move(newStore));
    context = &scene->AddService(std::make_unique<brikora::GameContext>());
    context->store.Set(*store);
    context->clock.Set(*clock);
    context->random.Set(*random);
    context->soundPlayer.Set(m_recorder);
    context->ballOwner.Set(m_recorder);
    context->events.Set(scene->AddService(std::make_unique<brikora::GameEvents>()));
    // The balls panel's redraw, as the HUD hears of it: after the frame.
    context->events->Subscribe(this, [this](brikora::GameEventSet events) {
      if (events.Has(brikora::GameEvent::BallsChanged)) calls.emplace_back("panel");
    });
    auto& root = scene->CreateObject("GameManager");
    root.SetActive(false);
    data = &root.AddComponent<brikora::DataManager>(*store);
    game = &root.AddComponent<brikora::GameManager>(*context);
    economy = &scene->CreateObject("EconomyManager").AddComponent<brikora::EconomyManager>(*context);
    gems = &scene->CreateObject("GemManager").AddComponent<brikora::GemManager>(*context);
    context->data.Set(*data);
    context->game.Set(*game);
    context->economy.Set(*economy);
    context->gems.Set(*gems);
    m_links.FillMissing(*context);
    root.SetActive(true);
  }

  Recorder m_recorder{calls};
  testing_support::FakeGameLinks m_links;
};

}  // namespace testing_support
