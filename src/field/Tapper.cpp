#include "field/Tapper.h"

#include "economy/EconomyManager.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiSystem.h"
#include "field/Wall.h"
#include "field/WallManager.h"

namespace brikora {

void Tapper::Update() {
  if (GetScene().GetTime().TimeScale() != 1.0F || Context().walls->suspended) return;
  const engine::Input* input = GetScene().FindService<engine::Input>();
  if (input == nullptr || input->TouchCount() == 0) return;
  if (Context().idleScreen->IsIdleScreenOpen()) return;
  const auto* ui = GetScene().FindService<engine::ui::UiSystem>();
  for (const engine::Touch& touch : input->Touches()) {
    if (touch.phase != engine::TouchPhase::Began) continue;
    // A press on a screen (a menu over the field, a HUD button) is the screen's, not a brick's.
    if (ui != nullptr && ui->Raycast(touch.position).graphic != nullptr) continue;
    Tap(touch.position);
  }
}

void Tapper::Tap(glm::vec2 screenPosition) {
  auto* physics = GetScene().FindService<engine::PhysicsWorld>();
  if (physics == nullptr) return;
  // The camera looks along +z: the ray leaves the screen point at the camera's depth.
  const engine::Camera& camera = *Context().mainCamera;
  glm::vec3 eye = camera.ScreenToWorldPoint(screenPosition);
  eye.z = camera.GetTransform().Position().z;
  const auto hit = physics->RaycastForward(eye, kRayLength);
  if (!hit || hit->gameObject == nullptr || !hit->gameObject->CompareTag("Ground")) return;
  auto* wall = hit->gameObject->GetComponent<Wall>();
  if (wall == nullptr) return;
  EconomyManager& economy = *Context().economy;
  const EconomyPack& pack = economy.EcoPack();
  BigInteger damage = pack.damages.empty() ? BigInteger() : pack.damages[0];
  if (!(pack.tapDamageMultiplierEndDate < economy.Now())) damage = damage * kTapBoostMultiplier;
  wall->TakeDamage(damage, false);
}

}  // namespace brikora
