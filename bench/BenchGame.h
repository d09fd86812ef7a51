#pragma once

#include "BenchSupport.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace brikora {
class GameManager;
}

namespace bench {

// The game's own scene, headless, as `brikora --headless` builds it (seed 99, the device clock at
// 2026-05-04 09:00 local), with the real SQLite store in a fresh scratch directory.
// GameManager::Current is process-wide: one BenchGame at a time; it is cleared on destruction.
class BenchGame {
 public:
  BenchGame();
  ~BenchGame();
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  engine::Scene& GetScene() { return m_scene; }
  const engine::Scene& GetScene() const { return m_scene; }
  brikora::GameManager& Game() const { return *m_game; }

  // One headless frame (1/120 s).
  void Frame();
  // Whole frames covering `seconds`.
  void Run(double seconds);

 private:
  ScratchDir m_dir;
  engine::Log m_log{engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false}};
  engine::Scene m_scene{m_log};
  brikora::GameManager* m_game = nullptr;
};

}  // namespace bench
