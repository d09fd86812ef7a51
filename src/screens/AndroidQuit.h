#pragma once

#include <functional>

#include "engine/scene/Component.h"

namespace engine::ui {
class Toast;
}

namespace brikora {

// The back key (Escape on a desktop, the system back key where there is one): the first press
// shows "Press again to quit" in the toast, a second one within 2 s of game time quits the
// application the clean way (every component gets its quit call and stores its data). The window
// stands still while the game is paused.
//
// While a dialog of the platform's is open (the rate prompt, the boards), the key closes that
// instead and does not count towards quitting; so it does with a screen that goes back with it.
class AndroidQuit : public engine::Component {
 public:
  static constexpr float kExitWindow = 2.0F;
  static constexpr const char* kQuitText = "Press again to quit";

  // While positive, a back-key press quits.
  float exitTimer = 0.0F;
  // Where the "Press again" text shows; without one it is only logged.
  engine::ui::Toast* toast = nullptr;
  // Closes the open screen that goes back with the key (the modes screens); true when one did.
  // Skipped while empty.
  std::function<bool()> closeScreen;

  void Update() override;

 private:
  // Closes the video or the platform's dialog on screen; false when none is open.
  bool CloseOpenDialog();
};

}  // namespace brikora
