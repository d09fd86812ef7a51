/*
 * Builds the game scene once in the constructor, then steps it synchronously, frame by frame, on
 * the caller's thread.
 */
#include "BenchGame.h"

#include <cmath>

#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "core/GameManager.h"
#include "engine/app/Runner.h"
#include "platform/DateTime.h"

namespace bench {

BenchGame::BenchGame() {
  brikora::LaunchOptions options;
  options.headless = true;
  options.seed = 99;
  options.dataDir = m_dir.String();
  options.assetDir = BRIKORA_SOURCE_DIR "/assets";
  options.clockStart = *platform::DateTime::FromParts(2026, 5, 4, 9, 0, 0, 0, platform::DateTimeKind::Local);
  brikora::AddCoreServices(m_scene, options);
  brikora::AddEngineServices(m_scene, options, nullptr);
  brikora::BuildGameScene(m_scene);
  m_game = brikora::GameManager::Current;
}

// Runs before the members are destroyed, so Current is already null while m_scene is torn down.
BenchGame::~BenchGame() { brikora::GameManager::Current = nullptr; }

void BenchGame::Frame() { engine::StepFrame(m_scene, engine::kHeadlessFrameSeconds); }

void BenchGame::Run(double seconds) {
  // Rounds to the nearest frame, so an inexact quotient loses none: 60 s gives 7200 frames.
  const auto frames = std::llround(seconds / engine::kHeadlessFrameSeconds);
  for (long long i = 0; i < frames; ++i) Frame();
}

}  // namespace bench
