/*
 * Checks what the Renderer hands to its backend: the order of quads, how they are batched, which
 * are left out, and how materials, gradients, spheres, cameras and textures behave. Most scene
 * cases give their objects colours with distinct red values, run a frame, and read the recorded
 * draws back through DrawnReds() or directly. Others swap in or add a second Renderer, to test
 * late creation, replacement and a backend that builds no frames. The material and sphere atlas
 * cases need no scene at all.
 */
#include "engine/render/Renderer.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/GradientBackground.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using engine::Material;
using engine::Mesh;
using engine::MeshRenderer;
using engine::SpriteRenderer;
using testing_support::RenderFixture;

// A colour whose red channel names the renderer that drew it.
glm::vec4 Marked(int red) { return {static_cast<float>(red) / 255.0F, 0.0F, 0.0F, 1.0F}; }

// Adds sprites that can be told apart by their red channel, and reads that channel back from the
// recorded draws.
class RendererTest : public RenderFixture {
 protected:
  // Sprites share x and y, so they differ in depth, sorting order and the order in which they were
  // enabled. The position is set after parenting.
  SpriteRenderer& AddSprite(const std::string& name, int red, float z = 0.0F, int sortingOrder = 0,
                            engine::GameObject* parent = nullptr) {
    engine::GameObject& object = scene->CreateObject(name, parent);
    object.GetTransform().SetPosition({0.0F, 0.0F, z});
    auto& sprite = object.AddComponent<SpriteRenderer>();
    sprite.SetColor(Marked(red));
    sprite.SetSortingOrder(sortingOrder);
    return sprite;
  }

  // The red channels of last frame's quads, in drawing order.
  std::vector<int> DrawnReds() const {
    // Walks the quads inside each draw call, so the result doesn't depend on how quads were
    // batched. It needs a backend with recordDraws on, which the fixture sets.
    std::vector<int> reds;
    for (const auto& draw : backend->LastFrameDraws()) {
      for (const auto& quad : draw.quads) reds.push_back(quad.colour.r);
    }
    return reds;
  }
};

// Sorting order decides first, then depth, then the order of enabling. The camera sits at z = -10
// and looks towards larger z, so a larger z is farther away and drawn earlier. Here c comes first
// (order -1), then b (z 5), then a and e (both z 0, a enabled first), and d last (order 1).
TEST_F(RendererTest, DrawsBySortingOrderThenFarToNearThenEnableOrder) {
  auto& a = AddSprite("a", 10, 0.0F, 0);
  auto& b = AddSprite("b", 20, 5.0F, 0);  // farther: behind a
  AddSprite("c", 30, -5.0F, -1);          // nearest, but in a lower sorting order
  AddSprite("d", 40, 10.0F, 1);           // farthest, but in a higher sorting order
  AddSprite("e", 50, 0.0F, 0);            // ties with a: enabled later, drawn later
  Frames(1);
  EXPECT_EQ(DrawnReds(), (std::vector<int>{30, 20, 10, 50, 40}));

  // Both changes have to show in the very next frame. Now a is in the highest order and comes
  // last, while b at z = -1 is nearer than e and is drawn after it: c, e, b, d, a.
  a.SetSortingOrder(2);
  b.GetTransform().SetPosition({0.0F, 0.0F, -1.0F});
  Frames(1);
  EXPECT_EQ(DrawnReds(), (std::vector<int>{30, 50, 20, 40, 10}));
}

TEST_F(RendererTest, NeighboursSharingATextureAreDrawnInOneCall) {
  const engine::TextureHandle dot = renderer->CreateTexture(engine::Image(2, 2));
  const engine::TextureHandle other = renderer->CreateTexture(engine::Image(2, 2));
  // The falling z values fix the drawing order as a, b, c, d, e. The textures then form three
  // runs, a-b, c and d-e, hence three calls. Joining d and e to the first run would draw them
  // before c and break the depth order.
  AddSprite("a", 10, 4.0F).SetSprite(dot);
  AddSprite("b", 20, 3.0F).SetSprite(dot);
  AddSprite("c", 30, 2.0F).SetSprite(other);
  AddSprite("d", 40, 1.0F).SetSprite(dot);
  AddSprite("e", 50, 0.0F).SetSprite(dot);
  Frames(1);
  const auto draws = backend->LastFrameDraws();
  ASSERT_EQ(draws.size(), 3U);
  EXPECT_EQ(renderer->LastFrame().drawCalls, 3U);
  EXPECT_EQ(draws[0].texture, dot);
  EXPECT_EQ(draws[0].quads.size(), 2U);
  // Two quads of two triangles each.
  EXPECT_EQ(draws[0].triangles, 4U);
  EXPECT_EQ(draws[1].texture, other);
  EXPECT_EQ(draws[2].texture, dot) << "a run broken by another texture is not joined across it";
  EXPECT_EQ(DrawnReds(), (std::vector<int>{10, 20, 30, 40, 50}));
}

TEST_F(RendererTest, OnlyActiveEnabledVisibleRenderersDraw) {
  // Every sprite but this one is kept out in its own way: inactive object, disabled component,
  // inactive parent, masked layer, or a place off screen.
  AddSprite("shown", 10);
  auto& hidden = AddSprite("hidden", 20);
  hidden.GetGameObject().SetActive(false);
  auto& disabled = AddSprite("disabled", 30);
  disabled.SetEnabled(false);
  engine::GameObject& parent = scene->CreateObject("parent");
  AddSprite("child", 40, 0.0F, 0, &parent);
  parent.SetActive(false);
  auto& culledLayer = AddSprite("layer 3", 50);
  culledLayer.GetGameObject().SetLayer(3);
  // Clears bit 3 and leaves the other layers visible.
  camera->SetCullingMask(~(1U << 3U));
  auto& offScreen = AddSprite("far away", 60);
  // Lands at pixel 270 + 100 x 30 = 3270, far beyond the 540 pixel width.
  offScreen.GetTransform().SetPosition({100.0F, 0.0F, 0.0F});

  Frames(1);
  EXPECT_EQ(DrawnReds(), (std::vector<int>{10}));
  // The other hidden sprites don't count as culled: they are left out before any quad is tested
  // against the view.
  EXPECT_EQ(renderer->LastFrame().culledQuads, 1U) << "the sprite off screen is culled";

  hidden.GetGameObject().SetActive(true);
  disabled.SetEnabled(true);
  parent.SetActive(true);
  Frames(1);
  // The sprite on layer 3 and the one off screen are still left out.
  EXPECT_EQ(DrawnReds(), (std::vector<int>{10, 20, 30, 40}));

  scene->Destroy(hidden.GetGameObject());
  disabled.SetEnabled(false);
  Frames(2);
  EXPECT_EQ(DrawnReds(), (std::vector<int>{10, 40}));
}

TEST_F(RendererTest, MaterialInstanceIsPrivateAndSharedChangesReachTheOthers) {
  auto shared = std::make_shared<Material>("Brick", Marked(10));
  // Set before the copy is made, so the check below can tell a full copy from one that takes just
  // the main colour.
  shared->SetColor("_TopColor", glm::vec4(0.5F));
  auto& first = scene->CreateObject("first").AddComponent<MeshRenderer>(Mesh::Quad, shared);
  auto& second = scene->CreateObject("second").AddComponent<MeshRenderer>(Mesh::Quad, shared);
  second.GetTransform().SetPosition({0.0F, 0.0F, -1.0F});  // drawn after the first

  // The first call replaces the renderer's material with a private copy, and later calls return
  // that same copy. SharedMaterial() gives the copy too from then on, so it no longer leads to the
  // original.
  Material& own = first.MaterialInstance();
  EXPECT_EQ(&first.MaterialInstance(), &own) << "the copy is made once";
  EXPECT_EQ(first.SharedMaterial().get(), &own);
  EXPECT_TRUE(first.HasMaterialInstance());
  EXPECT_EQ(own.GetColor("_TopColor"), glm::vec4(0.5F)) << "named colours are copied";
  own.SetColor(Marked(20));
  Frames(1);
  EXPECT_EQ(DrawnReds(), (std::vector<int>{20, 10}));
  EXPECT_EQ(shared->Color(), Marked(10)) << "the shared material is untouched";

  // Changes the original, which only the second renderer still uses; the first keeps its own 20.
  shared->SetColor(Marked(30));
  Frames(1);
  EXPECT_EQ(DrawnReds(), (std::vector<int>{20, 30})) << "only the renderer still sharing follows";

  auto& bare = scene->CreateObject("bare").AddComponent<MeshRenderer>(Mesh::Quad);
  EXPECT_EQ(bare.MaterialInstance().Color(), glm::vec4(1.0F)) << "no material: a fresh white one";
  // Assigning a shared material drops the private copy, so later changes to the shared one reach
  // this renderer again.
  bare.SetSharedMaterial(shared);
  EXPECT_FALSE(bare.HasMaterialInstance());
}

// "_Color" is another name for the material's main colour, so setting it changes Color() as well.
// Other names exist once they are set, and setting one again overwrites it. Reading an unset name
// gives opaque white, which leaves a tint unchanged.
TEST(MaterialTest, NamedColours) {
  Material material("m", glm::vec4(0.25F));
  EXPECT_TRUE(material.HasColor("_Color"));
  EXPECT_EQ(material.GetColor("_Color"), glm::vec4(0.25F));
  EXPECT_FALSE(material.HasColor("_TopColor"));
  EXPECT_EQ(material.GetColor("_TopColor"), glm::vec4(1.0F)) << "never set: opaque white";
  material.SetColor("_TopColor", glm::vec4(0.1F));
  material.SetColor("_TopColor", glm::vec4(0.2F));
  material.SetColor("_Color", glm::vec4(0.3F));
  EXPECT_EQ(material.GetColor("_TopColor"), glm::vec4(0.2F));
  EXPECT_EQ(material.Color(), glm::vec4(0.3F));
  EXPECT_EQ(material.GetColor("_BottomColor"), glm::vec4(1.0F));
}

TEST_F(RendererTest, GradientFillsTheViewBehindEverythingAndFollowsItsMaterial) {
  auto material = std::make_shared<Material>("Background");
  material->SetColor(engine::GradientBackground::kTopColor, Marked(200));
  material->SetColor(engine::GradientBackground::kBottomColor, Marked(100));
  // Created before the gradient and given a very low sorting order, yet it must still be drawn
  // after it. Its own texture keeps it out of the gradient's draw call, so the bounds and corner
  // colours read from draws[0] belong to the gradient alone.
  AddSprite("low order", 10, 0.0F, -1000).SetSprite(renderer->CreateTexture(engine::Image(2, 2)));
  scene->CreateObject("Background").AddComponent<engine::GradientBackground>(material);
  Frames(1);
  ASSERT_EQ(DrawnReds(), (std::vector<int>{200, 10}));
  const auto& gradient = backend->LastFrameDraws()[0];
  EXPECT_EQ(gradient.firstColour.r, 200) << "top-left corner";
  EXPECT_EQ(gradient.lastColour.r, 100) << "bottom-left corner";
  EXPECT_EQ(gradient.min, glm::vec2(0.0F));
  EXPECT_EQ(gradient.max, glm::vec2(540.0F, 960.0F));

  material->SetColor(engine::GradientBackground::kTopColor, Marked(220));
  // The view keeps its 540 x 960 shape, so (1280 - 540) / 2 = 370 pixels stay free on each side
  // and the view spans 370 to 910.
  backend->SetOutputSize({1280, 960});  // a wide window: the portrait view is centred
  Frames(1);
  const auto& wide = backend->LastFrameDraws()[0];
  EXPECT_EQ(wide.firstColour.r, 220);
  EXPECT_EQ(wide.min, glm::vec2(370.0F, 0.0F));
  EXPECT_EQ(wide.max, glm::vec2(910.0F, 960.0F));
  EXPECT_EQ(backend->LastFill().x, 370) << "the bars beside the view stay clear";
}

TEST_F(RendererTest, SphereIsLitDiscOfItsScaleAndQuadShowsItsTexture) {
  auto material = std::make_shared<Material>("Ball", Marked(90));
  engine::GameObject& ball = scene->CreateObject("ball");
  ball.GetTransform().SetPosition({1.0F, 2.0F, 0.0F});
  ball.GetTransform().SetLocalScale({2.0F, 2.0F, 2.0F});
  ball.AddComponent<MeshRenderer>(Mesh::Sphere, material);

  const engine::TextureHandle picture =
      renderer->CreateTexture(engine::Image(8, 8), engine::TextureFilter::Nearest);
  auto tiled = std::make_shared<Material>("Tile", Marked(70));
  tiled->SetMainTexture(picture);
  engine::GameObject& tile = scene->CreateObject("tile");
  // At z = 1 the tile is farther than the ball at z = 0, so it is drawn first and is draws[0].
  tile.GetTransform().SetPosition({-3.0F, -4.0F, 1.0F});
  tile.GetTransform().SetLocalScale({4.0F, 1.0F, 1.0F});
  tile.AddComponent<MeshRenderer>(Mesh::Quad, tiled);
  Frames(1);

  const auto draws = backend->LastFrameDraws();
  ASSERT_EQ(draws.size(), 2U);
  const auto& quad = draws[0];
  EXPECT_EQ(quad.texture, picture);
  EXPECT_EQ(quad.firstColour.r, 70);
  // The tile is 4 x 1 units around (-3, -4), so it spans x -5 to -1 and y -4.5 to -3.5. In pixels
  // that is (120, 585) to (240, 615): y points down on screen, so the upper world edge gives the
  // smaller pixel value.
  EXPECT_NEAR(quad.min.x, Pixel(-5.0F, -3.5F).x, 1e-3);
  EXPECT_NEAR(quad.min.y, Pixel(-5.0F, -3.5F).y, 1e-3);
  EXPECT_NEAR(quad.max.x, Pixel(-1.0F, -4.5F).x, 1e-3);
  EXPECT_NEAR(quad.max.y, Pixel(-1.0F, -4.5F).y, 1e-3);

  // A disc 2 units (60 px) across: drawn from the next larger atlas level, whose transparent
  // padding widens the quad a little. Shading first (tinted), then the white highlight.
  const auto& sphere = draws[1];
  const auto& level = renderer->SphereFor(60.0F);
  EXPECT_GE(level.diameter, 60);
  EXPECT_EQ(sphere.texture, level.texture);
  // Two quads, shading and highlight, which fit in one call because both come from the same atlas
  // texture.
  EXPECT_EQ(sphere.triangles, 4U);
  EXPECT_EQ(sphere.firstColour, glm::u8vec4(90, 0, 0, 255));
  EXPECT_EQ(sphere.lastColour, glm::u8vec4(255, 255, 255, 255));
  // The disc's radius of 30 pixels, widened by the ratio of padded cell to disc. If the level were
  // exactly 60 across with padding p, this would be 30 x (60 + 2p) / 60 = 30 + p.
  const float half = 30.0F * static_cast<float>(level.diameter + 2 * engine::kSphereAtlasPadding) /
                     static_cast<float>(level.diameter);
  const glm::vec2 centre = Pixel(1.0F, 2.0F);
  EXPECT_NEAR(sphere.min.x, centre.x - half, 1e-3);
  EXPECT_NEAR(sphere.max.y, centre.y + half, 1e-3);
}

// Textured balls: each face is its own texture, turned with its object, and every highlight is
// drawn after all the faces of the sorting order, in one call, upright.
TEST_F(RendererTest, TexturedSphereTurnsItsFaceUnderAFixedHighlight) {
  const engine::TextureHandle faces[2] = {
      renderer->CreateTexture(engine::Image(8, 8), engine::TextureFilter::Nearest),
      renderer->CreateTexture(engine::Image(8, 8), engine::TextureFilter::Nearest)};
  for (int i = 0; i < 2; ++i) {
    auto material = std::make_shared<Material>("Face", Marked(100 + i));
    material->SetMainTexture(faces[i]);
    engine::GameObject& ball = scene->CreateObject("ball");
    ball.GetTransform().SetPosition({-2.0F + 4.0F * static_cast<float>(i), 0.0F, 0.0F});
    ball.GetTransform().SetLocalScale({2.0F, 2.0F, 2.0F});
    // 0.785398 radians is 45 degrees, the angle at which a turned square has its widest bounding
    // box, which makes the turn easy to measure.
    ball.GetTransform().SetRotation(glm::angleAxis(0.785398F, glm::vec3(0.0F, 0.0F, 1.0F)));
    ball.AddComponent<MeshRenderer>(Mesh::Sphere, material);
  }
  Frames(1);

  const auto draws = backend->LastFrameDraws();
  // One call for each face, since their textures differ, and one for both highlights. Drawing each
  // highlight straight after its own face would take four calls.
  ASSERT_EQ(draws.size(), 3U);
  const float side = 60.0F;  // 2 units
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(draws[i].texture, faces[i]);
    EXPECT_EQ(draws[i].firstColour, glm::u8vec4(100 + i, 0, 0, 255)) << "tinted by the colour";
    // Turned by 45 degrees: its corners reach out to half the diagonal.
    EXPECT_NEAR(draws[i].max.x - draws[i].min.x, side * 1.41421F, 0.1F);
  }
  const auto& highlights = draws[2];
  EXPECT_EQ(highlights.texture, renderer->SphereFor(side).texture);
  ASSERT_EQ(highlights.quads.size(), 2U);
  EXPECT_EQ(highlights.firstColour, glm::u8vec4(255, 255, 255, 255));
  const auto& upright = highlights.quads[0];
  // An upright quad has equal width and height, but so does a square turned by 45 degrees, so the
  // width is checked too. Turned, it would be at least 60 x 1.414 = 84.8 pixels wide; the limit is
  // 60 x 1.3 = 78, which leaves room for the atlas padding.
  EXPECT_NEAR(upright.max.x - upright.min.x, upright.max.y - upright.min.y, 1e-3);
  EXPECT_LT(upright.max.x - upright.min.x, side * 1.3F) << "not turned with the face";
}

TEST(SphereAtlasTest, DiscIsLitFromTheUpperLeftAndClearOutside) {
  const int diameter = 48;
  const engine::Image atlas = engine::MakeSphereAtlas(diameter);
  // The atlas holds two cells side by side, shading on the left and highlight on the right, each
  // with padding around its disc.
  const int cell = diameter + 2 * engine::kSphereAtlasPadding;
  ASSERT_EQ(atlas.Width(), 2 * cell);
  ASSERT_EQ(atlas.Height(), cell);
  const int mid = cell / 2;
  // 12 pixels here. A point 12 across and 12 down from the centre is about 17 away, well inside
  // the radius of 24, so both sampled points lie on the disc. Image rows run downwards, so
  // subtracting moves up and to the left.
  const int quarter = diameter / 4;
  EXPECT_EQ(atlas.At(0, 0).a, 0) << "corner outside the disc";
  EXPECT_EQ(atlas.At(mid, mid).a, 255);
  EXPECT_GT(atlas.At(mid - quarter, mid - quarter).r, atlas.At(mid + quarter, mid + quarter).r)
      << "brighter towards the light";
  // Adding cell to x moves the same two points into the highlight half, where the strength is held
  // in alpha.
  EXPECT_GT(atlas.At(cell + mid - quarter, mid - quarter).a, atlas.At(cell + mid + quarter, mid + quarter).a)
      << "the highlight sits on the lit side";
}

TEST_F(RendererTest, RenderersEnabledBeforeTheRendererExistedAreDrawn) {
  // The camera and sprite are enabled while this scene has no renderer to register with. The one
  // added afterwards has to find them by itself.
  auto late = std::make_unique<engine::Scene>(log);
  engine::GameObject& eye = late->CreateObject("Main Camera");
  eye.AddComponent<engine::Camera>();
  engine::GameObject& object = late->CreateObject("sprite");
  object.AddComponent<SpriteRenderer>().SetColor(Marked(10));
  engine::NullRenderBackend::Options options;
  options.recordDraws = true;
  auto owned = std::make_unique<engine::NullRenderBackend>(options);
  // Taken before the pointer is moved into the renderer. The backend object itself stays where it
  // is, so the reference remains good for as long as the renderer keeps it.
  const engine::NullRenderBackend& lateBackend = *owned;
  auto& lateRenderer = late->AddService(std::make_unique<engine::Renderer>(log, std::move(owned)));
  late->Frame(kFrame);
  // The camera isn't counted, just the sprite.
  EXPECT_EQ(lateRenderer.RendererCount(), 1U);
  ASSERT_EQ(lateBackend.LastFrameDraws().size(), 1U);
  EXPECT_EQ(lateBackend.LastFrameDraws()[0].firstColour.r, 10);
}

TEST_F(RendererTest, ReplacingTheRendererLeavesNothingDangling) {
  auto& sprite = AddSprite("sprite", 10);
  Frames(1);
  scene->AddService(std::make_unique<engine::Renderer>(log, std::make_unique<engine::NullRenderBackend>()));
  // The fixture's pointers still refer to the old pair, so renderer is fetched again, and backend
  // must not be used in the rest of this case.
  renderer = &scene->Service<engine::Renderer>();
  Frames(1);
  EXPECT_EQ(renderer->RendererCount(), 1U) << "the new renderer adopts what is enabled";
  EXPECT_NE(renderer->MainCamera(), nullptr);
  scene->Destroy(sprite.GetGameObject());
  Frames(1);
  // The sprite registered with the old renderer first, so its removal has to reach the new one.
  // Otherwise the new renderer would keep a pointer to a destroyed component.
  EXPECT_EQ(renderer->RendererCount(), 0U);
}

TEST_F(RendererTest, WithoutCameraNothingIsDrawnAndThatIsLoggedOnce) {
  AddSprite("sprite", 10);
  camera->SetEnabled(false);
  // Drops earlier lines, so that the count below covers these three frames alone. One warning for
  // three frames means it isn't repeated while the camera stays missing.
  log.TakeCaptured();
  Frames(3);
  EXPECT_TRUE(backend->LastFrameDraws().empty());
  int warnings = 0;
  for (const std::string& line : log.TakeCaptured()) warnings += line.find("No camera") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  camera->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(DrawnReds(), (std::vector<int>{10}));
}

// A tagged camera is chosen first. Without one, the first enabled camera serves, and disabling
// that one passes the role to the next.
TEST_F(RendererTest, MainCameraIsTheTaggedOne) {
  engine::GameObject& other = scene->CreateObject("Other Camera");
  auto& second = other.AddComponent<engine::Camera>();
  EXPECT_EQ(renderer->MainCamera(), camera);
  camera->GetGameObject().SetTag("Untagged");
  EXPECT_EQ(renderer->MainCamera(), camera) << "untagged: the first enabled";
  camera->SetEnabled(false);
  EXPECT_EQ(renderer->MainCamera(), &second);
}

TEST_F(RendererTest, HeadlessRendererBuildsNoFramesButFitsCameras) {
  engine::NullRenderBackend::Options options;
  // With this off the renderer draws nothing and counts no frames, but the camera is still fitted
  // to the output, so code that converts screen positions gets the same numbers: (1280 - 540) / 2
  // = 370.
  options.buildFrames = false;
  options.outputSize = {1280, 960};
  auto owned = std::make_unique<engine::NullRenderBackend>(options);
  const engine::NullRenderBackend& quiet = *owned;
  renderer = &scene->AddService(std::make_unique<engine::Renderer>(log, std::move(owned)));
  AddSprite("sprite", 10);
  Frames(2);
  EXPECT_EQ(quiet.Totals().drawCalls, 0U);
  EXPECT_EQ(quiet.Totals().frames, 0U);
  EXPECT_EQ(renderer->FramesRendered(), 0U);
  EXPECT_FLOAT_EQ(camera->GetPixelRect().x, 370.0F);
  EXPECT_EQ(camera->ScreenSize(), glm::vec2(1280.0F, 960.0F));
  log.TakeCaptured();
  // There is no picture to save, so the call returns false and logs it.
  EXPECT_FALSE(renderer->Screenshot("/tmp/never.png"));
  EXPECT_FALSE(log.TakeCaptured().empty()) << "the refusal is logged";
}

TEST_F(RendererTest, NullBackendScreenshotFailsWithALogLine) {
  log.TakeCaptured();
  EXPECT_FALSE(renderer->Screenshot("/tmp/never.png"));
  const auto lines = log.TakeCaptured();
  ASSERT_FALSE(lines.empty());
  // The last line logged has to name the path that was asked for.
  EXPECT_NE(lines.back().find("/tmp/never.png"), std::string::npos);
}

TEST_F(RendererTest, TexturesComeAndGo) {
  // The renderer may hold textures of its own, so the end of the test compares with this count and
  // not with zero.
  const std::size_t before = backend->LiveTextures();
  log.TakeCaptured();
  EXPECT_FALSE(renderer->CreateTexture(engine::Image()).Valid()) << "an empty image makes no texture";
  EXPECT_FALSE(log.TakeCaptured().empty());
  const engine::TextureHandle texture = renderer->CreateTexture(engine::Image(4, 2));
  EXPECT_EQ(renderer->TextureSize(texture), glm::ivec2(4, 2));
  renderer->DestroyTexture(texture);
  // Destroying the same handle twice must do nothing the second time.
  renderer->DestroyTexture(texture);
  EXPECT_EQ(renderer->TextureSize(texture), glm::ivec2(0)) << "a stale handle names nothing";
  const engine::TextureHandle next = renderer->CreateTexture(engine::Image(1, 1));
  // If the slot came back under an equal handle, the old copy would now refer to the new texture,
  // and a late DestroyTexture(texture) would remove something its caller doesn't own.
  EXPECT_NE(next, texture) << "a reused slot gets a new handle";
  EXPECT_EQ(renderer->TextureSize(texture), glm::ivec2(0));
  renderer->DestroyTexture(next);
  EXPECT_EQ(backend->LiveTextures(), before);
}

}  // namespace
