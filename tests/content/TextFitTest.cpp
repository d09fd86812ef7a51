#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "content/ScriptDriver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "support/GameSceneFixture.h"

namespace {

constexpr const char* kFontDirectory = "/usr/share/fonts/truetype/dejavu";
// A glyph's side bearing may cross the edge by a pixel or two without being seen.
constexpr float kSlack = 3.0F;

std::string PathOf(const engine::GameObject& object) {
  std::string path = object.Name();
  for (const engine::GameObject* up = object.Parent(); up != nullptr; up = up->Parent()) {
    path.insert(0, "/").insert(0, up->Name());
  }
  return path;
}

// The object's rectangle at rest (no show or hide animation), in its parent's units.
engine::ui::UiRect RestingRect(const engine::GameObject& object) {
  const engine::ui::RectTransform* rect = engine::ui::RectTransform::Of(object);
  if (rect != nullptr) {
    if (const auto* canvas = object.GetComponent<engine::ui::Canvas>();
        canvas != nullptr && canvas->IsRootCanvas()) {
      return canvas->RootFrame().rect;
    }
  }
  const engine::GameObject* parent = object.Parent();
  const engine::ui::UiRect outer =
      parent == nullptr ? engine::ui::UiRect{{0.0F, 0.0F}, {540.0F, 960.0F}} : RestingRect(*parent);
  return rect == nullptr ? outer : rect->RectIn(outer, false);
}

std::vector<std::string> Lines(std::string_view text) {
  std::string plain;
  for (const engine::ui::TextRun& run : engine::ui::ParseRichText(text)) plain += run.text;
  std::vector<std::string> lines(1);
  for (const char c : plain) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Every text of the game's screens, measured in its font as the window draws it, must fit the
// width of its rectangle: a longer one spills over its button or window.
class TextFitTest : public testing_support::GameSceneFixture {
 protected:
  void SetUp() override {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) GTEST_SKIP() << "SDL_ttf cannot start: " << TTF_GetError();
  }
  void TearDown() override {
    for (auto& [key, font] : fonts) TTF_CloseFont(font);
    fonts.clear();
  }

  TTF_Font* FontFor(const std::string& name, int size) {
    const auto key = std::make_pair(name, size);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    const std::string path =
        name.find('/') != std::string::npos ? name : std::string(kFontDirectory) + "/" + name + ".ttf";
    TTF_Font* font = std::filesystem::exists(path) ? TTF_OpenFont(path.c_str(), size) : nullptr;
    fonts[key] = font;
    return font;
  }

  // "path: text (width > rect)" for every text on the scene's screens wider than its rectangle.
  std::vector<std::string> Overflowing() {
    std::vector<std::string> found;
    for (const engine::ui::Text* text : scene->FindObjectsOfType<engine::ui::Text>(true)) {
      if (text->GetText().empty()) continue;
      const float width = RestingRect(text->GetGameObject()).Size().x;
      if (width <= 0.0F) continue;
      TTF_Font* font = FontFor(text->Font(), text->FontSize());
      if (font == nullptr) {
        ++unmeasured;
        continue;
      }
      for (const std::string& line : Lines(text->GetText())) {
        int w = 0;
        int h = 0;
        if (line.empty() || TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) continue;
        if (static_cast<float>(w) > width + kSlack) {
          found.push_back(PathOf(text->GetGameObject()) + ": \"" + line + "\" " + std::to_string(w) + " > " +
                          std::to_string(static_cast<int>(width)));
        }
      }
    }
    return found;
  }

  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  int unmeasured = 0;
};

TEST_F(TextFitTest, EveryScreensTextFitsItsRectangle) {
  // The texts a screen writes when it shows, with large amounts where the game writes amounts.
  const struct {
    const char* name;
    std::vector<const char*> lines;
  } states[] = {
      {"first start", {"advance 1"}},
      {"the achievements board",
       {"click LeaderBoardButton", "advance 0.5", "click AchievementsTab", "advance 0.2"}},
      {"the boards closed", {"key back", "advance 0.5"}},
      {"the field, rich",
       {"click PlayButton", "advance 1", "grant bank 123456789012345678901234567890123456789",
        "grant gems 999999", "advance 1"}},
      {"the screens of the home screen",
       {"show OptionsCanvas", "advance 1.5", "show GiftCanvas", "advance 4", "show ShopCanvas",
        "advance 1.5"}},
      {"a throw-ball game", {"start throwball", "advance 2"}},
  };
  std::ostringstream out;
  std::ostringstream errors;
  brikora::ScriptDriver driver(*scene, out, errors);
  for (const auto& state : states) {
    for (const char* line : state.lines) ASSERT_EQ(driver.Execute(line), std::nullopt) << line;
    EXPECT_EQ(Overflowing(), std::vector<std::string>{}) << state.name;
  }
  EXPECT_EQ(unmeasured, 0);
}

}  // namespace
