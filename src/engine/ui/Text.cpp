/*
 * Draws a label by turning its string into textures, one for each stretch of glyphs of a single
 * colour on a line, and adding a quad for each. The setters only raise a version number. Populate
 * compares that number, the pixel sizes and the renderer with its cache key and calls Rasterize
 * when they differ. Rasterize builds the lines and measures them in pixels, and Populate then
 * places them in the node's rectangle. The textures belong to the renderer kept in m_owner, so
 * Release returns them there before new ones are made.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiMesh.h"

namespace engine::ui {
namespace {

// Spaces at the ends of a run are laid out here rather than trusted to the rasteriser, which
// may trim them. Near the advance of a space in the usual sans fonts.
constexpr float kSpaceWidth = 0.33F;
constexpr float kLineHeight = 1.17F;

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void Text::SetText(std::string_view text) {
  if (text == m_text) return;
  m_text = text;
  Changed();
}

void Text::SetFontSize(int size) {
  size = std::max(size, 1);
  if (size == m_fontSize) return;
  m_fontSize = size;
  Changed();
}

void Text::SetFont(std::string_view font) {
  if (font == m_font) return;
  m_font = font;
  Changed();
}

void Text::SetOutline(int units) {
  units = std::max(units, 0);
  if (units == m_outline) return;
  m_outline = units;
  Changed();
}

void Text::SetRichText(bool on) {
  if (on == m_richText) return;
  m_richText = on;
  Changed();
}

void Text::Release() {
  if (m_owner != nullptr) {
    for (const Line& line : m_lines) {
      for (const Segment& segment : line.segments) m_owner->DestroyTexture(segment.texture);
    }
  }
  m_lines.clear();
  m_owner = nullptr;
}

void Text::OnDestroy() { Release(); }

void Text::Rasterize(Renderer& renderer, int pixelSize, int outlinePixels) {
  Release();
  m_owner = &renderer;
  std::vector<TextRun> runs =
      m_richText ? ParseRichText(m_text) : std::vector<TextRun>{TextRun{m_text, std::nullopt}};
  const float space = kSpaceWidth * static_cast<float>(pixelSize);
  const float nominalHeight =
      std::ceil(kLineHeight * static_cast<float>(pixelSize)) + 2.0F * static_cast<float>(outlinePixels);
  // The first line exists before any run is read, so back() is valid and even an empty text
  // measures one nominal line high.
  m_lines.emplace_back();
  for (const TextRun& run : runs) {
    std::string_view rest = run.text;
    // Only a newline opens a line, so a run carries on the line of the run before it. "a\nb" gives
    // "a", a new line, then "b"; a newline at the very end leaves an empty last line.
    while (true) {
      const std::size_t newline = rest.find('\n');
      std::string_view piece = rest.substr(0, newline);
      if (!piece.empty()) {
        Segment segment;
        segment.colour = run.colour;
        // A piece of spaces alone is used up by this loop, so its width counts once, as leading,
        // and it gets no texture. At 24 pixels "  Hi " has 15.84 leading and 7.92 trailing.
        while (!piece.empty() && IsSpace(piece.front())) {
          segment.leading += space;
          piece.remove_prefix(1);
        }
        while (!piece.empty() && IsSpace(piece.back())) {
          segment.trailing += space;
          piece.remove_suffix(1);
        }
        if (!piece.empty()) {
          const TextRaster raster = renderer.Backend().RasterizeText(
              TextRasterRequest{piece, m_font, pixelSize, outlinePixels, TextAlignment::Left});
          ++m_rasterizations;
          segment.texture = raster.texture;
          segment.size = glm::vec2(raster.size);
        }
        m_lines.back().segments.push_back(segment);
      }
      if (newline == std::string_view::npos) break;
      rest.remove_prefix(newline + 1);
      m_lines.emplace_back();
    }
  }
  m_blockSize = glm::vec2(0.0F);
  for (Line& line : m_lines) {
    line.width = 0.0F;
    line.height = 0.0F;
    for (const Segment& segment : line.segments) {
      line.width += segment.leading + segment.size.x + segment.trailing;
      line.height = std::max(line.height, segment.size.y);
    }
    // A line without glyphs would have no height and blank lines would collapse. At 24 pixels
    // without outline it gets 28.08 rounded up, 29.
    if (line.height <= 0.0F) line.height = nominalHeight;
    m_blockSize.x = std::max(m_blockSize.x, line.width);
    m_blockSize.y += line.height;
  }
}

void Text::Populate(UiMesh& mesh, const UiNode& node, Renderer& renderer) {
  const int pixelSize =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(m_fontSize) * node.canvasScale)));
  const int outlinePixels = static_cast<int>(std::lround(static_cast<float>(m_outline) * node.canvasScale));
  // The version starts at 1 and an unused key holds 0, so the first call finds a difference and
  // rasterises.
  const CacheKey key{m_version, pixelSize, outlinePixels, &renderer};
  if (!(key == m_cacheKey)) {
    Rasterize(renderer, pixelSize, outlinePixels);
    m_cacheKey = key;
  }
  // Tested after the cache step, so that a text set to empty still gives up its old textures.
  if (m_text.empty()) return;

  // The node's scale beyond the canvas's (its own scale, a scale animation) stretches the quads.
  const glm::vec2 stretch = glm::abs(node.frame.mapping.scale) / std::max(node.canvasScale, 1e-6F);
  const UiRect& r = node.screenRect;
  const int anchor = static_cast<int>(m_alignment);
  // The anchor counts along the rows, three to a row: 5 is column 2, row 1, which is right and
  // middle.
  const int column = anchor % 3;  // left, centre, right
  const int row = anchor / 3;     // upper, middle, lower
  const float blockHeight = m_blockSize.y * stretch.y;
  // Screen y grows upwards, so this is the upper edge of the block and each line is then taken off
  // it.
  float top = row == 0 ? r.max.y : row == 1 ? r.Center().y + blockHeight * 0.5F : r.min.y + blockHeight;
  // Unstretched glyphs are put on whole pixels to stay sharp. The running top keeps its fraction,
  // so rounding errors do not add up from line to line.
  const bool snap = stretch == glm::vec2(1.0F);
  for (const Line& line : m_lines) {
    const float width = line.width * stretch.x;
    float x = column == 0 ? r.min.x : column == 1 ? r.Center().x - width * 0.5F : r.max.x - width;
    const float lineTop = snap ? std::round(top) : top;
    if (snap) x = std::round(x);
    for (const Segment& segment : line.segments) {
      x += segment.leading * stretch.x;
      if (segment.texture.Valid()) {
        const glm::vec2 size = segment.size * stretch;
        const UiRect quad{glm::vec2(x, lineTop - size.y), glm::vec2(x + size.x, lineTop)};
        mesh.AddQuad(segment.texture, quad, glm::vec2(0.0F), glm::vec2(1.0F),
                     DrawColour(segment.colour.value_or(Color()), node), node);
      }
      x += (segment.size.x + segment.trailing) * stretch.x;
    }
    top -= line.height * stretch.y;
  }
}

}  // namespace engine::ui
