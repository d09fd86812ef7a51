/*
 * Loads a small panel from a markup template and drives it with two clocks in real seconds, one
 * counting up since Show and one counting down to the end. Show, Hide and Update change this state
 * and then call Apply, which turns it into the panel's active flag and alpha. Whether m_text holds
 * a value decides if the toast is up, so an empty string still counts as showing.
 */
#include "engine/ui/Toast.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {
namespace {

// Touch hit-testing is off on the canvas: a toast lies over buttons without blocking them.
constexpr std::string_view kLayout = R"(
<Object name="{name}">
  <Canvas sortOrder="{order}" raycast="false"/>
  <Object name="Panel" anchor="bottom" pos="0 150" size="440 64" active="false">
    <Image sprite="rounded" radius="32" color="#202020E6" raycast="false"/>
    <CanvasGroup alpha="0" blocksRaycasts="false"/>
    <Object name="Text" anchor="stretch" inset="12">
      <Text size="24" color="#FFFFFF" text="" raycast="false"/>
    </Object>
  </Object>
</Object>)";

// Fills in the first occurrence of each key only; a placeholder used twice in the layout would
// keep its second copy.
std::string LayoutText() {
  std::string text(kLayout);
  auto replace = [&text](std::string_view key, const std::string& value) {
    const std::size_t at = text.find(key);
    if (at != std::string::npos) text.replace(at, key.size(), value);
  };
  replace("{name}", Toast::kObjectName);
  replace("{order}", std::to_string(Toast::kSortOrder));
  return text;
}

}  // namespace

Toast& Toast::Create(Scene& scene) {
  GameObject& root = LoadLayoutText(scene, LayoutText(), "Toast");
  return root.AddComponent<Toast>();
}

void Toast::Awake() {
  m_panel = GetGameObject().FindChild("Panel");
  if (m_panel != nullptr) {
    m_group = m_panel->GetComponent<CanvasGroup>();
    if (GameObject* text = m_panel->FindChild("Text")) m_label = text->GetComponent<Text>();
  }
  Apply();
}

void Toast::Show(std::string_view text, float seconds) {
  GetScene().GetLog().Infof("Toast: {}", text);
  m_text = std::string(text);
  // Zero or a negative time still shows the panel here; the next Update hides it.
  m_remaining = std::max(seconds, 0.0F);
  m_shown = 0.0F;
  if (m_label != nullptr) m_label->SetText(text);
  // Taller (and a little wider) for each line past the first, so that every line shows.
  if (RectTransform* rect = m_panel != nullptr ? RectTransform::Of(*m_panel) : nullptr) {
    // Two line breaks give 500 wide and 64 + 28 * 2 = 120 high; a trailing break counts as a line
    // too.
    const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n'));
    rect->SetSizeDelta({lines > 0.0F ? kWideWidth : kWidth, kHeight + kLineHeight * lines});
  }
  Apply();
}

void Toast::Hide() {
  m_text.reset();
  m_remaining = 0.0F;
  Apply();
}

void Toast::Update() {
  if (!m_text) return;
  const float dt = GetScene().GetTime().UnscaledDeltaTime();
  m_shown += dt;
  m_remaining -= dt;
  if (m_remaining <= 0.0F) {
    Hide();
    return;
  }
  Apply();
}

void Toast::Apply() {
  if (m_panel != nullptr) m_panel->SetActive(m_text.has_value());
  if (m_group == nullptr || !m_text) return;
  // A quick fade at both ends, so that it does not blink.
  const float in = std::clamp(m_shown / kFadeSeconds, 0.0F, 1.0F);
  const float out = std::clamp(m_remaining / kFadeSeconds, 0.0F, 1.0F);
  // The smaller ramp wins. A 0.2 s toast peaks halfway at 0.1 / 0.15, about 0.67, and never
  // becomes fully opaque.
  m_group->SetAlpha(std::min(in, out));
}

}  // namespace engine::ui
