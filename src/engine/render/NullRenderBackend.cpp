/*
 * Stands in for a video device by keeping sizes and counts where a real backend would keep pixels.
 * Textures are table entries holding only their dimensions, and text is measured by a simple
 * formula. Draw calls gather in a current-frame list that Present moves to the last-frame one, so
 * a finished frame can be inspected while the next is being built. Totals run on across frames.
 */
#include "engine/render/NullRenderBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/render/Image.h"

namespace engine {

TextureHandle NullRenderBackend::CreateTexture(const Image& image, TextureFilter /*filter*/) {
  return m_textures.Add({image.Width(), image.Height()});
}

void NullRenderBackend::DestroyTexture(TextureHandle texture) {
  glm::ivec2 gone{0};
  m_textures.Remove(texture, gone);
}

glm::ivec2 NullRenderBackend::TextureSize(TextureHandle texture) const {
  const glm::ivec2* size = m_textures.Find(texture);
  return size == nullptr ? glm::ivec2(0) : *size;
}

TextRaster NullRenderBackend::RasterizeText(const TextRasterRequest& request) {
  if (request.text.empty() || request.pixelSize <= 0) return {};
  ++m_totals.rasterizations;
  // Text without a line break still has one line, and a trailing break counts as starting another.
  int lines = 1;
  std::size_t longest = 0;
  std::size_t current = 0;
  for (const char c : request.text) {
    if (c == '\n') {
      ++lines;
      current = 0;
      continue;
    }
    // Count code points, not the continuation bytes of UTF-8.
    if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) longest = std::max(longest, ++current);
  }
  // For two lines of at most 2 characters at pixel size 12, the width is ceil(7.2 * 2) = 15 and
  // the height ceil(1.17 * 24) = 29. An outline of 1 adds a pixel on each side: 17 x 31.
  const float glyph = 0.6F * static_cast<float>(request.pixelSize);
  const glm::ivec2 size{
      static_cast<int>(std::ceil(glyph * static_cast<float>(longest))) + 2 * request.outline,
      static_cast<int>(std::ceil(1.17F * static_cast<float>(request.pixelSize * lines))) +
          2 * request.outline};
  return {m_textures.Add(size), size};
}

void NullRenderBackend::Clear(const glm::vec4& /*colour*/) {
  // Starts the frame over: draws not yet presented are forgotten here, though the totals still
  // include them.
  m_frameDraws = 0;
  m_draws.clear();
}

void NullRenderBackend::FillRect(const PixelBox& box, const glm::vec4& colour) {
  m_lastFill = box;
  m_lastFillColour = colour;
}

void NullRenderBackend::SetClip(const PixelBox* box) {
  // Keeps a copy, so the caller's box need not outlive the call. Null lifts the clip; neither
  // Clear nor Present does.
  m_clip = box != nullptr ? std::optional<PixelBox>(*box) : std::nullopt;
}

void NullRenderBackend::DrawGeometry(TextureHandle texture, std::span<const Vertex> vertices,
                                     std::span<const int> indices) {
  ++m_frameDraws;
  ++m_totals.drawCalls;
  m_totals.triangles += indices.size() / 3;
  // The counters above are updated before this exit, so they hold with recording off. The empty
  // check protects front() and back() below.
  if (!m_options.recordDraws || vertices.empty()) return;
  // Both bounds start at the first vertex rather than at zero, which would wrongly stretch the box
  // to the origin.
  Draw draw{texture,
            vertices.size(),
            indices.size() / 3,
            vertices.front().position,
            vertices.front().position,
            {vertices.front().r, vertices.front().g, vertices.front().b, vertices.front().a},
            {vertices.back().r, vertices.back().g, vertices.back().b, vertices.back().a}};
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vertex& v = vertices[i];
    draw.min = glm::min(draw.min, v.position);
    draw.max = glm::max(draw.max, v.position);
    // Treats each run of four vertices as a quad. Index 0 opens the first one, so back() in the
    // other branch has an element to widen.
    if (i % 4U == 0U) {
      draw.quads.push_back({{v.r, v.g, v.b, v.a}, v.position, v.position});
    } else {
      draw.quads.back().min = glm::min(draw.quads.back().min, v.position);
      draw.quads.back().max = glm::max(draw.quads.back().max, v.position);
    }
  }
  draw.clip = m_clip;
  m_draws.push_back(std::move(draw));
}

bool NullRenderBackend::SaveScreenshot(const std::string& path, Log& log) {
  log.Warnf("No screenshot {}: nothing is drawn without a window", path);
  return false;
}

void NullRenderBackend::Present() {
  ++m_totals.frames;
  m_lastFrameDraws = m_frameDraws;
  m_frameDraws = 0;
  // Swapping reuses the older list's storage for the next frame. The clear after it destroys the
  // older records, so a span taken earlier from LastFrameDraws must not be used past this point.
  m_lastDraws.swap(m_draws);
  m_draws.clear();
}

}  // namespace engine
