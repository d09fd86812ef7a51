/*
 * Plays confetti bursts whose settings are written in canvas units, while the particles live in
 * the world. Awake keeps an unscaled copy of each particle system's settings, and each Play places
 * the object in front of the main camera, scales from those copies and restarts the systems. The
 * builder creates the systems first and adds the controlling component last, because Awake
 * collects only the systems that exist by then.
 */
#include "screens/ScreenConfetti.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleRecipes.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace brikora {
namespace {

// The three colour pairs, one recipe each.
constexpr std::array<std::string_view, 3> kRecipes = {"confetti0", "confetti1", "confetti2"};

// The search starts at the object itself and climbs, so the nearest canvas wins; null when there
// is none up to the root.
const engine::ui::Canvas* CanvasAbove(const engine::GameObject& object) {
  for (const engine::GameObject* at = &object; at != nullptr; at = at->Parent()) {
    if (const auto* canvas = at->GetComponent<engine::ui::Canvas>()) return canvas;
  }
  return nullptr;
}

}  // namespace

void ScreenConfetti::Awake() {
  m_parts.clear();
  for (engine::ParticleSystem* system :
       GetGameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
    // The copy is taken before any Play has written scaled values into the system.
    m_parts.push_back({system, system->Main()});
  }
}

void ScreenConfetti::Play() {
  if (m_parts.empty()) return;
  auto* renderer = GetScene().FindService<engine::Renderer>();
  engine::Camera* camera = renderer != nullptr ? renderer->MainCamera() : nullptr;
  const engine::ui::Canvas* canvas = CanvasAbove(GetGameObject());
  // Without a camera or a canvas the burst still plays, unscaled and where the object already
  // stands.
  float unitsPerCanvasUnit = 1.0F;
  if (camera != nullptr && canvas != nullptr) {
    const engine::ui::UiRect screen = canvas->PixelRect();
    // With a screen rectangle from y = 0 to 1000 and a share of 0.62, the burst starts at y = 620,
    // centred across.
    const glm::vec2 at(screen.Center().x, screen.min.y + screen.Height() * heightShare);
    glm::vec3 world = camera->ScreenToWorldPoint(at);
    // One unit past the camera in z, whatever depth the conversion gave.
    world.z = camera->GetTransform().Position().z + 1.0F;
    GetTransform().SetPosition(world);
    // Canvas units to pixels, then pixels to world units: a scale factor of 2 and 0.01 units per
    // pixel give 0.02, so a start speed of 300 becomes 6.
    unitsPerCanvasUnit = canvas->ScaleFactor() * camera->UnitsPerPixel();
  }
  const float k = unitsPerCanvasUnit;
  for (Part& part : m_parts) {
    engine::ParticleSystem::Settings& settings = part.system->Main();
    // Starting from the stored look rather than the current settings keeps the scale from
    // multiplying with every burst, and lets a changed screen size take effect at the next one.
    settings = part.look;
    settings.startSpeed = {part.look.startSpeed.min * k, part.look.startSpeed.max * k};
    settings.startSize = {part.look.startSize.min * k, part.look.startSize.max * k};
    settings.radius = part.look.radius * k;
    settings.gravityModifier = part.look.gravityModifier * k;
    part.system->Clear();
    part.system->Stop();
    part.system->Play();
  }
}

void ScreenConfetti::Stop() {
  for (Part& part : m_parts) part.system->Stop();
}

std::size_t ScreenConfetti::AliveCount() const {
  std::size_t alive = 0;
  for (const Part& part : m_parts) alive += part.system->ParticleCount();
  return alive;
}

ScreenConfetti& AddScreenConfetti(engine::Scene& scene, engine::GameObject& root) {
  engine::GameObject& konfeti = scene.CreateObject("Konfeti", &root);
  std::shared_ptr<engine::Material> chip;
  if (auto* ui = scene.FindService<engine::ui::UiSystem>()) {
    if (const engine::ui::Sprite* sprite = ui->FindSprite("confetti")) {
      chip = std::make_shared<engine::Material>("Confetti");
      chip->SetMainTexture(sprite->texture);
    }
  }
  // One above the canvas's effective order, so the chips draw over the screen; a root without a
  // canvas gets the base order.
  const auto* canvas = root.GetComponent<engine::ui::Canvas>();
  const int order =
      canvas != nullptr ? canvas->EffectiveSortingOrder() + 1 : engine::ui::Canvas::kSortingOrderBase;
  const auto* recipes = scene.FindService<engine::ParticleRecipes>();
  for (std::size_t i = 0; i < kRecipes.size(); ++i) {
    // The first system sits on the main object and the others on its children, so one search from
    // the main object reaches all three.
    engine::GameObject& holder =
        i == 0 ? konfeti : scene.CreateObject("Konfeti" + std::to_string(i), &konfeti);
    const engine::ParticleSystem::Settings* recipe =
        recipes != nullptr ? recipes->Find(kRecipes[i]) : nullptr;
    // A missing recipe costs only a warning: the system is still made, with default settings.
    if (recipe == nullptr) scene.GetLog().Warnf("{}: no particle recipe {}", root.Name(), kRecipes[i]);
    auto& system = holder.AddComponent<engine::ParticleSystem>(
        recipe != nullptr ? *recipe : engine::ParticleSystem::Settings{});
    system.SetSortingOrder(order);
    if (chip) system.SetSharedMaterial(chip);
  }
  return konfeti.AddComponent<ScreenConfetti>();
}

}  // namespace brikora
