/*
 * Small steps shared by the screen loaders: load a layout switched off so it can be wired before
 * it shows, give its backdrop a fade, and look sprites up by name.
 */
#include "content/ScreenLoading.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/AssetDir.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/UiSystem.h"

namespace brikora {

engine::GameObject& LoadAsleep(engine::Scene& scene, std::string_view file) {
  engine::GameObject& root =
      engine::ui::LoadLayout(scene, scene.Service<engine::AssetDir>().Path("ui/" + std::string(file)));
  root.SetActive(false);
  return root;
}

FadeControl* AddFade(engine::GameObject& root) {
  engine::GameObject* panel = root.FindChild("DarkPanel");
  // Null when the layout has no DarkPanel, so callers have to allow for a missing fade.
  return panel != nullptr ? &panel->AddComponent<FadeControl>() : nullptr;
}

engine::ui::Sprite SpriteNamed(const engine::Scene& scene, std::string_view name) {
  const auto* ui = scene.FindService<engine::ui::UiSystem>();
  const engine::ui::Sprite* sprite = ui != nullptr ? ui->FindSprite(name) : nullptr;
  if (sprite == nullptr) scene.GetLog().Warnf("No sprite {} for the screens", name);
  // A missing sprite costs a warning and gives an empty one, so loading goes on.
  return sprite != nullptr ? *sprite : engine::ui::Sprite{};
}

}  // namespace brikora
