#pragma once

#include "core/GameContext.h"

namespace engine::ui {
class Image;
}

namespace brikora {

class Costume;

// A picture of the throw-ball character as CreatePlayer would dress it now: UI images for its
// body and eyes, and a Costume whose accessories are images too. Set by the scene builder.
class CharacterPreview : public GameComponent {
 public:
  explicit CharacterPreview(const GameContext& context) : GameComponent(context) {}

  Costume* costume = nullptr;
  engine::ui::Image* body = nullptr;
  engine::ui::Image* eyes = nullptr;

  // Dresses the picture in the chosen skin (CostumeManager::DressPlayer, which sets the shared
  // materials as for a new character) and shows the materials' textures.
  void Refresh();
};

}  // namespace brikora
