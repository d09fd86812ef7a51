#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "engine/render/RendererComponent.h"
#include "engine/ui/Linkable.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// What the walk over a canvas knows of one active object.
struct UiNode {
  const GameObject* object = nullptr;
  UiFrame frame;       // the object's rectangle in its units, and their mapping to the screen
  UiRect screenRect;   // the rectangle in screen pixels, y up
  float alpha = 1.0F;  // group opacity and fades of this object and its parents
  bool clipped = false;
  UiRect clip;                 // when clipped: screen pixels outside it are cut away
  bool canvasRaycast = true;   // the nearest canvas takes touches
  bool blocksRaycasts = true;  // no group above lets touches through
  bool interactable = true;    // no group above forbids interaction
  float canvasScale = 1.0F;    // screen pixels per canvas unit

  bool Raycastable() const { return canvasRaycast && blocksRaycasts; }
};

// A screen-space root of UI objects: draws its hierarchy over the world and takes touches.
//
// The canvas fills the screen (or, in camera mode, the main camera's pixel rectangle). Its units
// are reference pixels: the reference resolution is scaled to the screen keeping its aspect,
// matching the width, the height or a blend of both (0 width, 1 height, blended in log space).
//
// Canvases draw after the world, lower sort orders first; at equal sort orders the canvas
// enabled earlier draws first. A canvas in window mode is an overlay: drawn over the whole
// output, bars included, with or without a camera, after every camera-mode canvas, which is cut
// to the camera's view like the world. Within a canvas, objects draw in hierarchy order
// (parents before children, children in order), so later ones lie on top. A canvas below
// another canvas is drawn inline by its root; disabling it hides its hierarchy, and its own
// touch switch governs the graphics below it.
class Canvas : public RendererComponent, public Linkable {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

  // Added to the sort order: far above every world renderer's sorting order.
  static constexpr int kSortingOrderBase = 1 << 24;
  static constexpr int kMaxSortOrder = 1 << 20;
  static constexpr glm::vec2 kDefaultReferenceResolution{540.0F, 960.0F};

  int SortOrder() const { return m_sortOrder; }
  // Clamped to +-kMaxSortOrder.
  void SetSortOrder(int order);

  // The canvas's touch hit-testing. Off: touches pass through to the canvases below.
  bool RaycastEnabled() const { return m_raycastEnabled; }
  void SetRaycastEnabled(bool on) { m_raycastEnabled = on; }

  RenderMode GetRenderMode() const { return m_renderMode; }
  void SetRenderMode(RenderMode mode) { m_renderMode = mode; }
  glm::vec2 ReferenceResolution() const { return m_referenceResolution; }
  // Components of zero or less are taken as the default.
  void SetReferenceResolution(glm::vec2 size);
  float MatchWidthOrHeight() const { return m_match; }
  // Clamped to 0..1.
  void SetMatchWidthOrHeight(float match);

  // True when no parent object holds a canvas.
  bool IsRootCanvas() const;
  // The root canvas this canvas is drawn with (itself for a root).
  const Canvas& RootCanvas() const;
  // The screen area of the root canvas, pixels y up.
  UiRect PixelRect() const;
  // Screen pixels per canvas unit.
  float ScaleFactor() const;
  // The canvas size in canvas units.
  glm::vec2 Size() const;
  // The root frame: the whole canvas in canvas units, mapped to its pixel rectangle.
  UiFrame RootFrame() const;

  // Visits every active object of a root canvas's hierarchy in drawing order; objects hidden by
  // a move-out or under a disabled inner canvas are left out with their children. Does nothing
  // for an inner canvas.
  void Walk(const std::function<void(const UiNode&)>& visit) const;

  // Runs ApplyLayout of every UI behaviour of a root canvas's active hierarchy, children first.
  void RebuildLayout() const;

  // Draw-order key: larger draws later, on top. Matches the order of the drawing itself.
  std::uint64_t DrawRank() const { return DrawOrder(); }
  int EffectiveSortingOrder() const { return kSortingOrderBase + m_sortOrder; }

  void OnEnable() override;
  void OnDisable() override;
  void Draw(DrawList& list, Renderer& renderer) override;
  bool DrawsOverlay() const override { return m_renderMode == RenderMode::ScreenSpaceOverlay; }

 private:
  void WalkNode(const GameObject& object, const UiFrame& parentFrame, UiNode state, bool isRoot,
                const std::function<void(const UiNode&)>& visit) const;

  int m_sortOrder = 0;
  bool m_raycastEnabled = true;
  RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
  glm::vec2 m_referenceResolution = kDefaultReferenceResolution;
  float m_match = 0.0F;
};

// The scale factor of a canvas scaler: the reference scaled to the screen matching its width
// (match 0), its height (1) or a blend in between, in log space.
float CanvasScaleFactor(glm::vec2 screenSize, glm::vec2 referenceResolution, float match);

}  // namespace engine::ui
