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
  // The frame every such panel shares: a dark backdrop that keeps touches off what lies beneath,
  // the game's window panel moving in and out, its header bar with the title.
  struct Frame {
    std::string_view name;        // the root object's
    int sortOrder = 0;            // the canvas's, against the game's screens
    std::string_view backdrop;    // #RRGGBBAA
    std::string_view windowSize;  // "W H"
    std::string_view title;       // the header's text, empty when set later
  };
  // A layout of `frame` with `body` (objects of the window, as layout XML) inside the window.
  static std::string Layout(const Frame& frame, std::string_view body);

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
