/*
 * Looks the button up once in Awake, then enables it whenever Update finds it disabled.
 */
#include "screens/ButtonActivateFix.h"

#include "engine/ui/Button.h"

namespace brikora {

void ButtonActivateFix::Awake() { button = GetComponent<engine::ui::Button>(); }

void ButtonActivateFix::Update() {
  if (button != nullptr && !button->Enabled()) button->SetEnabled(true);
}

}  // namespace brikora
