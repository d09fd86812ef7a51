#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/RenderBackend.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/TextStyle.h"

namespace engine {

// Text standing in the world, in the object's xy plane. The glyphs are rasterised at FontSize()
// pixels and each of those pixels is CharacterSize() / 10 world units, so one line is about
// FontSize() x CharacterSize() / 10 units tall; pick a font size near the size the text takes on
// screen for crisp glyphs. Changing the colour or alpha never rasterises again; changing the
// text, font size, font or outline does, once, at the next frame drawn.
class TextMesh : public RendererComponent {
 public:
  static constexpr int kDefaultFontSize = 32;
  static constexpr const char* kDefaultFont = "DejaVuSans-Bold";

  TextMesh() = default;
  explicit TextMesh(std::string_view text) { SetText(text); }
  ~TextMesh() override;
  TextMesh(const TextMesh&) = delete;
  TextMesh& operator=(const TextMesh&) = delete;

  const std::string& Text() const { return m_text; }
  void SetText(std::string_view text);
  float CharacterSize() const { return m_characterSize; }
  void SetCharacterSize(float size) { m_characterSize = size; }
  // 0 means kDefaultFontSize; negative values are taken as 0.
  int FontSize() const { return m_fontSize; }
  void SetFontSize(int size);
  // A font name (looked up among the installed fonts) or a path to a .ttf file.
  const std::string& Font() const { return m_font; }
  void SetFont(std::string_view font);
  // Pixels of dark outline around the glyphs, at the rasterised size: keeps light text
  // readable on light colours.
  int OutlineWidth() const { return m_outline; }
  void SetOutlineWidth(int pixels);

  const glm::vec4& Color() const { return m_colour; }
  void SetColor(const glm::vec4& colour) { m_colour = colour; }
  float Alpha() const { return m_colour.a; }
  void SetAlpha(float alpha) { m_colour.a = alpha; }
  TextAnchor Anchor() const { return m_anchor; }
  void SetAnchor(TextAnchor anchor) { m_anchor = anchor; }
  TextAlignment Alignment() const { return m_alignment; }
  void SetAlignment(TextAlignment alignment);

  int RasterPixelSize() const { return m_fontSize > 0 ? m_fontSize : kDefaultFontSize; }
  // The text's box in world units at a scale of 1 as last rasterised (zero before the first
  // frame drawn).
  glm::vec2 WorldSize() const;

  void Draw(DrawList& list, Renderer& renderer) override;
  void OnDestroy() override;

 private:
  friend class Renderer;

  struct RasterCache {
    Renderer* owner = nullptr;
    std::uint64_t version = 0;
    TextRaster raster;
  };

  void Changed() { ++m_version; }

  std::string m_text;
  float m_characterSize = 1.0F;
  int m_fontSize = 0;
  std::string m_font = kDefaultFont;
  int m_outline = 0;
  glm::vec4 m_colour{1.0F};
  TextAnchor m_anchor = TextAnchor::MiddleCenter;
  TextAlignment m_alignment = TextAlignment::Center;
  std::uint64_t m_version = 1;  // the cache starts at 0: the first frame rasterises
  RasterCache m_cache;
};

}  // namespace engine
