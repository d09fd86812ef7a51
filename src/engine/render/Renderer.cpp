/*
 * Keeps the lists of enabled renderer components and cameras, and turns them into backend draw
 * calls each frame. Render adopts whatever was enabled earlier, then DrawFrame fits the cameras,
 * draws the world through the main camera and puts overlays on top. Both passes fill the same
 * m_list, sort it and send it through SubmitList, so one must be submitted before the next resets
 * it. Sphere and text textures are made when first needed and cached, spheres by size and text in
 * its TextMesh.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Must stay ascending, since SphereFor takes the first that is large enough, and must match the
// length of m_spheres.
constexpr std::array<int, 5> kSphereDiameters{24, 48, 96, 192, 384};
constexpr int kSoftDotSize = 64;
const glm::vec4 kBarColour(0.0F, 0.0F, 0.0F, 1.0F);

}  // namespace

Renderer::Renderer(Log& log, std::unique_ptr<RenderBackend> backend)
    : Renderer(log, std::move(backend), Options{}) {}

Renderer::Renderer(Log& log, std::unique_ptr<RenderBackend> backend, const Options& options)
    : m_log(log), m_backend(std::move(backend)), m_options(options) {
  assert(m_backend);
  for (std::size_t i = 0; i < kSphereDiameters.size(); ++i) m_spheres[i].diameter = kSphereDiameters[i];
  // Made at once, unlike the spheres, because SoftDot is const and just returns the handle.
  m_softDot = m_backend->CreateTexture(MakeSoftDot(kSoftDotSize), TextureFilter::Linear);
}

Renderer::~Renderer() {
  // Components outlive nothing here: the scene destroys its objects before its services. A
  // renderer dropped early (replaced by another) leaves its components unlisted and its text
  // caches empty rather than dangling.
  for (RendererComponent* component : m_renderers) component->m_renderer = nullptr;
  for (TextMesh* mesh : m_texts) mesh->m_cache = {};
}

void Renderer::Adopt(Scene& scene) {
  m_adopted = true;
  for (RendererComponent* component : scene.FindObjectsOfType<RendererComponent>()) {
    // Components already listed, here or with another Renderer, are left alone.
    if (component->IsActiveAndEnabled() && component->m_renderer == nullptr) Register(*component);
  }
  for (Camera* camera : scene.FindObjectsOfType<Camera>()) {
    if (camera->IsActiveAndEnabled()) RegisterCamera(*camera);
  }
}

void Renderer::Register(RendererComponent& component) {
  if (component.m_renderer == this) return;
  component.m_renderer = this;
  component.m_index = m_renderers.size();
  // Numbers rise and are not reused, so they keep the order of registration even after Unregister
  // shuffles m_renderers.
  component.m_registration = m_nextRegistration++;
  m_renderers.push_back(&component);
}

// Removes in constant time by moving the last component into the gap: taking out index 1 of 4 puts
// the one from index 3 there, and its m_index must follow or its own removal would hit the wrong
// entry. Removing the last one works the same way, as it replaces itself before the pop.
void Renderer::Unregister(RendererComponent& component) {
  if (component.m_renderer != this) return;
  const std::size_t index = component.m_index;
  assert(index < m_renderers.size() && m_renderers[index] == &component);
  m_renderers[index] = m_renderers.back();
  m_renderers[index]->m_index = index;
  m_renderers.pop_back();
  component.m_renderer = nullptr;
}

void Renderer::RegisterCamera(Camera& camera) {
  // The search prevents duplicates when Adopt meets a camera that has already listed itself.
  if (std::find(m_cameras.begin(), m_cameras.end(), &camera) == m_cameras.end()) m_cameras.push_back(&camera);
}

// Keeps the order of the rest, which MainCamera relies on for its fallback to the first camera.
void Renderer::UnregisterCamera(Camera& camera) { std::erase(m_cameras, &camera); }

Camera* Renderer::MainCamera() const {
  for (Camera* camera : m_cameras) {
    if (camera->GetGameObject().CompareTag("MainCamera")) return camera;
  }
  return m_cameras.empty() ? nullptr : m_cameras.front();
}

TextureHandle Renderer::CreateTexture(const Image& image, TextureFilter filter) {
  if (image.Empty()) {
    m_log.Warn("Empty image: no texture made");
    return {};
  }
  return m_backend->CreateTexture(image, filter);
}

void Renderer::DestroyTexture(TextureHandle texture) {
  if (texture.Valid()) m_backend->DestroyTexture(texture);
}

glm::ivec2 Renderer::TextureSize(TextureHandle texture) const { return m_backend->TextureSize(texture); }

// For 100 pixels this picks 192, scaling down rather than up; for 500 it settles for 384. The
// reference points into m_spheres and stays valid as long as the Renderer.
const Renderer::SphereLevel& Renderer::SphereFor(float diameterPixels) {
  auto level = std::find_if(m_spheres.begin(), m_spheres.end(), [diameterPixels](const SphereLevel& l) {
    return static_cast<float>(l.diameter) >= diameterPixels;
  });
  if (level == m_spheres.end()) level = m_spheres.end() - 1;
  // Made on demand: a headless run never pays for them, and most scenes use one or two sizes.
  if (!level->texture.Valid()) {
    level->texture = m_backend->CreateTexture(MakeSphereAtlas(level->diameter), TextureFilter::Linear);
  }
  return *level;
}

TextRaster Renderer::TextOf(TextMesh& mesh) {
  TextMesh::RasterCache& cache = mesh.m_cache;
  if (cache.owner == this && cache.version == mesh.m_version) return cache.raster;
  if (cache.owner != this) {
    // The previous owner must release first: the handle belongs to its backend, and the release
    // empties the cache, so the DestroyTexture below finds nothing to destroy.
    if (cache.owner != nullptr) cache.owner->ReleaseText(mesh);
    m_texts.push_back(&mesh);
  }
  DestroyTexture(cache.raster.texture);
  cache.raster = {};
  cache.owner = this;
  // Recorded before rasterising, so empty text or a failed raster is also cached and not tried
  // again until the version changes.
  cache.version = mesh.m_version;
  if (mesh.Text().empty()) return cache.raster;
  cache.raster = m_backend->RasterizeText(TextRasterRequest{mesh.Text(), mesh.Font(), mesh.RasterPixelSize(),
                                                            mesh.OutlineWidth(), mesh.Alignment()});
  ++m_textRasterizations;
  return cache.raster;
}

void Renderer::ReleaseText(TextMesh& mesh) {
  if (mesh.m_cache.owner != this) return;
  DestroyTexture(mesh.m_cache.raster.texture);
  mesh.m_cache = {};
  std::erase(m_texts, &mesh);
}

Camera::PixelRect Renderer::FittedRect(glm::ivec2 output, glm::vec2 referenceSize) {
  // At least one pixel, so that an output of zero height does not divide by zero.
  const float w = static_cast<float>(std::max(output.x, 1));
  const float h = static_cast<float>(std::max(output.y, 1));
  const float aspect = referenceSize.y > 0.0F ? referenceSize.x / referenceSize.y : 1.0F;
  Camera::PixelRect rect;
  // An output wider than the reference gets bars left and right, otherwise above and below. With
  // 540 x 960, an output of 1920 x 1080 gives a width of 608 at x 656, and 1080 x 2400 gives a
  // height of 1920 at y 240.
  if (w / h > aspect) {
    rect.height = h;
    rect.width = std::round(h * aspect);
    rect.x = std::floor((w - rect.width) * 0.5F);
    rect.y = 0.0F;
  } else {
    rect.width = w;
    rect.height = std::round(w / aspect);
    rect.x = 0.0F;
    rect.y = std::floor((h - rect.height) * 0.5F);
  }
  return rect;
}

void Renderer::FitCameras() {
  const glm::ivec2 output = m_backend->OutputSize();
  const glm::vec2 screen(output);
  for (Camera* camera : m_cameras) {
    camera->SetScreenSize(screen);
    if (m_options.fitCameras) camera->SetPixelRect(FittedRect(output, m_options.referenceSize));
  }
}

bool Renderer::DrawFrame() {
  FitCameras();
  // Reset here because both passes add to these counts.
  m_lastFrame = {};
  const glm::ivec2 output = m_backend->OutputSize();
  Camera* camera = MainCamera();
  if (camera == nullptr) {
    m_backend->Clear(kBarColour);
    if (!m_warnedNoCamera) m_log.Warn("No camera in the scene: only overlays are drawn");
    // Warns once per spell without a camera; finding one arms the warning again.
    m_warnedNoCamera = true;
  } else {
    m_warnedNoCamera = false;
    DrawWorld(*camera, output);
  }
  DrawOverlays(output);
  return camera != nullptr;
}

void Renderer::DrawWorld(const Camera& camera, glm::ivec2 output) {
  const Camera::PixelRect& rect = camera.GetPixelRect();
  DrawView view;
  // Camera rectangles count y up from the bottom and boxes count down from the top: in an output
  // 1000 high, y 100 with height 600 becomes a top edge at 300.
  view.box = PixelBox{static_cast<int>(std::lround(rect.x)),
                      static_cast<int>(std::lround(static_cast<float>(output.y) - rect.y - rect.height)),
                      static_cast<int>(std::lround(rect.width)), static_cast<int>(std::lround(rect.height))};
  const glm::vec2 ppu = 1.0F / camera.UnitsPerPixel2();
  const glm::vec3 eye = camera.GetTransform().Position();
  view.pixelsPerUnit = ppu.y;
  view.scale = glm::vec2(ppu.x, -ppu.y);
  const glm::vec2 centre(rect.x + rect.width * 0.5F,
                         static_cast<float>(output.y) - (rect.y + rect.height * 0.5F));
  // Chosen so that the eye lands on the centre of the view. At 96 pixels per unit, with the eye at
  // (2, 1) and the centre at (270, 480), the offset is (78, 576): 2 * 96 + 78 = 270 and 1 * -96 +
  // 576 = 480.
  view.offset = centre - glm::vec2(eye.x, eye.y) * view.scale;

  m_list.Reset(view);
  const std::uint32_t mask = camera.CullingMask();
  // Drawing must not enable or disable renderers; the list is stable here.
  for (RendererComponent* component : m_renderers) {
    if (!component->IsActiveAndEnabled() || component->DrawsOverlay()) continue;
    const int layer = component->GetGameObject().Layer();
    // Layers outside 0..31 have no bit in the mask and are drawn regardless; shifting by them
    // would be undefined.
    if (layer >= 0 && layer < 32 && ((mask >> static_cast<unsigned>(layer)) & 1U) == 0U) continue;
    component->Draw(m_list, *this);
    ++m_lastFrame.renderers;
  }
  m_list.Sort();

  // A view over the whole output is one clear; otherwise bars around it, then its background.
  if (view.box.x <= 0 && view.box.y <= 0 && view.box.x + view.box.width >= output.x &&
      view.box.y + view.box.height >= output.y) {
    m_backend->Clear(camera.BackgroundColor());
  } else {
    m_backend->Clear(kBarColour);
    m_backend->FillRect(view.box, camera.BackgroundColor());
  }
  m_backend->SetClip(&view.box);
  SubmitList();
  // Lifted again so that the overlays can reach the bars.
  m_backend->SetClip(nullptr);
}

void Renderer::DrawOverlays(glm::ivec2 output) {
  // Output pixels as they are: one unit a pixel, y up from the bottom edge.
  DrawView view;
  view.box = PixelBox{0, 0, output.x, output.y};
  view.scale = glm::vec2(1.0F, -1.0F);
  // World y 0 maps to the bottom edge and y equal to the output height maps to pixel row 0.
  view.offset = glm::vec2(0.0F, static_cast<float>(output.y));
  m_list.Reset(view);
  for (RendererComponent* component : m_renderers) {
    if (!component->IsActiveAndEnabled() || !component->DrawsOverlay()) continue;
    component->Draw(m_list, *this);
    ++m_lastFrame.renderers;
  }
  m_list.Sort();
  SubmitList();
}

void Renderer::SubmitList() {
  // Neighbours in the drawing order that share a texture go out as one call: the order of
  // their quads stays the same, and per-call costs (large in GL drivers) are paid once.
  const std::span<const DrawList::Item> items = m_list.Items();
  for (std::size_t first = 0; first < items.size();) {
    // Only adjacent items merge: textures A A B A make three calls, since joining the last A to
    // the first two would draw it beneath B.
    std::size_t end = first + 1;
    while (end < items.size() && items[end].texture == items[first].texture) ++end;
    if (end == first + 1) {
      // A run of one goes straight from the list, without a copy into m_batch.
      m_backend->DrawGeometry(items[first].texture, m_list.VerticesOf(items[first]),
                              m_list.IndicesOf(items[first]));
    } else {
      m_batch.clear();
      for (std::size_t i = first; i < end; ++i) {
        const std::span<const Vertex> vertices = m_list.VerticesOf(items[i]);
        m_batch.insert(m_batch.end(), vertices.begin(), vertices.end());
      }
      // Each item's indices count from its own first vertex, so the joined vertices need a fresh
      // set: 12 vertices are 3 quads.
      m_backend->DrawGeometry(items[first].texture, m_batch, m_list.QuadIndices(m_batch.size() / 4U));
    }
    ++m_lastFrame.drawCalls;
    first = end;
  }
  // Added, not assigned, as this runs once for the world and once for the overlays.
  m_lastFrame.culledQuads += m_list.CulledQuads();
}

void Renderer::Render(Scene& scene) {
  if (!m_adopted) Adopt(scene);
  if (!m_backend->BuildsFrames()) {
    // Cameras are fitted even when nothing is drawn, so conversions between screen and world still
    // work; the frame is not counted.
    FitCameras();
    return;
  }
  DrawFrame();
  m_backend->Present();
  ++m_frames;
}

bool Renderer::Screenshot(const std::string& path) {
  if (!m_backend->BuildsFrames()) {
    m_log.Warnf("No screenshot {}: this renderer draws nothing", path);
    return false;
  }
  // Drawn afresh because the back buffer's contents cannot be relied on after a present. This
  // replaces the LastFrame counts but leaves FramesRendered unchanged.
  DrawFrame();
  return m_backend->SaveScreenshot(path, m_log);
}

}  // namespace engine
