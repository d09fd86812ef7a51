/*
 * Turns the economy record into balls and keeps them in a map by type, which later calls use to
 * find the ball to refresh. Start empties that map and spawns each type whose damage is positive.
 * SpawnBall and UpgradeBall copy the damage out of the record when called, so the record has to be
 * changed before either call. A ball's look comes from the context, with a cached material per
 * type as the fallback.
 */
#include "field/HitBallManager.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "economy/EconomyManager.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "field/HitBall.h"
#include "platform/Random.h"
#include "visuals/HSVColorChanger.h"

namespace brikora {
void HitBallManager::Start() {
  Container();
  hitBallList.clear();
  SpawnBalls();
}

engine::GameObject* HitBallManager::Container() {
  // The pointer is kept after the first lookup, so the scene is searched, and a missing container
  // warned about, only once while it stays set.
  if (hitBallsContainer != nullptr) return hitBallsContainer;
  hitBallsContainer = GetScene().Find(kContainerName);
  if (hitBallsContainer == nullptr) {
    GetScene().GetLog().Warnf("Balls: no \"{}\" object in the scene; made an empty one", kContainerName);
    hitBallsContainer = &GetScene().CreateObject(std::string(kContainerName));
  }
  return hitBallsContainer;
}

bool HitBallManager::IsBallType(int id) const { return id >= kFirstBallType && id <= kLastBallType; }

BigInteger HitBallManager::DamageOf(int id) const {
  const auto& damages = Context().economy->EcoPack().damages;
  // An id outside the list gives zero, which SpawnBalls treats as not bought, so a short damages
  // list is harmless here. Ball ids index the list directly because entry 0 is the tap damage.
  return id >= 0 && static_cast<std::size_t>(id) < damages.size() ? damages[static_cast<std::size_t>(id)]
                                                                  : BigInteger();
}

void HitBallManager::SpawnBalls() {
  for (int id = kFirstBallType; id <= kLastBallType; ++id) {
    if (DamageOf(id).Sign() > 0) SpawnBall(id);
  }
}

void HitBallManager::SpawnBall(int id) {
  engine::Log& log = GetScene().GetLog();
  if (!IsBallType(id)) {
    log.Warnf("Balls: no ball type {}", id);
    return;
  }
  // A second ball of the same type would take over the map entry and leave the first one out of
  // reach of UpgradeBall.
  if (hitBallList.contains(id)) {
    log.Warnf("Balls: type {} has its ball already; its damage is refreshed", id);
    UpgradeBall(id);
    return;
  }
  engine::GameObject& ball =
      GetScene().Instantiate(hitBallPrefab, spawnPoint, glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
  if (auto* body = ball.GetComponent<engine::Rigidbody>()) {
    // The body is brought to rest and made non-kinematic before the push, since a kinematic body
    // does not respond to forces.
    body->SetVelocity(glm::vec3(0.0F));
    body->SetKinematic(false);
    platform::Random& random = *Context().random;
    const float x = static_cast<float>(random.Range(-5, 5));
    const float y = static_cast<float>(random.Range(-5, 5));
    body->AddForce({x, y, 0.0F}, engine::ForceMode::Impulse);
  }
  ball.SetParent(Container(), true);
  auto* hitBall = ball.GetComponent<HitBall>();
  if (hitBall == nullptr) {
    log.Warnf("Balls: the ball template has no HitBall; type {} does no damage", id);
    return;
  }
  hitBall->ID = id;
  hitBall->damage = DamageOf(id);
  // Registered before the look is set up, so a template without a renderer still yields a ball
  // that deals damage and can be upgraded.
  hitBallList[id] = hitBall;

  engine::GameObject* look = ball.FindChild(kLookChildName);
  auto* renderer = look != nullptr ? look->GetComponent<engine::MeshRenderer>() : nullptr;
  if (renderer == nullptr) {
    log.Warnf("Balls: the ball template has no \"{}\" renderer", kLookChildName);
    return;
  }
  // The skins decide each ball's look (GameContext::ballLooks); a ball they give none keeps a
  // colour of its own.
  std::shared_ptr<engine::Material> material = Context().ballLooks->BallLook(id);
  renderer->SetSharedMaterial(material != nullptr ? std::move(material) : DefaultBallMaterial(id));
}

void HitBallManager::UpgradeBall(int id) {
  const auto found = hitBallList.find(id);
  if (found == hitBallList.end()) {
    GetScene().GetLog().Warnf("Balls: no ball of type {} to upgrade", id);
    return;
  }
  found->second->ID = id;
  // The ball reads this field at each brick contact, so the new damage counts from the next hit.
  found->second->damage = DamageOf(id);
}

glm::vec4 HitBallManager::DefaultBallColor(int id) {
  if (id < kFirstBallType || id > kLastBallType) return {0.75F, 0.75F, 0.78F, 1.0F};
  const auto slot = static_cast<std::size_t>(id);
  // The golden angle walks the hue circle without two neighbours landing close; three bands
  // of saturation and brightness keep types a full turn apart from looking alike.
  const float hue = std::fmod(0.08F + static_cast<float>(slot - 1) * 0.381966F, 1.0F);
  // Bands repeat every three types. Type 4 has slot - 1 = 3: its hue is 0.08 + 1.1459, wrapped to
  // about 0.226, and band 0 gives saturation 0.85 and value 1.
  const int band = static_cast<int>((slot - 1) % 3);
  const float saturation = band == 0 ? 0.85F : (band == 1 ? 0.55F : 0.95F);
  const float value = band == 0 ? 1.0F : (band == 1 ? 0.95F : 0.75F);
  return HSVColorChanger::HsvToRgb(hue, saturation, value);
}

std::shared_ptr<engine::Material> HitBallManager::DefaultBallMaterial(int id) {
  // Ids outside the range share slot 0, which no ball type uses; the first such id to arrive names
  // that material.
  const std::size_t slot = IsBallType(id) ? static_cast<std::size_t>(id) : 0;
  std::shared_ptr<engine::Material>& cached = m_defaultLooks[slot];
  if (cached == nullptr) {
    cached = std::make_shared<engine::Material>(fmt::format("Ball{}", id), DefaultBallColor(id));
  }
  return cached;
}

}  // namespace brikora
