/*
 * Builds a framed dialog from layout text the first time something needs its objects, then keeps a
 * pointer to the root and toggles it. Show and the lookups go through Root, which may load the
 * layout; Hide and IsOpen only test the pointer and never load.
 */
#include "platform/DesktopPanel.h"

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace platform {

std::string DesktopPanel::Layout(const Frame& frame, std::string_view body) {
  // Arguments fill the placeholders by position, so both must change together. Values go in
  // unescaped and must already be valid XML; braces in body are harmless, as only the template is
  // parsed for them.
  return fmt::format(R"(
<Object name="{}">
  <Canvas sortOrder="{}" mode="camera"/>
  <Object name="DarkPanel" anchor="stretch">
    <Image color="{}"/>
  </Object>
  <Object name="Window" anchor="center" size="{}">
    <Image sprite="windowPanel"/>
    <Animation>
      <In fade="true" scale="0.6" duration="1" ease="outBack"/>
      <Out fade="true" scale="0.8" duration="0.6" ease="inCubic"/>
    </Animation>
    <Object name="Header" anchor="top" pos="0 34" size="424 82">
      <Image sprite="headerBar"/>
      <Object name="Title" anchor="stretch" pos="0 5">
        <Text size="32" color="#FFFFFF" outline="2" text="{}"/>
      </Object>
    </Object>{}
  </Object>
</Object>)",
                     frame.name, frame.sortOrder, frame.backdrop, frame.windowSize, frame.title, body);
}

DesktopPanel::DesktopPanel(engine::Scene& scene, std::string layoutText, std::string sourceName)
    : m_scene(scene), m_layoutText(std::move(layoutText)), m_sourceName(std::move(sourceName)) {}

engine::GameObject& DesktopPanel::Root() {
  if (m_root == nullptr) {
    m_root = &engine::ui::LoadLayoutText(m_scene, m_layoutText, m_sourceName);
    // Starts inactive so that a lookup before Show, such as TextAt to fill in a label, does not
    // put the panel on screen.
    m_root->SetActive(false);
  }
  return *m_root;
}

void DesktopPanel::Show() {
  engine::GameObject& root = Root();
  root.SetActive(true);
  // Without a UiSystem the panel still becomes active, just with no move-in.
  if (auto* ui = m_scene.FindService<engine::ui::UiSystem>()) {
    ui->SetTouchEnabled(root, true);
    ui->MoveIn(root);
  }
}

void DesktopPanel::Hide() {
  // Deactivates directly, so the layout's Out animation is not started here.
  if (m_root != nullptr) m_root->SetActive(false);
}

bool DesktopPanel::IsOpen() const { return m_root != nullptr && m_root->ActiveSelf(); }

engine::ui::Text* DesktopPanel::TextAt(std::string_view path) {
  engine::GameObject* object = Root().FindChild(path);
  auto* text = object != nullptr ? object->GetComponent<engine::ui::Text>() : nullptr;
  // A missing object and an object without the component end in the same warning and null, so
  // callers must check the result.
  if (text == nullptr) m_scene.GetLog().Warnf("{}: no text at {}", m_sourceName, path);
  return text;
}

engine::ui::Button* DesktopPanel::ButtonAt(std::string_view path) {
  engine::GameObject* object = Root().FindChild(path);
  auto* button = object != nullptr ? object->GetComponent<engine::ui::Button>() : nullptr;
  if (button == nullptr) m_scene.GetLog().Warnf("{}: no button at {}", m_sourceName, path);
  return button;
}

}  // namespace platform
