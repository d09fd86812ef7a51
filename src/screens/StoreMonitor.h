#pragma once

#include "core/GameContext.h"

namespace engine::ui {
class Toast;
}

namespace brikora {

// Watches the preference store for the player's sake. When the store had to start a new file
// during play (the old one was damaged), everything the game holds in memory (the economy
// record, the brick field) is written again into it. When no file can be used at all, the toast
// says once that progress will not be saved.
class StoreMonitor : public GameComponent {
 public:
  static constexpr const char* kNotSavedText = "Your progress will not be saved";

  // The toast outlives the component: it is an object of the same scene.
  StoreMonitor(const GameContext& context, engine::ui::Toast& toast)
      : GameComponent(context), m_toast(toast) {}

  void Update() override;

 private:
  engine::ui::Toast& m_toast;
  bool m_told = false;
};

}  // namespace brikora
