#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/TextureTable.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;  // NOLINT: SDL_ttf's own spelling

namespace engine {

class Log;
class Window;

// Draws through an SDL_Renderer: the window's (accelerated or software), or an offscreen
// software renderer that needs no video device. Text is rendered with SDL2_ttf.
class SdlRenderBackend : public RenderBackend {
 public:
  SdlRenderBackend(Window& window, Log& log);
  // A renderer the caller keeps alive longer than this backend.
  SdlRenderBackend(SDL_Renderer* renderer, Log& log);
  // Draws into a surface of `size` pixels in memory; null, with a log line, on failure.
  static std::unique_ptr<SdlRenderBackend> CreateOffscreen(glm::ivec2 size, Log& log);
  ~SdlRenderBackend() override;
  SdlRenderBackend(const SdlRenderBackend&) = delete;
  SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

  glm::ivec2 OutputSize() const override;
  TextureHandle CreateTexture(const Image& image, TextureFilter filter) override;
  void DestroyTexture(TextureHandle texture) override;
  glm::ivec2 TextureSize(TextureHandle texture) const override;
  TextRaster RasterizeText(const TextRasterRequest& request) override;
  void Clear(const glm::vec4& colour) override;
  void FillRect(const PixelBox& box, const glm::vec4& colour) override;
  void SetClip(const PixelBox* box) override;
  void DrawGeometry(TextureHandle texture, std::span<const Vertex> vertices,
                    std::span<const int> indices) override;
  bool SaveScreenshot(const std::string& path, Log& log) override;
  void Present() override;

  // True when drawing through SDL's software renderer (the fallback, and offscreen).
  bool IsSoftware() const { return m_software; }

  // Searched first for fonts given by name, before the installed fonts.
  void AddFontDirectory(std::string directory) { m_fontDirectories.push_back(std::move(directory)); }
  // The font file a name resolves to, "" when there is none (logged once per name).
  std::string ResolveFont(std::string_view font);

  SDL_Renderer* Sdl() const { return m_renderer; }

 private:
  struct OpenFont {
    std::string path;
    int size = 0;
    int outline = 0;
    TTF_Font* font = nullptr;
  };
  struct ResolvedFont {
    std::string name;
    std::string path;
  };

  TTF_Font* FontFor(const std::string& path, int size, int outline);
  void DrawTriangles(SDL_Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices);
  void DrawSoftwareTextured(SDL_Texture* texture, std::span<const Vertex> vertices,
                            std::span<const int> indices);
  // Fills an upright quad whose colour changes only from top to bottom, as rows of one colour.
  void FillVerticalBlend(std::span<const Vertex> corners);

  Log& m_log;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Surface* m_ownedSurface = nullptr;
  bool m_ownsRenderer = false;
  bool m_ttfReady = false;
  bool m_software = false;  // SDL's software renderer
  TextureTable<SDL_Texture*> m_textures;
  std::vector<OpenFont> m_fonts;
  std::vector<ResolvedFont> m_resolved;
  std::vector<std::string> m_fontDirectories;
  std::string m_textBuffer;
  std::vector<Vertex> m_softwareVertices;  // keeps its capacity
};

}  // namespace engine
