/*
 * Loads the shop's layout and turns it into a working screen around one ShopCanvas. The loader
 * keeps the tree switched off while it adds components, binds buttons, fills in each skin window
 * and builds the character preview, then switches it on as the last step. Objects are found by
 * path, and a path that is not found skips its feature while the rest still loads. The click
 * handlers keep a reference to the ShopCanvas, so they may run only while it exists.
 */
#include "content/ShopLayout.h"

#include <array>
#include <string>

#include <fmt/format.h>

#include "content/CostumeSetup.h"
#include "content/PlayerTemplate.h"
#include "engine/log/Log.h"
#include "engine/scene/AssetDir.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "screens/CharacterPreview.h"
#include "screens/Costume.h"
#include "screens/FadeControl.h"
#include "screens/ShopCanvas.h"

namespace brikora {
namespace {

// The position is the skin id: 1 is Golf Ball, 25 is Sun. A name inserted in the middle would
// shift all those after it.
constexpr std::array<std::string_view, 27> kDisplayNames = {
    "",      "Golf Ball", "Football",   "Smiley", "Turtle",  "Basketball", "8 Ball",  "Military", "Rainbow",
    "Ninja", "Disco",     "Beach Ball", "Earth",  "Cow",     "Ladybug",    "Panda",   "Bird",     "Giraffe",
    "Pig",   "Duck",      "Sea Lion",   "Moon",   "Mercury", "Mars",       "Jupiter", "Sun",      ""};

// Does nothing for a null object or one without a Button, so callers can pass the result of
// FindChild unchecked.
template <class F>
void OnClick(engine::GameObject* object, F&& onClick) {
  auto* button = object != nullptr ? object->GetComponent<engine::ui::Button>() : nullptr;
  if (button != nullptr) button->OnClick().AddListener(std::forward<F>(onClick));
}

// Canvas units per world unit of the character in the shop's picture.
constexpr float kPreviewScale = 34.0F;

// Both anchors sit at the parent's centre, so the size delta is the part's full size and the
// position is an offset from that centre. A part 2 units wide becomes 68 canvas units. Without a
// sprite the object is still created.
engine::ui::Image& AddPreviewPart(engine::GameObject& parent, const CharacterPart& part,
                                  const engine::ui::UiSystem* ui) {
  engine::GameObject& object = parent.GetScene().CreateObject(std::string(part.name), &parent);
  auto& rect = object.AddComponent<engine::ui::RectTransform>();
  rect.SetAnchors(glm::vec2(0.5F), glm::vec2(0.5F));
  rect.SetSizeDelta(part.size * kPreviewScale);
  rect.SetAnchoredPosition(part.centre * kPreviewScale);
  auto& image = object.AddComponent<engine::ui::Image>();
  // The picture must not catch pointer hits.
  image.SetRaycastTarget(false);
  const engine::ui::Sprite* sprite = ui != nullptr ? ui->FindSprite(CharacterSpriteName(part.name)) : nullptr;
  if (sprite != nullptr) image.SetSprite(*sprite);
  return image;
}

// The character in the chosen skin, drawn with the same parts as in play: ears behind the body,
// then the body, the eyes, the brows and the other accessories.
CharacterPreview& AddPreview(engine::GameObject& panel, const GameContext& context) {
  const auto* ui = panel.GetScene().FindService<engine::ui::UiSystem>();
  auto& preview = panel.AddComponent<CharacterPreview>(context);
  engine::GameObject& holder = panel.GetScene().CreateObject("Costumes", &panel);
  holder.AddComponent<engine::ui::RectTransform>().Stretch();
  auto& costume = holder.AddComponent<Costume>(context);
  // The accessory table is walked twice so that children are created in drawing order: parts
  // marked behind, then body, eyes and brows, then the remaining parts.
  for (const bool behind : {true, false}) {
    if (!behind) {
      preview.body = &AddPreviewPart(holder, kBodyPart, ui);
      preview.eyes = &AddPreviewPart(holder, kEyesPart, ui);
      AddPreviewPart(holder, kBrowsPart, ui);
    }
    for (const CharacterPart& part : kAccessoryParts) {
      if (part.behind != behind) continue;
      engine::GameObject& accessory = AddPreviewPart(holder, part, ui).GetGameObject();
      // Each accessory starts hidden and is stored in its costume slot. The slot is written
      // through at once, so each name in kAccessoryParts needs one in Costume.
      accessory.SetActive(false);
      *costume.Slot(part.name) = &accessory;
    }
  }
  preview.costume = &costume;
  return preview;
}

}  // namespace

// The negative test comes before the cast, which would turn -1 into a huge index. Ids outside the
// table give an empty view.
std::string_view SkinDisplayName(int id) {
  return id >= 0 && static_cast<std::size_t>(id) < kDisplayNames.size()
             ? kDisplayNames[static_cast<std::size_t>(id)]
             : std::string_view();
}

ShopCanvas& LoadShopCanvas(engine::Scene& scene, const GameContext& context) {
  engine::GameObject& root =
      engine::ui::LoadLayout(scene, scene.Service<engine::AssetDir>().Path("ui/ShopCanvas.xml"));
  // Components go on while the tree is inactive, so that they all wake together.
  root.SetActive(false);
  if (engine::GameObject* panel = root.FindChild("DarkPanel")) panel->AddComponent<FadeControl>();
  auto& shop = root.AddComponent<ShopCanvas>(context);
  shop.earnButton = root.FindChild("UIP_Window/EarnButton");
  OnClick(shop.earnButton, [&shop] { shop.EarnButton_Click(); });
  OnClick(root.FindChild("UIP_Window/CloseButton"), [&shop] { shop.Close_Click(); });
  OnClick(root.FindChild("UIP_Window/CharsButton"), [&shop] { shop.CharsButton_Click(false); });

  engine::GameObject* panel = root.FindChild("UIP_Window/CharsPanel");
  if (panel != nullptr) {
    auto* scroll = panel->GetComponent<engine::ui::ScrollRect>();
    engine::GameObject* bar = root.FindChild("UIP_Window/CharsPanelScroll");
    if (scroll != nullptr && bar != nullptr) {
      scroll->SetVerticalScrollbar(bar->GetComponent<engine::ui::Scrollbar>());
    }
  }
  const auto* ui = scene.FindService<engine::ui::UiSystem>();
  engine::GameObject* windows = panel != nullptr ? panel->FindChild("Panel") : nullptr;
  if (windows == nullptr) {
    scene.GetLog().Warn("Shop: no skin windows in the layout");
  } else {
    for (engine::GameObject* window : windows->Children()) {
      // Children with a negative id are not skin windows and stay as the layout made them.
      const int id = shop.WindowId(*window);
      if (id < 0) continue;
      // The id is captured by value because it ends with this loop pass; the shop outlives the
      // loop and is captured by reference.
      OnClick(window, [&shop, id] { shop.ChangeActiveChar_Click(id); });
      OnClick(window->FindChild("CharButton"), [&shop, id] { shop.BuyChar_Click(id); });
      if (engine::GameObject* name = window->FindChild("NameText")) {
        if (auto* text = name->GetComponent<engine::ui::Text>()) {
          text->SetText(std::string(SkinDisplayName(id)));
        }
      }
      engine::GameObject* picture = window->FindChild("Picture");
      auto* image = picture != nullptr ? picture->GetComponent<engine::ui::Image>() : nullptr;
      // The sprite name is built from the id, so window 7 asks for skinPicture7. If there is none,
      // the layout's picture stays.
      const engine::ui::Sprite* sprite =
          ui != nullptr ? ui->FindSprite(fmt::format("skinPicture{}", id)) : nullptr;
      if (image != nullptr && sprite != nullptr) image->SetSprite(*sprite);
    }
  }
  if (engine::GameObject* panel = root.FindChild("UIP_Window/PreviewPanel")) {
    shop.preview = &AddPreview(*panel, context);
  }
  // This must stay last: components wake with the handlers, earnButton and preview already set.
  root.SetActive(true);
  return shop;
}

}  // namespace brikora
