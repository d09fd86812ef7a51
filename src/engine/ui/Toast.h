#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class Scene;
}

namespace engine::ui {

class CanvasGroup;
class Text;

// A short message in a dark pill near the bottom of the screen, over every screen, that goes
// away by itself: the phone's toast. One text at a time; a new Show replaces the text on screen
// and starts its time again. It runs on real time, so it shows and goes while the game is paused,
// and it never takes a touch.
//
//   Toast& toast = Toast::Create(scene);   // once, by the scene builder
//   toast.Show("Press again to quit");     // 2 s, the phone's short toast
class Toast : public Component {
 public:
  static constexpr float kShortSeconds = 2.0F;
  static constexpr float kLongSeconds = 3.5F;
  static constexpr float kFadeSeconds = 0.15F;
  // Above every screen and dialog.
  static constexpr int kSortOrder = 900;
  static constexpr const char* kObjectName = "Toast";
  // The pill's size for one line; each further line ("\n") adds kLineHeight and widens it.
  static constexpr float kWidth = 440.0F;
  static constexpr float kWideWidth = 500.0F;
  static constexpr float kHeight = 64.0F;
  static constexpr float kLineHeight = 28.0F;

  // Builds the toast's canvas, pill and text as a new root object named "Toast".
  static Toast& Create(Scene& scene);

  // Shows `text` for `seconds` of real time (at least one frame).
  void Show(std::string_view text, float seconds = kShortSeconds);
  // Takes it off the screen at once.
  void Hide();
  bool IsShowing() const { return m_text.has_value(); }
  // The text on screen, or none.
  const std::optional<std::string>& CurrentText() const { return m_text; }

  void Awake() override;
  void Update() override;

 private:
  void Apply();

  std::optional<std::string> m_text;
  float m_remaining = 0.0F;
  float m_shown = 0.0F;
  CanvasGroup* m_group = nullptr;
  Text* m_label = nullptr;
  GameObject* m_panel = nullptr;
};

}  // namespace engine::ui
