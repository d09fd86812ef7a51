#pragma once

#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace platform {

// A dialog or screen with which a desktop stands in for one of the phone's own (the rate prompt,
// the game service's boards), drawn with the game's UI over every screen. Built from its layout
// (see engine::ui::LoadLayout) on first use, then shown and hidden. Its objects belong to the
// scene: the panel only points at them, and must not be used once the scene's objects are gone.
class DesktopPanel {
 public:
  DesktopPanel(engine::Scene& scene, std::string layoutText, std::string sourceName);
  DesktopPanel(const DesktopPanel&) = delete;
  DesktopPanel& operator=(const DesktopPanel&) = delete;

  // The panel's root object, built on first call.
  engine::GameObject& Root();
  // Activates it, lets it take touches and plays its move-in.
  void Show();
  // Takes it off the screen at once.
  void Hide();
  bool IsOpen() const;

  // Objects of the layout by path below the root; null (logged) when missing.
  engine::ui::Text* TextAt(std::string_view path);
  engine::ui::Button* ButtonAt(std::string_view path);

 private:
  engine::Scene& m_scene;
  std::string m_layoutText;
  std::string m_sourceName;
  engine::GameObject* m_root = nullptr;
};

}  // namespace platform
