/*
 * Plays and draws the full-screen clip: balls bouncing among bricks, with a countdown, a progress
 * bar and a close disc. Update advances the clock and the animation and ends the clip through
 * Finish, either at its full length or when a touch begins on the disc; Draw paints the resulting
 * state. Layout and motion use reference units with y pointing down, mapped to output pixels for
 * drawing, while touches are mapped back into them. The link to the provider is cut from either
 * side, so m_provider is checked before use.
 */
#include "platform/RewardedVideoOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "platform/RewardedVideoDesktop.h"

namespace platform {
namespace {

constexpr glm::vec2 kReference(RewardedVideoOverlay::kReferenceWidth, RewardedVideoOverlay::kReferenceHeight);
constexpr glm::vec2 kCountdownCentre(48.0F, 48.0F);
constexpr glm::vec2 kCloseCentre(RewardedVideoOverlay::kReferenceWidth - 48.0F, 48.0F);
constexpr float kDiscRadius = 28.0F;
// Generous: a fingertip is wider than the drawn disc.
constexpr float kCloseHitRadius = 40.0F;
constexpr glm::vec2 kBrickSize(100.0F, 44.0F);
constexpr float kBrickGap = 14.0F;
constexpr float kBricksTop = 380.0F;
constexpr float kTitleY = 200.0F;
constexpr float kTaglineY = 272.0F;
constexpr float kCaptionY = 846.0F;
constexpr float kBarY = 892.0F;
constexpr glm::vec2 kBarSize(440.0F, 12.0F);
constexpr float kFadeInSeconds = 0.25F;
// A stalled frame must not fling the balls through the bricks.
constexpr float kMaxAnimationStep = 0.05F;

// Works out all three channels at once, hue running from 0 to 1. For hue 0 with full saturation
// and value, k is (5, 3, 1), the clamped minimum is (0, 1, 1), and subtracting it from 1 leaves
// (1, 0, 0), pure red.
glm::vec3 HsvToRgb(float hue, float saturation, float value) {
  const glm::vec3 k = glm::mod(glm::vec3(5.0F, 3.0F, 1.0F) + hue * 6.0F, 6.0F);
  return value - value * saturation * glm::clamp(glm::min(k, 4.0F - k), 0.0F, 1.0F);
}

glm::u8vec4 Rgba(const glm::vec3& rgb, float alpha) { return engine::ToRgba8(glm::vec4(rgb, alpha)); }

// A rectangle of output pixels as the four corners DrawList takes.
std::array<glm::vec2, 4> Corners(glm::vec2 min, glm::vec2 max) {
  // The order is top left, top right, bottom right, bottom left. The colour lists given to
  // AddShadedQuad follow it: two upper colours, then two lower ones.
  return {min, glm::vec2(max.x, min.y), max, glm::vec2(min.x, max.y)};
}

}  // namespace

// A negative length becomes 0, and such a clip ends as watched on its first Update.
RewardedVideoOverlay::RewardedVideoOverlay(DesktopRewardedVideoProvider& provider, double clipSeconds)
    : m_provider(&provider), m_clipSeconds(std::max(clipSeconds, 0.0)) {
  SetSortingOrder(kSortingOrder);
  m_title.SetText(kTitle);
  m_tagline.SetText(kTagline);
  m_caption.SetText(kCaption);
  m_closeLabel.SetText(kCloseLabel);

  constexpr std::array<glm::vec3, kBallCount> kBallColours{
      glm::vec3(1.00F, 0.36F, 0.36F), glm::vec3(1.00F, 0.80F, 0.25F), glm::vec3(0.35F, 0.85F, 0.45F),
      glm::vec3(0.30F, 0.65F, 1.00F), glm::vec3(0.80F, 0.45F, 1.00F), glm::vec3(1.00F, 0.55F, 0.20F),
      glm::vec3(0.35F, 0.95F, 0.95F)};
  for (std::size_t i = 0; i < kBallCount; ++i) {
    const auto n = static_cast<float>(i);
    // Spread out by the golden angle, so that no two balls start or move alike.
    const float angle = 0.6F + n * 2.39996F;
    const float speed = 260.0F + 20.0F * n;
    // Stepping the index by 3 mixes the sizes along the row: with seven balls, the first four get
    // radii 18, 25.5, 33 and 23.
    m_balls[i] = Ball{
        glm::vec2(90.0F + 60.0F * n, 560.0F + 33.0F * n), speed * glm::vec2(std::cos(angle), std::sin(angle)),
        18.0F + 2.5F * static_cast<float>((i * 3) % kBallCount), glm::vec4(kBallColours[i], 1.0F)};
  }
  // A row has one gap fewer than it has bricks; counting a trailing gap would push the wall off
  // centre.
  const float rowWidth =
      static_cast<float>(kBrickColumns) * kBrickSize.x + static_cast<float>(kBrickColumns - 1) * kBrickGap;
  const float left = (kReferenceWidth - rowWidth) * 0.5F;
  for (std::size_t row = 0; row < kBrickRows; ++row) {
    for (std::size_t column = 0; column < kBrickColumns; ++column) {
      const glm::vec2 min(left + static_cast<float>(column) * (kBrickSize.x + kBrickGap),
                          kBricksTop + static_cast<float>(row) * (kBrickSize.y + kBrickGap));
      // The index over the count stays below 1, so the last brick does not repeat the hue of the
      // first.
      const float hue = static_cast<float>(row * kBrickColumns + column) / static_cast<float>(kBrickCount);
      m_bricks[row * kBrickColumns + column] = Brick{min, min + kBrickSize, hue};
    }
  }
  // Set here too, so that a draw before the first Update already has a number to show.
  UpdateCountdown();
}

// The link is still set here only if the clip was removed before finishing; the provider then
// forgets this overlay and resumes the game without raising an event.
RewardedVideoOverlay::~RewardedVideoOverlay() {
  if (m_provider != nullptr) m_provider->OnOverlayDestroyed(*this);
}

void RewardedVideoOverlay::Awake() { m_createdFrame = GetScene().GetTime().FrameCount(); }

// Rounds up, so 14.2 seconds left reads 15 and 0 appears only at the end. The tiny subtraction
// keeps a rounding error just above a whole second from showing one second too many.
int RewardedVideoOverlay::SecondsLeft() const {
  return static_cast<int>(std::ceil(std::max(m_clipSeconds - m_elapsed, 0.0) - 1e-9));
}

void RewardedVideoOverlay::UpdateCountdown() { m_countdown.SetText(std::to_string(SecondsLeft())); }

void RewardedVideoOverlay::Update() {
  if (m_finished) return;
  const engine::Time& time = GetScene().GetTime();
  // The touch that asked for the video may still be down on the frame it opens: it must not
  // close it at once.
  const bool firstFrame = time.FrameCount() == m_createdFrame;
  // The opening frame adds no time either, as its delta covers time from before the clip existed.
  if (!firstFrame) {
    const float dt = time.UnscaledDeltaTime();
    // Unscaled time is needed because the provider may hold the time scale at 0 during the clip.
    // The clock takes the whole step and only the motion is capped: a 2 second stall costs 2
    // seconds of countdown but moves the balls by 0.05.
    m_elapsed += dt;
    Animate(std::min(dt, kMaxAnimationStep));
  }
  UpdateCountdown();
  // The end is tested before the touch, so a tap on the very frame the clip runs out still counts
  // as watched.
  if (m_elapsed >= m_clipSeconds) {
    Finish(true);
  } else if (!firstFrame && CloseTouched()) {
    Finish(false);
  }
}

void RewardedVideoOverlay::Finish(bool watched) {
  // The flag stops Update and Draw should they run again before the object is gone. Reading
  // m_provider after Destroy relies on the object not being deleted within that call.
  m_finished = true;
  GetScene().Destroy(GetGameObject());
  if (m_provider != nullptr) m_provider->OnOverlayFinished(watched);
}

void RewardedVideoOverlay::Animate(float dt) {
  m_animationTime += dt;
  // A full flash fades out in 0.4 seconds of animation time.
  for (Brick& brick : m_bricks) brick.flash = std::max(brick.flash - dt * 2.5F, 0.0F);
  for (Ball& ball : m_balls) {
    ball.position += ball.velocity * dt;
    // The velocity's sign is set rather than flipped, so the ball always heads inwards after
    // touching an edge. With radius 18, a centre at x = 10 moving at -200 is put at 18, moving at
    // +200.
    for (int axis = 0; axis < 2; ++axis) {
      const float low = ball.radius;
      const float high = kReference[axis] - ball.radius;
      if (ball.position[axis] < low) {
        ball.position[axis] = low;
        ball.velocity[axis] = std::abs(ball.velocity[axis]);
      } else if (ball.position[axis] > high) {
        ball.position[axis] = high;
        ball.velocity[axis] = -std::abs(ball.velocity[axis]);
      }
    }
    for (Brick& brick : m_bricks) {
      // The ball touches the brick when the brick's nearest point lies within its radius. Under a
      // brick whose lower edge is at y = 424, a ball of radius 18 centred at 434 is 10 away, so it
      // is pushed down to 442.
      const glm::vec2 nearest = glm::clamp(ball.position, brick.min, brick.max);
      const glm::vec2 away = ball.position - nearest;
      const float distance = glm::length(away);
      if (distance >= ball.radius) continue;
      // A centre inside the brick leaves by the nearer face, up or down.
      const glm::vec2 centre = (brick.min + brick.max) * 0.5F;
      const glm::vec2 normal =
          distance > 1e-4F ? away / distance : glm::vec2(0.0F, ball.position.y < centre.y ? -1.0F : 1.0F);
      ball.position = nearest + normal * ball.radius;
      const float into = glm::dot(ball.velocity, normal);
      // Mirrors the speed along the normal, -200 becoming +200, but only for a ball moving
      // inwards; one already leaving would otherwise be turned back into the brick.
      if (into < 0.0F) ball.velocity -= 2.0F * into * normal;
      brick.flash = 1.0F;
    }
  }
}

// The camera's rectangle counts y from the bottom, the view box from the top. In an output 1000
// high, a rectangle at y = 100 with height 700 gets its top edge at 200. Without a renderer or
// camera the default box is returned.
RewardedVideoOverlay::ViewBox RewardedVideoOverlay::CurrentView() const {
  ViewBox view;
  const auto* renderer = GetScene().FindService<engine::Renderer>();
  const engine::Camera* camera = renderer != nullptr ? renderer->MainCamera() : nullptr;
  if (camera == nullptr) return view;
  const engine::Camera::PixelRect& rect = camera->GetPixelRect();
  view.outputHeight = camera->ScreenSize().y;
  view.origin = glm::vec2(rect.x, view.outputHeight - rect.y - rect.height);
  view.size = glm::vec2(rect.width, rect.height);
  return view;
}

// The inverse of the mapping in CloseTouched: the result has y pointing up, as touch positions do.
glm::vec2 RewardedVideoOverlay::CloseButtonScreenPosition() const {
  const ViewBox view = CurrentView();
  const glm::vec2 topDown = view.origin + kCloseCentre * (view.size / kReference);
  return {topDown.x, view.outputHeight - topDown.y};
}

// Scaled by the view's height alone, so it is exact vertically; where the view is stretched
// unevenly, the touch area is wider or narrower than this.
float RewardedVideoOverlay::CloseButtonScreenRadius() const {
  return kCloseHitRadius * CurrentView().size.y / kReferenceHeight;
}

bool RewardedVideoOverlay::CloseTouched() const {
  const auto* input = GetScene().FindService<engine::Input>();
  if (input == nullptr) return false;
  const ViewBox view = CurrentView();
  for (const engine::Touch& touch : input->Touches()) {
    // Only a new touch counts, so a finger held down or dragged onto the disc does not close the
    // clip.
    if (touch.phase != engine::TouchPhase::Began) continue;
    const glm::vec2 topDown(touch.position.x, view.outputHeight - touch.position.y);
    // Comparing in reference units lets the hit area follow the drawn disc's position at any view
    // size.
    const glm::vec2 reference = (topDown - view.origin) * (kReference / view.size);
    if (glm::distance(reference, kCloseCentre) <= kCloseHitRadius) return true;
  }
  return false;
}

void RewardedVideoOverlay::Draw(engine::DrawList& list, engine::Renderer& renderer) {
  if (m_finished) return;
  const engine::PixelBox& box = list.View().box;
  const glm::vec2 origin(static_cast<float>(box.x), static_cast<float>(box.y));
  const glm::vec2 perUnit =
      glm::vec2(static_cast<float>(box.width), static_cast<float>(box.height)) / kReference;
  // Positions stretch with each axis to fill the view, while discs and text use the smaller factor
  // to keep their shape. At 2 by 1.5 pixels per unit, the disc of radius 28 is drawn with radius
  // 42.
  const float scale = std::min(perUnit.x, perUnit.y);
  const auto toPixel = [&](glm::vec2 reference) { return origin + reference * perUnit; };
  const float alpha = std::clamp(static_cast<float>(m_elapsed) / kFadeInSeconds, 0.0F, 1.0F);
  const float t = m_animationTime;
  // Items of one component share sorting order and draw order: depth alone keeps them layered.
  float depth = 0.0F;
  // Each item takes the next lower depth, so the order of the blocks below is the order of the
  // layers, background first.
  const auto begin = [&](engine::TextureHandle texture) {
    list.BeginItem(SortingOrder(), depth, DrawOrder(), texture);
    depth -= 1.0F;
  };

  begin({});
  const glm::vec3 top = HsvToRgb(std::fmod(0.72F + 0.05F * std::sin(t * 0.6F), 1.0F), 0.65F, 0.55F);
  const glm::vec3 bottom = HsvToRgb(std::fmod(0.92F + 0.04F * std::sin(t * 0.4F + 1.0F), 1.0F), 0.70F, 0.20F);
  list.AddShadedQuad(Corners(toPixel({0.0F, 0.0F}), toPixel(kReference)), glm::vec2(0.0F), glm::vec2(1.0F),
                     {Rgba(top, alpha), Rgba(top, alpha), Rgba(bottom, alpha), Rgba(bottom, alpha)});
  list.EndItem();

  begin({});
  for (const Brick& brick : m_bricks) {
    // The hue drifts through the full circle in 20 seconds, and a fresh hit mixes in 70 percent
    // white.
    const glm::vec3 base = glm::mix(HsvToRgb(std::fmod(brick.hue + t * 0.05F, 1.0F), 0.6F, 0.95F),
                                    glm::vec3(1.0F), brick.flash * 0.7F);
    const glm::vec2 shadow(0.0F, 5.0F);
    list.AddQuad(Corners(toPixel(brick.min + shadow), toPixel(brick.max + shadow)), glm::vec2(0.0F),
                 glm::vec2(1.0F), Rgba(glm::vec3(0.0F), 0.35F * alpha));
    list.AddShadedQuad(
        Corners(toPixel(brick.min), toPixel(brick.max)), glm::vec2(0.0F), glm::vec2(1.0F),
        {Rgba(base, alpha), Rgba(base, alpha), Rgba(base * 0.7F, alpha), Rgba(base * 0.7F, alpha)});
  }
  list.EndItem();

  // Lays two halves of the texture over the same corners: the left tinted as the body, the right
  // in white as the highlight, whose opacity follows the colour's alpha so that both fade in
  // together.
  const auto addSphere = [&](const engine::Renderer::SphereLevel& level, glm::vec2 centre, float radius,
                             const glm::vec4& colour, float highlight) {
    // The atlas pads each disc: grow the quad so that the disc itself keeps its size.
    const float grown = radius * static_cast<float>(level.diameter + 2 * engine::kSphereAtlasPadding) /
                        static_cast<float>(level.diameter);
    const auto corners = Corners(centre - glm::vec2(grown), centre + glm::vec2(grown));
    list.AddQuad(corners, glm::vec2(0.0F), glm::vec2(0.5F, 1.0F), engine::ToRgba8(colour));
    list.AddQuad(corners, glm::vec2(0.5F, 0.0F), glm::vec2(1.0F),
                 Rgba(glm::vec3(1.0F), highlight * colour.a));
  };
  // One level, chosen for the largest ball, serves them all, so the balls share a texture and fit
  // in a single item.
  float largest = 0.0F;
  for (const Ball& ball : m_balls) largest = std::max(largest, ball.radius);
  const engine::Renderer::SphereLevel& ballLevel = renderer.SphereFor(2.0F * largest * scale);
  begin(ballLevel.texture);
  for (const Ball& ball : m_balls) {
    addSphere(ballLevel, toPixel(ball.position), ball.radius * scale,
              glm::vec4(glm::vec3(ball.colour), alpha), 1.0F);
  }
  list.EndItem();

  const auto addText = [&](engine::TextMesh& mesh, int fontSize, int outline, glm::vec2 centre,
                           const glm::vec4& colour) {
    // Text is rasterised at its final pixel size and drawn unstretched. The minimum of 1 keeps a
    // very small view from asking for font size 0.
    mesh.SetFontSize(std::max(static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)), 1));
    mesh.SetOutlineWidth(static_cast<int>(std::lround(static_cast<float>(outline) * scale)));
    const engine::TextRaster raster = renderer.TextOf(mesh);
    // Leaves before begin, so a label without a texture opens no item and uses up no depth.
    if (!raster.texture.Valid()) return;
    const glm::vec2 half = glm::vec2(raster.size) * 0.5F;
    begin(raster.texture);
    list.AddQuad(Corners(centre - half, centre + half), glm::vec2(0.0F), glm::vec2(1.0F),
                 engine::ToRgba8(colour));
    list.EndItem();
  };
  const float bob = 8.0F * std::sin(t * 2.2F);
  addText(m_title, 96, 4, toPixel({kReferenceWidth * 0.5F, kTitleY + bob}),
          glm::vec4(1.0F, 0.93F, 0.62F, alpha));
  addText(m_tagline, 30, 2, toPixel({kReferenceWidth * 0.5F, kTaglineY}),
          glm::vec4(1.0F, 1.0F, 1.0F, 0.9F * alpha));
  addText(m_caption, 22, 2, toPixel({kReferenceWidth * 0.5F, kCaptionY}),
          glm::vec4(1.0F, 1.0F, 1.0F, 0.85F * alpha));

  begin({});
  const glm::vec2 barMin(kReferenceWidth * 0.5F - kBarSize.x * 0.5F, kBarY);
  // A clip of zero length shows a full bar instead of dividing by zero. Six seconds into a 15
  // second clip, progress is 0.4 and the fill is 176 of 440 units wide.
  const float progress =
      m_clipSeconds > 0.0 ? static_cast<float>(std::min(m_elapsed / m_clipSeconds, 1.0)) : 1.0F;
  list.AddQuad(Corners(toPixel(barMin), toPixel(barMin + kBarSize)), glm::vec2(0.0F), glm::vec2(1.0F),
               Rgba(glm::vec3(0.0F), 0.45F * alpha));
  if (progress > 0.0F) {
    const glm::vec3 fill(1.0F, 0.82F, 0.30F);
    list.AddShadedQuad(
        Corners(toPixel(barMin), toPixel(barMin + glm::vec2(kBarSize.x * progress, kBarSize.y))),
        glm::vec2(0.0F), glm::vec2(1.0F),
        {Rgba(fill, alpha), Rgba(fill, alpha), Rgba(fill * 0.75F, alpha), Rgba(fill * 0.75F, alpha)});
  }
  list.EndItem();

  // Both discs have the same radius and so share one level and one item. Their labels need
  // textures of their own and come afterwards, to lie on top.
  const engine::Renderer::SphereLevel& discLevel = renderer.SphereFor(2.0F * kDiscRadius * scale);
  begin(discLevel.texture);
  addSphere(discLevel, toPixel(kCountdownCentre), kDiscRadius * scale,
            glm::vec4(0.12F, 0.12F, 0.18F, 0.85F * alpha), 0.35F);
  addSphere(discLevel, toPixel(kCloseCentre), kDiscRadius * scale,
            glm::vec4(0.55F, 0.12F, 0.16F, 0.9F * alpha), 0.35F);
  list.EndItem();
  addText(m_countdown, 28, 0, toPixel(kCountdownCentre), glm::vec4(1.0F, 1.0F, 1.0F, alpha));
  addText(m_closeLabel, 28, 0, toPixel(kCloseCentre), glm::vec4(1.0F, 1.0F, 1.0F, alpha));
}

}  // namespace platform
