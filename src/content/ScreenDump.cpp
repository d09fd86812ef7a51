/*
 * Turns what the UI shows into JSON for the driver's dump. DumpScreens and DumpTexts take the
 * canvases in drawing order from the bottom up and name them through ScreenName, which matches an
 * object against the canvas manager's slots. DumpTexts then collects the visible texts of a canvas
 * and gives them short keys by way of VisibleTexts, PathBelow and Suffix. Without a UI system both
 * give an empty result instead of failing.
 */
#include "content/ScreenDump.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "engine/ui/UiSystem.h"
#include "screens/BaseCanvas.h"
#include "screens/CanvasManager.h"

namespace brikora {
namespace {

// The canvas-manager name of the screen on `object`, or null.
const std::string_view* ScreenName(const engine::GameObject& object) {
  const auto* context = object.GetScene().FindService<GameContext>();
  CanvasManager* canvases = context != nullptr ? context->canvases.Get() : nullptr;
  if (canvases == nullptr) return nullptr;
  // The returned pointer refers to an element of kCanvasNames, not to a local copy, so it stays
  // valid after the return.
  for (const std::string_view& name : CanvasManager::kCanvasNames) {
    BaseCanvas** slot = canvases->Slot(name);
    if (slot != nullptr && *slot != nullptr && &(*slot)->GetGameObject() == &object) return &name;
  }
  return nullptr;
}

std::vector<const engine::ui::Canvas*> CanvasesBottomFirst(const engine::Scene& scene) {
  const auto* ui = scene.FindService<engine::ui::UiSystem>();
  if (ui == nullptr) return {};
  const std::vector<engine::ui::Canvas*> top = ui->CanvasesTopFirst();
  return {top.rbegin(), top.rend()};
}

struct Entry {
  std::vector<std::string> path;  // object names below the canvas's root, down to the text's
  std::string text;
};

// Climbs from the object to the root and puts names in front, so the path reads top down. The
// root's own name is left out; a text on the root itself gets an empty path.
std::vector<std::string> PathBelow(const engine::GameObject& object, const engine::GameObject& root) {
  std::vector<std::string> path;
  for (const engine::GameObject* node = &object; node != nullptr && node != &root; node = node->Parent()) {
    path.insert(path.begin(), node->Name());
  }
  return path;
}

std::vector<Entry> VisibleTexts(const engine::ui::Canvas& canvas) {
  std::vector<Entry> entries;
  // Clip and screen rectangles are compared below, so the layout must be up to date before the
  // walk.
  canvas.RebuildLayout();
  const engine::GameObject& root = canvas.GetGameObject();
  // The walk leaves out what has moved out; faded-out and scrolled-away texts are left out here.
  canvas.Walk([&](const engine::ui::UiNode& node) {
    const auto* text = node.object->GetComponent<engine::ui::Text>();
    if (text == nullptr || !text->Enabled() || node.alpha <= 0.0F) return;
    // A text that is partly scrolled away still counts: it is dropped when nothing of it is left
    // inside the clip.
    if (node.clipped && node.clip.Intersect(node.screenRect).Empty()) return;
    entries.push_back({PathBelow(*node.object, root), text->GetText()});
  });
  return entries;
}

// Joins the last `count` names: for PlayButton, Row, Text and a count of 2 it gives "Row/Text". A
// count above the path's length gives the whole path.
std::string Suffix(const std::vector<std::string>& path, std::size_t count) {
  std::string joined;
  const std::size_t n = std::min(count, path.size());
  for (std::size_t i = path.size() - n; i < path.size(); ++i) {
    if (!joined.empty()) joined += '/';
    joined += path[i];
  }
  return joined;
}

nlohmann::json TextsOf(const engine::ui::Canvas& canvas) {
  const std::vector<Entry> entries = VisibleTexts(canvas);
  nlohmann::json texts = nlohmann::json::object();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::vector<std::string>& mine = entries[i].path;
    // Starts from the full path, which stays the key when no shorter ending is unique. With
    // "PlayButton/Text" and "ShopButton/Text", k = 1 gives "Text" for both and is refused, and k =
    // 2 tells them apart.
    std::string key = Suffix(mine, mine.size());
    for (std::size_t k = 1; k <= mine.size(); ++k) {
      const std::string candidate = Suffix(mine, k);
      bool unique = true;
      for (std::size_t j = 0; j < entries.size() && unique; ++j) {
        if (j != i && Suffix(entries[j].path, k) == candidate) unique = false;
      }
      if (unique) {
        key = candidate;
        break;
      }
    }
    texts[key] = entries[i].text;
  }
  return texts;
}

}  // namespace

nlohmann::json DumpScreens(const engine::Scene& scene) {
  nlohmann::json screens = nlohmann::json::array();
  for (const engine::ui::Canvas* canvas : CanvasesBottomFirst(scene)) {
    if (const std::string_view* name = ScreenName(canvas->GetGameObject())) {
      screens.push_back(std::string(*name));
    }
  }
  return screens;
}

nlohmann::json DumpTexts(const engine::Scene& scene) {
  nlohmann::json texts = nlohmann::json::object();
  for (const engine::ui::Canvas* canvas : CanvasesBottomFirst(scene)) {
    const engine::GameObject& root = canvas->GetGameObject();
    if (root.GetComponent<engine::ui::Toast>() != nullptr) continue;
    const std::string_view* name = ScreenName(root);
    texts[name != nullptr ? std::string(*name) : root.Name()] = TextsOf(*canvas);
  }
  return texts;
}

nlohmann::json DumpToast(const engine::Scene& scene) {
  for (const engine::ui::Toast* toast : scene.FindObjectsOfType<engine::ui::Toast>()) {
    // The first toast that has a text wins; a toast object without one is passed over.
    if (toast->CurrentText()) return *toast->CurrentText();
  }
  return nullptr;
}

}  // namespace brikora
