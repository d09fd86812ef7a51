/*
 * Fills the entry's icon and name references from its child objects, keeping any reference set
 * beforehand; when a child is missing, its reference stays null.
 */
#include "screens/VortanyGame.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace brikora {

void VortanyGame::Awake() {
  const engine::GameObject& root = GetGameObject();
  if (IconImage == nullptr) {
    if (engine::GameObject* icon = root.FindChild("IconImage")) {
      IconImage = icon->GetComponent<engine::ui::Image>();
    }
  }
  if (NameText == nullptr) {
    if (engine::GameObject* name = root.FindChild("NameText")) {
      NameText = name->GetComponent<engine::ui::Text>();
    }
  }
}

}  // namespace brikora
