#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "engine/app/AppControl.h"
#include "engine/log/Log.h"
#include "engine/scene/AssetDir.h"
#include "engine/scene/Scene.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Random.h"
#include "support/TestContent.h"

namespace testing_support {

// A headless scene with a captured log, a fake device clock (2026-06-15 12:00 local, following
// the frames) and a seeded random source. Advance() runs frames of 1/120 s.
class SceneFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 120.0;

  SceneFixture()
      : log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true}),
        scene(std::make_unique<engine::Scene>(log)) {
    auto fake = std::make_unique<platform::FakeClock>(
        *platform::DateTime::FromParts(2026, 6, 15, 12, 0, 0, 0, platform::DateTimeKind::Local));
    clock = fake.get();
    scene->AddService<platform::Clock>(std::move(fake));
    random = &scene->AddService(std::make_unique<platform::Random>(1234));
    appControl = &scene->AddService(std::make_unique<engine::AppControl>(true));
    scene->AddService(std::make_unique<engine::AssetDir>(BRIKORA_SOURCE_DIR "/assets"));
    brikora::AddContentServices(*scene, TestContent());
  }

  // Runs whole frames of 1/120 s covering `seconds`.
  void Advance(double seconds) {
    const auto frames = static_cast<long long>(std::llround(seconds / kFrame));
    for (long long i = 0; i < frames; ++i) scene->Frame(kFrame);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) scene->Frame(kFrame);
  }

  engine::Log log;
  std::unique_ptr<engine::Scene> scene;
  platform::FakeClock* clock = nullptr;
  platform::Random* random = nullptr;
  engine::AppControl* appControl = nullptr;
};

}  // namespace testing_support
