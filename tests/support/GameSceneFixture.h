#pragma once

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "core/GameManager.h"
#include "core/Settings.h"
#include "engine/app/Runner.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "support/TestContent.h"

namespace testing_support {

// The whole game scene as the binary builds it, headless: in-memory store, seeded random source
// and a fake device clock (2026-05-04 09:00 local) that follows the frames.
class GameSceneFixture : public ::testing::Test {
 protected:
  GameSceneFixture() {
    brikora::LaunchOptions options;
    options.headless = true;
    options.seed = 77;
    options.assetDir = BRIKORA_SOURCE_DIR "/assets";
    options.content = std::make_shared<const brikora::GameContent>(TestContent());
    options.clockStart =
        *platform::DateTime::FromParts(2026, 5, 4, 9, 0, 0, 0, platform::DateTimeKind::Local);
    brikora::AddCoreServices(*scene, options);
    // No games server: a test that wants the more-games list sets one before the first frame.
    scene->Service<brikora::Settings>().gamesServerUrl.clear();
    brikora::AddEngineServices(*scene, options, nullptr);
    brikora::BuildGameScene(*scene);
    game = brikora::GameManager::Current;
    clock = dynamic_cast<platform::FakeClock*>(scene->FindService<platform::Clock>());
  }
  ~GameSceneFixture() override {
    scene.reset();
    brikora::GameManager::Current = nullptr;
  }

  void Advance(double seconds) {
    const auto frames = static_cast<long long>(std::llround(seconds / engine::kHeadlessFrameSeconds));
    for (long long i = 0; i < frames; ++i) scene->Frame(engine::kHeadlessFrameSeconds);
  }

  engine::Log log{engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true}};
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>(log);
  brikora::GameManager* game = nullptr;
  platform::FakeClock* clock = nullptr;
};

}  // namespace testing_support
