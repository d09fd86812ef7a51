/*
 * Draws the engine's textures, text and triangles through an SDL_Renderer, either a window's or
 * one made over an offscreen surface. Callers hold TextureHandles, which the texture table maps to
 * SDL textures; text goes from font name to file to open font to texture, with the first two
 * results cached. Geometry goes to SDL as triangles, except that a software renderer gets cheaper
 * routes for tinted textures and vertical gradients. Blending is the resting draw mode: code that
 * turns it off must turn it back on before returning.
 */
#include "engine/render/sdl/SdlRenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/app/sdl/Window.h"
#include "engine/log/Log.h"
#include "engine/render/Image.h"

namespace engine {
namespace {

// DrawTriangles hands Vertex arrays to SDL by casting the pointer, so size and field offsets must
// match SDL_Vertex exactly.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord));

constexpr const char* kSystemFontDirectory = "/usr/share/fonts/truetype/dejavu";
constexpr std::array<const char*, 2> kFallbackFonts{"DejaVuSans-Bold", "DejaVuSans"};

Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0F, 1.0F) * 255.0F)); }

void SetDrawColour(SDL_Renderer* renderer, const glm::vec4& c) {
  SDL_SetRenderDrawColor(renderer, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
}

bool IsFile(const std::filesystem::path& path) {
  // The error_code overload answers false for an unreadable path instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The first file named `fileName` below `root`, or "" (unreadable folders are skipped).
std::string FindBelow(const std::filesystem::path& root, const std::string& fileName) {
  std::error_code error;
  if (!std::filesystem::is_directory(root, error)) return {};
  // Iteration errors land in the error code and end the walk, so a folder that vanishes midway
  // gives "not found" rather than an exception.
  for (auto it = std::filesystem::recursive_directory_iterator(
           root, std::filesystem::directory_options::skip_permission_denied, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->path().filename() == fileName && IsFile(it->path())) return it->path().string();
  }
  return {};
}

// Any .ttf file below `root`, in a stable order, or "".
std::string AnyTrueTypeBelow(const std::filesystem::path& root) {
  std::error_code error;
  if (!std::filesystem::is_directory(root, error)) return {};
  std::string best;
  for (auto it = std::filesystem::recursive_directory_iterator(
           root, std::filesystem::directory_options::skip_permission_denied, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // Directory order is unspecified, so the whole tree is walked and the smallest path string
    // wins.
    if (it->path().extension() == ".ttf" && (best.empty() || it->path().string() < best)) {
      best = it->path().string();
    }
  }
  return best;
}

std::vector<std::filesystem::path> InstalledFontRoots() {
  std::vector<std::filesystem::path> roots{"/usr/share/fonts", "/usr/local/share/fonts"};
  // Without a usable HOME only the system-wide roots are searched.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    roots.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
    roots.emplace_back(std::filesystem::path(home) / ".fonts");
  }
  return roots;
}

// Four corners per quad (top-left, top-right, bottom-right, bottom-left) and the shared index
// layout: what the Renderer always sends.
bool IsQuadLayout(std::span<const Vertex> vertices, std::span<const int> indices) {
  static constexpr std::array<int, 6> kFirstQuad{0, 1, 2, 2, 3, 0};
  // Two quads mean 8 vertices and 12 indices. Only the first six indices are compared; the caller
  // must repeat the same pattern, shifted by 4 for each later quad.
  return !vertices.empty() && vertices.size() % 4U == 0U && indices.size() == vertices.size() / 4U * 6U &&
         std::equal(kFirstQuad.begin(), kFirstQuad.end(), indices.begin());
}

// An opaque axis-aligned rectangle, one colour along its top edge and one along its bottom.
bool IsUprightVerticalBlend(std::span<const Vertex> c) {
  const auto sameColour = [](const Vertex& a, const Vertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  // The strict comparisons at the end turn away flipped and empty rectangles, so FillVerticalBlend
  // can divide by the height.
  return c[0].a == 255 && c[3].a == 255 && sameColour(c[0], c[1]) && sameColour(c[3], c[2]) &&
         c[0].position.y == c[1].position.y && c[2].position.y == c[3].position.y &&
         c[0].position.x == c[3].position.x && c[1].position.x == c[2].position.x &&
         c[0].position.x < c[1].position.x && c[0].position.y < c[3].position.y;
}

}  // namespace

SdlRenderBackend::SdlRenderBackend(Window& window, Log& log) : SdlRenderBackend(window.Renderer(), log) {}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, Log& log) : m_log(log), m_renderer(renderer) {
  if (TTF_Init() != 0) {
    m_log.Errorf("Cannot start the font renderer: {}; text is not drawn", TTF_GetError());
  } else {
    // RasterizeText gives up at once without this flag, and the destructor calls TTF_Quit only if
    // it is set.
    m_ttfReady = true;
  }
  if (m_renderer != nullptr) {
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    // A failed query counts as not software, which selects the plain triangle path and smooth
    // scaling.
    m_software = SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateOffscreen(glm::ivec2 size, Log& log) {
  // A zero or negative side becomes 1, so a 0x0 request still yields a 1x1 target.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(size.x, 1), std::max(size.y, 1), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    log.Errorf("Cannot make an offscreen surface: {}", SDL_GetError());
    return nullptr;
  }
  // The software renderer draws into the surface but does not own it, so the surface is freed by
  // hand on failure and must otherwise outlive the renderer.
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (renderer == nullptr) {
    log.Errorf("Cannot make an offscreen renderer: {}", SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  auto backend = std::make_unique<SdlRenderBackend>(renderer, log);
  backend->m_ownedSurface = surface;
  backend->m_ownsRenderer = true;
  return backend;
}

// The order matters: textures go before the renderer, whose destruction would free them and leave
// the table's pointers dangling; fonts close before TTF_Quit; the surface goes after the renderer
// that draws into it.
SdlRenderBackend::~SdlRenderBackend() {
  m_textures.ForEach([](SDL_Texture*& texture) { SDL_DestroyTexture(texture); });
  for (OpenFont& font : m_fonts) TTF_CloseFont(font.font);
  if (m_ttfReady) TTF_Quit();
  if (m_ownsRenderer) SDL_DestroyRenderer(m_renderer);
  if (m_ownedSurface != nullptr) SDL_FreeSurface(m_ownedSurface);
}

glm::ivec2 SdlRenderBackend::OutputSize() const {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0) return {0, 0};
  return {w, h};
}

TextureHandle SdlRenderBackend::CreateTexture(const Image& image, TextureFilter filter) {
  // RGBA32 means the bytes r, g, b, a in memory order on any platform, the same layout
  // SdlImageDecoder produces.
  SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           image.Width(), image.Height());
  if (texture == nullptr) {
    m_log.Errorf("Cannot make a {}x{} texture: {}", image.Width(), image.Height(), SDL_GetError());
    return {};
  }
  // The pixels are copied here, so the image need not outlive the call.
  SDL_UpdateTexture(texture, nullptr, image.Data(), image.Pitch());
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // The software renderer scales smoothly only through temporary surfaces, allocated at every
  // draw: it samples the nearest texel instead.
  const bool smooth = filter == TextureFilter::Linear && !m_software;
  SDL_SetTextureScaleMode(texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return m_textures.Add(texture);
}

void SdlRenderBackend::DestroyTexture(TextureHandle texture) {
  SDL_Texture* gone = nullptr;
  // A stale handle fails Remove, so destroying the same texture twice does nothing the second
  // time.
  if (m_textures.Remove(texture, gone)) SDL_DestroyTexture(gone);
}

glm::ivec2 SdlRenderBackend::TextureSize(TextureHandle texture) const {
  SDL_Texture* const* found = m_textures.Find(texture);
  int w = 0;
  int h = 0;
  // A handle that is not live and a failed query both report 0x0.
  if (found == nullptr || SDL_QueryTexture(*found, nullptr, nullptr, &w, &h) != 0) return {0, 0};
  return {w, h};
}

// Looks for a font file from the most specific place to the least and remembers the answer by
// name. A name with a slash is taken as a path; any other gets ".ttf" added and is looked up in
// the configured directories, the system directory, then below the installed font roots. If all
// that fails, a substitute is chosen and a warning logged.
std::string SdlRenderBackend::ResolveFont(std::string_view font) {
  for (const ResolvedFont& r : m_resolved) {
    if (r.name == font) return r.path;
  }
  const std::string name(font);
  std::string path;
  std::vector<std::string> searched;
  if (name.find('/') != std::string::npos) {
    if (IsFile(name)) path = name;
    searched.push_back(name);
  } else {
    const std::string fileName = name + ".ttf";
    for (const std::string& dir : m_fontDirectories) {
      searched.push_back(dir);
      if (IsFile(std::filesystem::path(dir) / fileName)) {
        path = (std::filesystem::path(dir) / fileName).string();
        break;
      }
    }
    if (path.empty()) {
      searched.emplace_back(kSystemFontDirectory);
      if (IsFile(std::filesystem::path(kSystemFontDirectory) / fileName)) {
        path = (std::filesystem::path(kSystemFontDirectory) / fileName).string();
      }
    }
    const auto roots = InstalledFontRoots();
    // The path test in the loop condition stops the search at the first root with a match.
    for (std::size_t i = 0; path.empty() && i < roots.size(); ++i) {
      searched.push_back(roots[i].string());
      path = FindBelow(roots[i], fileName);
    }
  }
  if (path.empty()) {
    // Any readable text beats none: the usual fonts first, then whatever is installed.
    const auto roots = InstalledFontRoots();
    for (const char* fallback : kFallbackFonts) {
      for (std::size_t i = 0; path.empty() && i < roots.size(); ++i) {
        path = FindBelow(roots[i], std::string(fallback) + ".ttf");
      }
      if (!path.empty()) break;
    }
    for (std::size_t i = 0; path.empty() && i < roots.size(); ++i) path = AnyTrueTypeBelow(roots[i]);
    std::string where;
    for (const std::string& s : searched) where += (where.empty() ? "" : ", ") + s;
    if (path.empty()) {
      m_log.Errorf("No font found for \"{}\" (searched {} and every installed font): text is not drawn", name,
                   where);
    } else {
      m_log.Warnf("Font \"{}\" not found (searched {}); using {}", name, where, path);
    }
  }
  // An empty path is stored too, so a missing font costs one search and one log line, not one per
  // raster.
  m_resolved.push_back({name, path});
  return path;
}

// Open fonts are shared by path, size and outline. The outline is part of the key because
// TTF_SetFontOutline changes the font object itself, and the plain glyphs need one without it.
TTF_Font* SdlRenderBackend::FontFor(const std::string& path, int size, int outline) {
  for (const OpenFont& f : m_fonts) {
    if (f.size == size && f.outline == outline && f.path == path) return f.font;
  }
  TTF_Font* font = TTF_OpenFont(path.c_str(), size);
  if (font == nullptr) {
    m_log.Errorf("Cannot open the font {} at {} px: {}", path, size, TTF_GetError());
  } else if (outline > 0) {
    TTF_SetFontOutline(font, outline);
  }
  // A failed open is kept too, so it is not retried (and logged) every frame.
  m_fonts.push_back({path, size, outline, font});
  return font;
}

// Renders white glyphs, optionally lays them over a black outlined copy, and uploads the result as
// a texture. White lets the vertex colour tint the text at draw time, so a new colour needs no new
// raster. An empty result means there is nothing to draw.
TextRaster SdlRenderBackend::RasterizeText(const TextRasterRequest& request) {
  if (!m_ttfReady || request.text.empty() || request.pixelSize <= 0) return {};
  const std::string path = ResolveFont(request.font);
  if (path.empty()) return {};
  TTF_Font* font = FontFor(path, request.pixelSize, 0);
  if (font == nullptr) return {};
  const int align = request.alignment == TextAlignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                    : request.alignment == TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                : TTF_WRAPPED_ALIGN_CENTER;
  // Alignment is state on the cached font, which texts with other alignments may share, so it is
  // set before each render.
  TTF_SetFontWrappedAlign(font, align);
  // TTF needs a null-terminated string, and the member buffer can reuse its capacity from one text
  // to the next.
  m_textBuffer.assign(request.text);
  // Wrap length 0: lines break at newlines only.
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended_Wrapped(font, m_textBuffer.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (surface == nullptr) {
    m_log.Errorf("Cannot render the text \"{}\": {}", m_textBuffer, TTF_GetError());
    return {};
  }
  // If the outlined copy cannot be made, the plain glyphs are used alone.
  if (request.outline > 0) {
    SDL_Surface* back = nullptr;
    if (TTF_Font* outlined = FontFor(path, request.pixelSize, request.outline)) {
      TTF_SetFontWrappedAlign(outlined, align);
      back = TTF_RenderUTF8_Blended_Wrapped(outlined, m_textBuffer.c_str(), SDL_Color{0, 0, 0, 255}, 0);
    }
    if (back != nullptr) {
      // Outlined glyphs extend by the outline width on each side, so the plain ones shift by that
      // much to sit in the middle: an outline of 2 puts them at (2, 2).
      SDL_Rect at{request.outline, request.outline, surface->w, surface->h};
      SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(surface, nullptr, back, &at);
      SDL_FreeSurface(surface);
      // The outlined surface takes over, so the size returned below includes the outline.
      surface = back;
    }
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface);
  // The size is read before the surface is freed; the texture has its own copy of the pixels.
  const glm::ivec2 size{surface->w, surface->h};
  SDL_FreeSurface(surface);
  if (texture == nullptr) {
    m_log.Errorf("Cannot make a texture for the text \"{}\": {}", m_textBuffer, SDL_GetError());
    return {};
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Nearest in software, as in CreateTexture.
  SDL_SetTextureScaleMode(texture, m_software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  return {m_textures.Add(texture), size};
}

void SdlRenderBackend::Clear(const glm::vec4& colour) {
  // Dropping the clip also leaves what is drawn next uncut until SetClip is called.
  SDL_RenderSetClipRect(m_renderer, nullptr);
  SetDrawColour(m_renderer, colour);
  SDL_RenderClear(m_renderer);
}

void SdlRenderBackend::FillRect(const PixelBox& box, const glm::vec4& colour) {
  const SDL_Rect rect{box.x, box.y, box.width, box.height};
  SetDrawColour(m_renderer, colour);
  // With blending off the colour replaces what is there, alpha included, even when it is
  // translucent.
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  SDL_RenderFillRect(m_renderer, &rect);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderBackend::SetClip(const PixelBox* box) {
  if (box == nullptr) {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    return;
  }
  const SDL_Rect rect{box->x, box->y, box->width, box->height};
  SDL_RenderSetClipRect(m_renderer, &rect);
}

// An invalid handle means plain coloured geometry, while a valid handle whose texture is gone
// draws nothing. Textured geometry in software goes to DrawSoftwareTextured, untextured quads in
// software are split into bands and triangles, and the rest goes straight to DrawTriangles.
void SdlRenderBackend::DrawGeometry(TextureHandle texture, std::span<const Vertex> vertices,
                                    std::span<const int> indices) {
  SDL_Texture* sdlTexture = nullptr;
  if (texture.Valid()) {
    SDL_Texture** found = m_textures.Find(texture);
    if (found == nullptr) return;
    sdlTexture = *found;
  }
  if (m_software && sdlTexture != nullptr) {
    DrawSoftwareTextured(sdlTexture, vertices, indices);
    return;
  }
  if (!m_software || !IsQuadLayout(vertices, indices)) {
    DrawTriangles(sdlTexture, vertices, indices);
    return;
  }
  // SDL's software triangles blend colours pixel by pixel: milliseconds for a full-screen
  // gradient. Upright opaque blends are filled as bands of rows instead; the rest stay
  // triangles, in order.
  const std::size_t quads = vertices.size() / 4U;
  // First quad not yet drawn; the quads from run up to q are waiting to go out as one batch.
  std::size_t run = 0;
  for (std::size_t q = 0; q < quads; ++q) {
    const std::span<const Vertex> corners = vertices.subspan(q * 4U, 4U);
    if (!IsUprightVerticalBlend(corners)) continue;
    // The waiting quads are drawn before the blend to keep the order. Each batch has its own
    // vertex span, so the indices start from the front again: with run 1 and q 3, vertices 4 to 11
    // go with the first 12 indices, which refer to 0 to 7.
    DrawTriangles(nullptr, vertices.subspan(run * 4U, (q - run) * 4U), indices.first((q - run) * 6U));
    FillVerticalBlend(corners);
    run = q + 1;
  }
  // Draws what follows the last blend; if nothing does, the span is empty and DrawTriangles
  // returns.
  DrawTriangles(nullptr, vertices.subspan(run * 4U), indices.first((quads - run) * 6U));
}

void SdlRenderBackend::DrawSoftwareTextured(SDL_Texture* texture, std::span<const Vertex> vertices,
                                            std::span<const int> indices) {
  // SDL draws upright textured quads in software as copies tinted by the texture's colour
  // modulation, and rebuilds (allocates) the texture's blitter whenever that modulation turns
  // on or off: a white quad next to a tinted one (a ball's highlight over its shading) would do
  // that at every quad. Tinting white imperceptibly keeps the modulation on throughout.
  m_softwareVertices.assign(vertices.begin(), vertices.end());
  for (Vertex& v : m_softwareVertices) {
    // Only pure white is changed, to 254 in each channel; alpha stays as it was.
    if (v.r == 255 && v.g == 255 && v.b == 255) v.r = v.g = v.b = 254;
  }
  DrawTriangles(texture, m_softwareVertices, indices);
}

void SdlRenderBackend::DrawTriangles(SDL_Texture* texture, std::span<const Vertex> vertices,
                                     std::span<const int> indices) {
  // Empty batches are normal here: DrawGeometry produces one whenever two blends are neighbours or
  // a blend comes first.
  if (vertices.empty() || indices.empty()) return;
  // Opaque colour alone (a background) needs no blending: a software rasteriser saves a read
  // of every pixel it covers.
  const bool opaque = texture == nullptr && std::all_of(vertices.begin(), vertices.end(),
                                                        [](const Vertex& v) { return v.a == 255; });
  if (opaque) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  // The cast relies on the layout assertions at the top.
  SDL_RenderGeometry(m_renderer, texture, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                     static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size()));
  if (opaque) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

// Fills the rectangle row by row from the top colour to the bottom one, merging neighbouring rows
// of equal colour into one band. Relies on IsUprightVerticalBlend having accepted the corners.
void SdlRenderBackend::FillVerticalBlend(std::span<const Vertex> corners) {
  const Vertex& top = corners[0];
  const Vertex& bottom = corners[3];
  const float height = bottom.position.y - top.position.y;
  // Both edges round the same way, so rectangles that share an edge meet without a gap or overlap;
  // one that rounds to no rows draws nothing.
  const int firstRow = static_cast<int>(std::lround(top.position.y));
  const int endRow = static_cast<int>(std::lround(bottom.position.y));
  const auto colourOfRow = [&](int row) {
    // Samples at the row's centre: from 0 to 255 over rows 0 to 3 the values are 32, 96, 159 and
    // 223. The clamp covers edge rows whose centre falls outside the unrounded rectangle.
    const float t = std::clamp((static_cast<float>(row) + 0.5F - top.position.y) / height, 0.0F, 1.0F);
    const auto mix = [t](std::uint8_t a, std::uint8_t b) {
      return static_cast<std::uint32_t>(
          std::lround(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t));
    };
    return (mix(top.r, bottom.r) << 16U) | (mix(top.g, bottom.g) << 8U) | mix(top.b, bottom.b);
  };
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  int bandStart = firstRow;
  std::uint32_t bandColour = colourOfRow(firstRow);
  for (int row = firstRow + 1; row <= endRow; ++row) {
    // The row past the end gets a value no packed 24-bit colour can equal, which forces the last
    // band out.
    const std::uint32_t colour = row < endRow ? colourOfRow(row) : ~0U;
    if (colour == bandColour) continue;
    SDL_SetRenderDrawColor(m_renderer, static_cast<Uint8>(bandColour >> 16U),
                           static_cast<Uint8>(bandColour >> 8U), static_cast<Uint8>(bandColour), 255);
    const SDL_FRect band{top.position.x, static_cast<float>(bandStart),
                         corners[1].position.x - top.position.x, static_cast<float>(row - bandStart)};
    SDL_RenderFillRectF(m_renderer, &band);
    bandStart = row;
    bandColour = colour;
  }
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

// Reads the output back and writes it as a PNG. Call it after drawing and before Present, since
// SDL leaves the back buffer's contents undefined once presented.
bool SdlRenderBackend::SaveScreenshot(const std::string& path, Log& log) {
  const glm::ivec2 size = OutputSize();
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 24, SDL_PIXELFORMAT_RGB24);
  if (shot == nullptr) {
    log.Errorf("Screenshot {} failed: {}", path, SDL_GetError());
    return false;
  }
  // Surface and read use the same 24-bit format, so SDL fills the rows directly and the file
  // carries no alpha.
  bool ok = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0;
  if (!ok) log.Errorf("Screenshot {}: cannot read the pixels: {}", path, SDL_GetError());
  // The write is tried only after a good read, and both outcomes fall through to free the surface.
  if (ok && IMG_SavePNG(shot, path.c_str()) != 0) {
    log.Errorf("Screenshot {}: cannot write the PNG: {}", path, IMG_GetError());
    ok = false;
  }
  SDL_FreeSurface(shot);
  if (ok) log.Infof("Screenshot saved to {}", path);
  return ok;
}

void SdlRenderBackend::Present() { SDL_RenderPresent(m_renderer); }

}  // namespace engine
