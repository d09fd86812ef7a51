#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/TextStyle.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// A label in its object's rectangle: one or more lines (broken at '\n' only), placed by the
// alignment, in the graphic's colour; with rich text on, "<color=#RRGGBB[AA]>...</color>"
// colours parts of it (see ParseRichText). Text that does not fit overflows the rectangle.
//
// The glyphs are rasterised at the font size times the canvas scale, once, and again only when
// the text, font, font size, outline or canvas scale changes; colours, alpha and position never
// rasterise again.
class Text : public Graphic {
 public:
  static constexpr int kDefaultFontSize = 24;
  static constexpr const char* kDefaultFont = "DejaVuSans-Bold";

  Text() = default;
  explicit Text(std::string_view text) : m_text(text) {}

  const std::string& GetText() const { return m_text; }
  void SetText(std::string_view text);
  // Canvas units; values below 1 are taken as 1.
  int FontSize() const { return m_fontSize; }
  void SetFontSize(int size);
  // A font name among the installed fonts, or a path to a font file.
  const std::string& Font() const { return m_font; }
  void SetFont(std::string_view font);
  // Canvas units of dark outline around the glyphs (0 for none).
  int Outline() const { return m_outline; }
  void SetOutline(int units);
  bool RichText() const { return m_richText; }
  void SetRichText(bool on);
  TextAnchor Alignment() const { return m_alignment; }
  void SetAlignment(TextAnchor alignment) { m_alignment = alignment; }

  // Rasterisations this text has asked for since it was made.
  std::uint64_t Rasterizations() const { return m_rasterizations; }
  // Screen pixels of the text block as last drawn (zero before the first drawing).
  glm::vec2 DrawnSize() const { return m_blockSize; }

  void Populate(UiMesh& mesh, const UiNode& node, Renderer& renderer) override;
  void OnDestroy() override;

 private:
  struct Segment {
    TextureHandle texture;
    glm::vec2 size{0.0F};  // pixels at the rasterised size
    float leading = 0.0F;  // blank pixels before the glyphs (spaces)
    float trailing = 0.0F;
    std::optional<glm::vec4> colour;
  };
  struct Line {
    std::vector<Segment> segments;
    float width = 0.0F;
    float height = 0.0F;
  };

  void Changed() { ++m_version; }
  void Rasterize(Renderer& renderer, int pixelSize, int outlinePixels);
  void Release();

  std::string m_text;
  int m_fontSize = kDefaultFontSize;
  std::string m_font = kDefaultFont;
  int m_outline = 0;
  bool m_richText = true;
  TextAnchor m_alignment = TextAnchor::MiddleCenter;

  std::uint64_t m_version = 1;
  struct CacheKey {
    std::uint64_t version = 0;
    int pixelSize = 0;
    int outline = 0;
    const Renderer* renderer = nullptr;
    friend bool operator==(const CacheKey&, const CacheKey&) = default;
  };
  CacheKey m_cacheKey;
  Renderer* m_owner = nullptr;  // the renderer holding the textures below
  std::vector<Line> m_lines;
  glm::vec2 m_blockSize{0.0F};
  std::uint64_t m_rasterizations = 0;
};

}  // namespace engine::ui
