#pragma once

#include "core/VortanyGameData.h"
#include "engine/scene/Component.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace brikora {

// One entry of the more-games screen: the game it stands for, its icon and its name.
class VortanyGame : public engine::Component {
 public:
  VortanyGameData Data;
  // The entry's picture: the template's until the game's own icon has been downloaded.
  engine::ui::Image* IconImage = nullptr;
  engine::ui::Text* NameText = nullptr;

  // Wires the references left empty from the children "IconImage" and "NameText".
  void Awake() override;
};

}  // namespace brikora
