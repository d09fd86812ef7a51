/*
 * Builds a panel from layout text the first time its root is needed, then switches it on and off.
 * Show and the two lookups all go through Root, so whichever comes first does the building; Hide
 * and IsOpen never build.
 */
#include "platform/DesktopPanel.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace platform {

DesktopPanel::DesktopPanel(engine::Scene& scene, std::string layoutText, std::string sourceName)
    : m_scene(scene), m_layoutText(std::move(layoutText)), m_sourceName(std::move(sourceName)) {}

engine::GameObject& DesktopPanel::Root() {
  if (m_root == nullptr) {
    m_root = &engine::ui::LoadLayoutText(m_scene, m_layoutText, m_sourceName);
    // Starts inactive, so a lookup can build the panel to set its texts without putting it on
    // screen.
    m_root->SetActive(false);
  }
  return *m_root;
}

void DesktopPanel::Show() {
  engine::GameObject& root = Root();
  root.SetActive(true);
  // Without a UI system the panel is still activated, but gets no touch setting and no animation.
  if (auto* ui = m_scene.FindService<engine::ui::UiSystem>()) {
    ui->SetTouchEnabled(root, true);
    ui->MoveIn(root);
  }
}

void DesktopPanel::Hide() {
  if (m_root != nullptr) m_root->SetActive(false);
}

bool DesktopPanel::IsOpen() const { return m_root != nullptr && m_root->ActiveSelf(); }

engine::ui::Text* DesktopPanel::TextAt(std::string_view path) {
  engine::GameObject* object = Root().FindChild(path);
  auto* text = object != nullptr ? object->GetComponent<engine::ui::Text>() : nullptr;
  // A missing object and an object without the component give the same warning and null, so
  // callers must test the result.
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
