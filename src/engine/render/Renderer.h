#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class Image;
class Log;
class RendererComponent;
class TextMesh;

// The scene's drawing service. Render() draws every enabled renderer component on an active
// object that the main camera sees, in depth order, cut to the camera's view; then the
// overlays (RendererComponent::DrawsOverlay) over the whole output; then presents. Renderers and cameras list
// themselves as they are enabled; those enabled before the Renderer was added are picked up at
// its first frame.
//
// Textures live here and stay until DestroyTexture or the Renderer's end. Text is rasterised
// once per TextMesh and again only when its text, font size, font, outline or alignment
// changes. A frame of a scene that does not change allocates nothing.
//
// Making one for a scene, windowed (the Window added to the scene first, so that it outlives
// the Renderer, which draws through the window's SDL renderer):
//   scene.AddService(std::make_unique<Renderer>(log, std::make_unique<SdlRenderBackend>(window, log)));
// Headless, building no frames at all (cameras are still fitted, so touches map to the world):
//   NullRenderBackend::Options options;
//   options.buildFrames = false;
//   scene.AddService(std::make_unique<Renderer>(log, std::make_unique<NullRenderBackend>(options)));
// With NullRenderBackend's default options every frame is built and counted but not drawn:
// what tests use.
class Renderer : public SceneSystem {
 public:
  struct Options {
    // The portrait view kept when the window changes shape: the cameras' pixel rectangles are
    // the largest rectangle of this aspect centred in the output (bars on the other sides).
    glm::vec2 referenceSize{540.0F, 960.0F};
    // Off when the game sets the cameras' pixel rectangles itself.
    bool fitCameras = true;
  };

  Renderer(Log& log, std::unique_ptr<RenderBackend> backend);
  Renderer(Log& log, std::unique_ptr<RenderBackend> backend, const Options& options);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void Render(Scene& scene) override;

  // Draws the scene as it stands into the back buffer and saves that as a PNG, without
  // presenting. False, with a log line, on failure (and always with the null backend).
  bool Screenshot(const std::string& path);

  TextureHandle CreateTexture(const Image& image, TextureFilter filter = TextureFilter::Linear);
  void DestroyTexture(TextureHandle texture);
  glm::ivec2 TextureSize(TextureHandle texture) const;

  // The enabled camera tagged "MainCamera", else the first enabled camera; null if none.
  Camera* MainCamera() const;
  void SetFitCameras(bool on) { m_options.fitCameras = on; }
  glm::vec2 ReferenceSize() const { return m_options.referenceSize; }
  // The pixel rectangle (y up) a camera gets in an output of this size when cameras are fitted.
  static Camera::PixelRect FittedRect(glm::ivec2 output, glm::vec2 referenceSize);

  struct FrameStats {
    std::size_t renderers = 0;  // renderer components asked to draw
    // Backend calls: neighbours in the drawing order that share a texture are drawn together.
    std::size_t drawCalls = 0;
    std::size_t culledQuads = 0;
  };
  const FrameStats& LastFrame() const { return m_lastFrame; }
  std::uint64_t FramesRendered() const { return m_frames; }
  // Text rasterisations since the Renderer was made: stays put while no text changes.
  std::uint64_t TextRasterizations() const { return m_textRasterizations; }
  std::size_t RendererCount() const { return m_renderers.size(); }

  RenderBackend& Backend() { return *m_backend; }
  Log& GetLog() const { return m_log; }

  // Textures every backend has: a shaded sphere at a few sizes and a soft dot for particles.
  struct SphereLevel {
    TextureHandle texture;  // left half: diffuse shading to tint; right half: white highlight
    int diameter = 0;       // pixels of one disc
  };
  // The smallest level at least `diameterPixels` across (the largest if none is). Each level's
  // texture is made the first time it is asked for.
  const SphereLevel& SphereFor(float diameterPixels);
  TextureHandle SoftDot() const { return m_softDot; }

  // The text texture of a TextMesh, rasterised now if its text changed since the last time.
  TextRaster TextOf(TextMesh& mesh);
  // Drops the text texture of a TextMesh that goes away.
  void ReleaseText(TextMesh& mesh);

  // Called by renderer components and cameras as they are enabled and disabled.
  void Register(RendererComponent& component);
  void Unregister(RendererComponent& component);
  void RegisterCamera(Camera& camera);
  void UnregisterCamera(Camera& camera);

 private:
  // Draws into the back buffer; false when there is no camera (the output is cleared and only
  // the overlays are drawn).
  bool DrawFrame();
  void DrawWorld(const Camera& camera, glm::ivec2 output);
  void DrawOverlays(glm::ivec2 output);
  // Sends the sorted list to the backend.
  void SubmitList();
  void FitCameras();
  void Adopt(Scene& scene);

  Log& m_log;
  std::unique_ptr<RenderBackend> m_backend;
  Options m_options;
  std::vector<RendererComponent*> m_renderers;
  std::vector<Camera*> m_cameras;
  std::vector<TextMesh*> m_texts;  // whose text textures are ours
  bool m_adopted = false;
  std::uint64_t m_nextRegistration = 1;
  DrawList m_list;
  std::vector<Vertex> m_batch;  // items merged into one draw call; keeps its capacity
  std::array<SphereLevel, 5> m_spheres{};
  TextureHandle m_softDot;
  FrameStats m_lastFrame;
  std::uint64_t m_frames = 0;
  std::uint64_t m_textRasterizations = 0;
  bool m_warnedNoCamera = false;
};

}  // namespace engine
