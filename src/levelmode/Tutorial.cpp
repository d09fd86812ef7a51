/*
 * Animates two interface hints. Tutorial swaps pictures in Update, on a clock of its own, and
 * slides the image in FixedUpdate while the first picture shows; Awake records the start position
 * that OnEnable and Switch return to. Tutorial2 keeps its own point on a circle and turns it a
 * little on each fixed step.
 */
#include "levelmode/Tutorial.h"

#include <cmath>

#include "core/GameManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace brikora {

void Tutorial::Awake() {
  if (image == nullptr) image = GetGameObject().GetComponent<engine::ui::Image>();
  if (const auto* rect = engine::ui::RectTransform::Of(GetGameObject())) {
    startPosition = rect->AnchoredPosition();
  }
  Reset();
}

void Tutorial::OnEnable() {
  if (auto* rect = engine::ui::RectTransform::Of(GetGameObject())) rect->SetAnchoredPosition(startPosition);
  Reset();
}

void Tutorial::Reset() {
  if (image != nullptr) image->SetSprite(sprite1);
  timePast = 0.0F;
  nextSwitchTime = kSpeed;
  speed = kSpeed;
}

bool Tutorial::ShowsFirst() const { return image != nullptr && image->GetSprite() == sprite1; }

void Tutorial::Update() {
  timePast += GetScene().GetTime().DeltaTime();
  // timePast also grows while the game is not played, so switches that fell due meanwhile are made
  // up one a frame.
  if (Context().game->play && timePast >= nextSwitchTime) {
    Switch();
    // Counted from the due time, not from now, so a late frame does not shift the rhythm: 0.8,
    // 1.6, 2.4.
    nextSwitchTime += speed;
  }
}

void Tutorial::Switch() {
  if (image == nullptr) return;
  // The pictures are told apart as themselves, not by their names: one name may hold the other.
  if (ShowsFirst()) {
    image->SetSprite(sprite2);
    return;
  }
  if (auto* rect = engine::ui::RectTransform::Of(GetGameObject())) rect->SetAnchoredPosition(startPosition);
  image->SetSprite(sprite1);
}

void Tutorial::FixedUpdate() {
  if (!ShowsFirst()) return;
  auto* rect = engine::ui::RectTransform::Of(GetGameObject());
  if (rect == nullptr) return;
  const float step = GetScene().GetTime().FixedDeltaTime();
  rect->SetAnchoredPosition(rect->AnchoredPosition() - glm::vec2(0.0F, slideSpeed * step));
}

void Tutorial2::Awake() { position = pivot + glm::vec2(radius, 0.0F); }

void Tutorial2::FixedUpdate() {
  const float radians = glm::radians(anglePerSecond * GetScene().GetTime().FixedDeltaTime());
  const glm::vec2 offset = position - pivot;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  // Rotates the offset from the pivot; at 180 degrees a second a 0.02-s step turns it 3.6 degrees.
  position = pivot + glm::vec2(offset.x * c - offset.y * s, offset.x * s + offset.y * c);
  if (auto* rect = engine::ui::RectTransform::Of(GetGameObject())) rect->SetAnchoredPosition(position);
}

}  // namespace brikora
