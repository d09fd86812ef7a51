/*
 * Turns a canvas hierarchy into screen rectangles and draws it. The root canvas decides the pixel
 * area and scale for the whole tree, and inner canvases look up to it for both. Draw lays the tree
 * out, then walks it from the root frame, and each visited object's graphics append to one mesh.
 * On the way down, the walk gathers opacity, clipping and touch flags into a UiNode.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiAnimation.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

float CanvasScaleFactor(glm::vec2 screenSize, glm::vec2 referenceResolution, float match) {
  // A size of zero or less gives 1, which keeps the logarithms below finite and the division by
  // the scale in RootFrame valid.
  if (screenSize.x <= 0.0F || screenSize.y <= 0.0F || referenceResolution.x <= 0.0F ||
      referenceResolution.y <= 0.0F) {
    return 1.0F;
  }
  // For a 1080x960 screen and a 540x960 reference the logs are 1 and 0; match 0.5 gives 2^0.5,
  // about 1.41, the geometric mean of the two ratios 2 and 1.
  const float logWidth = std::log2(screenSize.x / referenceResolution.x);
  const float logHeight = std::log2(screenSize.y / referenceResolution.y);
  return std::exp2(logWidth + (logHeight - logWidth) * std::clamp(match, 0.0F, 1.0F));
}

// The clamp keeps the sum with kSortingOrderBase between 15728640 and 17825792, so a low order
// cannot sink a canvas to the world's sorting orders.
void Canvas::SetSortOrder(int order) { m_sortOrder = std::clamp(order, -kMaxSortOrder, kMaxSortOrder); }

// Each component falls back on its own: (800, 0) becomes (800, 960).
void Canvas::SetReferenceResolution(glm::vec2 size) {
  m_referenceResolution.x = size.x > 0.0F ? size.x : kDefaultReferenceResolution.x;
  m_referenceResolution.y = size.y > 0.0F ? size.y : kDefaultReferenceResolution.y;
}

void Canvas::SetMatchWidthOrHeight(float match) { m_match = std::clamp(match, 0.0F, 1.0F); }

bool Canvas::IsRootCanvas() const {
  for (const GameObject* node = GetGameObject().Parent(); node != nullptr; node = node->Parent()) {
    if (node->GetComponent<Canvas>() != nullptr) return false;
  }
  return true;
}

const Canvas& Canvas::RootCanvas() const {
  const Canvas* root = this;
  // Keeps climbing after a match, so the outermost canvas wins, not the nearest.
  for (const GameObject* node = GetGameObject().Parent(); node != nullptr; node = node->Parent()) {
    if (const Canvas* canvas = node->GetComponent<Canvas>()) root = canvas;
  }
  return *root;
}

UiRect Canvas::PixelRect() const {
  const Canvas& root = RootCanvas();
  // The root's mode decides, even when asked of an inner canvas. Without a renderer or main camera
  // the whole screen is used.
  if (root.m_renderMode == RenderMode::ScreenSpaceCamera) {
    if (const Renderer* renderer = GetScene().FindService<Renderer>()) {
      if (const Camera* camera = renderer->MainCamera()) {
        const Camera::PixelRect& r = camera->GetPixelRect();
        return {glm::vec2(r.x, r.y), glm::vec2(r.x + r.width, r.y + r.height)};
      }
    }
  }
  return ScreenFrame(GetScene()).rect;
}

float Canvas::ScaleFactor() const {
  const Canvas& root = RootCanvas();
  return CanvasScaleFactor(PixelRect().Size(), root.m_referenceResolution, root.m_match);
}

glm::vec2 Canvas::Size() const { return RootFrame().rect.Size(); }

UiFrame Canvas::RootFrame() const {
  const UiRect pixels = PixelRect();
  const float scale = ScaleFactor();
  // A 1080x1920 pixel area at scale 2 becomes a 540x960 unit rectangle, with unit (0, 0) at the
  // area's lower left pixel corner.
  return {UiRect{glm::vec2(0.0F), pixels.Size() / scale}, UiMapping{pixels.min, glm::vec2(scale)}};
}

void Canvas::Walk(const std::function<void(const UiNode&)>& visit) const {
  if (!IsRootCanvas() || !GetGameObject().ActiveInHierarchy()) return;
  UiNode state;
  state.canvasRaycast = m_raycastEnabled;
  state.canvasScale = ScaleFactor();
  WalkNode(GetGameObject(), RootFrame(), state, true, visit);
}

// The state is passed by value, so what one child changes never reaches its siblings. All
// components are merged before the visit, so a group also affects graphics on its own object,
// whatever their component order.
void Canvas::WalkNode(const GameObject& object, const UiFrame& parentFrame, UiNode state, bool isRoot,
                      const std::function<void(const UiNode&)>& visit) const {
  if (!object.ActiveSelf()) return;
  state.object = &object;
  // The root's frame is the canvas itself; an object without a rectangle shares its parent's.
  const RectTransform* rect = isRoot ? nullptr : RectTransform::Of(object);
  state.frame = rect != nullptr ? rect->FrameIn(parentFrame) : parentFrame;
  bool masks = false;
  for (const auto& component : object.Components()) {
    Component* c = component.get();
    const auto* behaviour = dynamic_cast<const UiBehaviour*>(c);
    const UiBehaviour::Kind kind = behaviour != nullptr ? behaviour->UiKind() : UiBehaviour::Kind::Other;
    // A canvas is not a UiBehaviour.
    const Canvas* inner = !isRoot && behaviour == nullptr ? dynamic_cast<const Canvas*>(c) : nullptr;
    if (!c->Enabled()) {
      // A disabled inner canvas hides its hierarchy.
      if (inner != nullptr) return;
      continue;
    }
    if (kind == UiBehaviour::Kind::CanvasGroup) {
      const auto* group = static_cast<const CanvasGroup*>(behaviour);
      // Nested groups multiply: 0.5 inside 0.5 gives 0.25. The two flags combine with "and", so an
      // inner group cannot switch back on what an outer one switched off.
      state.alpha *= group->Alpha();
      state.interactable = state.interactable && group->Interactable();
      state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
    } else if (kind == UiBehaviour::Kind::Animation) {
      const auto* animation = static_cast<const UiAnimation*>(behaviour);
      if (animation->IsHidden()) return;
      state.alpha *= animation->Alpha();
    } else if (inner != nullptr) {
      // Replaces the inherited value, so an inner canvas can take touches under a root that does
      // not.
      state.canvasRaycast = inner->RaycastEnabled();
    }
    if (kind == UiBehaviour::Kind::Mask) masks = true;
  }
  state.screenRect = state.frame.mapping.ToScreen(state.frame.rect);
  visit(state);
  if (masks) {
    // The first mask sets the clip outright, because the default clip is an empty rectangle and
    // intersecting with it would cut everything away. This follows the visit, so the mask's own
    // object keeps the outer clip.
    state.clip = state.clipped ? state.clip.Intersect(state.screenRect) : state.screenRect;
    state.clipped = true;
  }
  const UiFrame frame = state.frame;
  for (const GameObject* child : object.Children()) {
    if (child->IsDestroyPending()) continue;
    WalkNode(*child, frame, state, false, visit);
  }
}

namespace {

// Children go first, so a parent's ApplyLayout runs after theirs in the same pass.
void LayoutNode(const GameObject& object) {
  if (!object.ActiveInHierarchy()) return;
  for (const GameObject* child : object.Children()) LayoutNode(*child);
  for (const auto& component : object.Components()) {
    if (auto* behaviour = dynamic_cast<UiBehaviour*>(component.get());
        behaviour != nullptr && behaviour->Enabled()) {
      behaviour->ApplyLayout();
    }
  }
}

}  // namespace

void Canvas::RebuildLayout() const {
  if (IsRootCanvas()) LayoutNode(GetGameObject());
}

void Canvas::OnEnable() {
  RendererComponent::OnEnable();
  if (UiSystem* system = GetScene().FindService<UiSystem>()) system->Register(*this);
}

void Canvas::OnDisable() {
  RendererComponent::OnDisable();
  if (UiSystem* system = GetScene().FindService<UiSystem>()) system->Unregister(*this);
}

void Canvas::Draw(DrawList& list, Renderer& renderer) {
  if (!IsRootCanvas()) return;
  // Must come before the walk, which reads the rectangles that layout may change.
  RebuildLayout();
  // Twenty bits of item numbers per canvas keep canvases of equal sort order apart.
  UiMesh mesh(list, EffectiveSortingOrder(), DrawRank() << 20U,
              static_cast<float>(renderer.Backend().OutputSize().y));
  Walk([&](const UiNode& node) {
    if (node.alpha <= 0.0F) return;
    for (const auto& component : node.object->Components()) {
      if (auto* graphic = dynamic_cast<Graphic*>(component.get()); graphic != nullptr && graphic->Enabled()) {
        graphic->Populate(mesh, node, renderer);
      }
    }
  });
}

}  // namespace engine::ui
