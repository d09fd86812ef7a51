#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/TextureTable.h"

namespace engine {

// Draws nothing and touches no video device: the backend of headless runs. It counts what it
// is asked to do, so tests can check what would have been drawn.
class NullRenderBackend : public RenderBackend {
 public:
  struct Options {
    glm::ivec2 outputSize{540, 960};
    // Off in headless game runs: the Renderer then builds no frames at all.
    bool buildFrames = true;
    // Keep a record of every draw of the frame last presented (tests look at it).
    bool recordDraws = false;
  };

  NullRenderBackend() : NullRenderBackend(Options{}) {}
  explicit NullRenderBackend(const Options& options) : m_options(options) {}

  bool BuildsFrames() const override { return m_options.buildFrames; }
  glm::ivec2 OutputSize() const override { return m_options.outputSize; }
  void SetOutputSize(glm::ivec2 size) { m_options.outputSize = size; }

  TextureHandle CreateTexture(const Image& image, TextureFilter filter) override;
  void DestroyTexture(TextureHandle texture) override;
  glm::ivec2 TextureSize(TextureHandle texture) const override;
  // Sizes the text as if every glyph were 0.6 of the pixel size wide.
  TextRaster RasterizeText(const TextRasterRequest& request) override;

  void Clear(const glm::vec4& colour) override;
  void FillRect(const PixelBox& box, const glm::vec4& colour) override;
  void SetClip(const PixelBox* box) override;
  void DrawGeometry(TextureHandle texture, std::span<const Vertex> vertices,
                    std::span<const int> indices) override;
  // Nothing to save: false with a log line.
  bool SaveScreenshot(const std::string& path, Log& log) override;
  void Present() override;

  struct Counters {
    std::uint64_t frames = 0;     // presents
    std::uint64_t drawCalls = 0;  // DrawGeometry calls, all frames
    std::uint64_t triangles = 0;
    std::uint64_t rasterizations = 0;
  };
  const Counters& Totals() const { return m_totals; }

  // One DrawGeometry call, with recordDraws on.
  struct Draw {
    TextureHandle texture;
    std::size_t vertices = 0;
    std::size_t triangles = 0;
    glm::vec2 min{0.0F};  // bounds of the vertices, output pixels
    glm::vec2 max{0.0F};
    glm::u8vec4 firstColour{0};
    glm::u8vec4 lastColour{0};
    struct Quad {
      glm::u8vec4 colour{0};  // of its first corner
      glm::vec2 min{0.0F};    // bounds of its corners, output pixels
      glm::vec2 max{0.0F};
    };
    std::vector<Quad> quads;       // every four vertices, in drawing order
    std::optional<PixelBox> clip;  // the cut in force, if any
  };
  std::span<const Draw> LastFrameDraws() const { return m_lastDraws; }
  // The box the last FillRect before the draws covered, and its colour.
  const PixelBox& LastFill() const { return m_lastFill; }
  const glm::vec4& LastFillColour() const { return m_lastFillColour; }
  // DrawGeometry calls since the last Present (or Clear), and those of the frame last presented.
  std::uint64_t DrawCallsThisFrame() const { return m_frameDraws; }
  std::uint64_t DrawCallsLastFrame() const { return m_lastFrameDraws; }
  std::size_t LiveTextures() const { return m_textures.Count(); }

 private:
  Options m_options;
  TextureTable<glm::ivec2> m_textures;
  Counters m_totals;
  std::uint64_t m_frameDraws = 0;
  std::uint64_t m_lastFrameDraws = 0;
  std::vector<Draw> m_draws;
  std::vector<Draw> m_lastDraws;
  PixelBox m_lastFill;
  glm::vec4 m_lastFillColour{0.0F};
  std::optional<PixelBox> m_clip;
};

}  // namespace engine
