/*
 * Turns hits on a brick into lost life, money, colour, sound and effects. Awake caches the
 * renderer, collider, effects and text, and later methods test these pointers for null, so a brick
 * with parts missing still keeps count of its life. SetLife gives the life; TakeDamage lowers it,
 * pays the economy and informs WallManager if earnsMoney is set, then ends either in Break or in a
 * new life text and a hit sound. UpdateColor measures the life against colorTargetLife or, without
 * one, the saved level's target.
 */
#include "field/Wall.h"

#include <algorithm>

#include "economy/EconomyManager.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Scene.h"
#include "field/WallManager.h"
#include "services/SoundManager.h"
#include "visuals/HSVColorChanger.h"
#include "visuals/PSAutoDestroy.h"

namespace brikora {
namespace {

constexpr const char* kTutorialText = "TAP";

// A hit effect starts over at every hit, even while the last one still plays.
void Replay(engine::ParticleSystem* effect) {
  if (effect == nullptr) return;
  effect->Stop();
  effect->Play();
}

}  // namespace

void Wall::Awake() {
  rnderer = GetComponent<engine::MeshRenderer>();
  if (rnderer != nullptr) {
    // Called here for its effect: the brick gets its own material copy now, and SetColor reaches
    // the material through the same call.
    rnderer->MaterialInstance();
  } else {
    GetScene().GetLog().Warnf("Brick {}: no mesh renderer, it keeps no colour", GetGameObject().Name());
  }
  m_collider = GetComponent<engine::Collider>();
  destroyParticle = FindEffect("Destroy_FX");
  destroyWaveParticle = FindEffect("DestroyWave_FX");
  spawnParticle = FindEffect("Spawn_FX");
  tapParticle = FindEffect("Tap_FX");
  tapperTapParticle = FindEffect("Tapper_Tap_FX");
  engine::GameObject* text = GetGameObject().FindChild("Text");
  textMesh = text != nullptr ? text->GetComponent<engine::TextMesh>() : nullptr;
  if (textMesh == nullptr) GetScene().GetLog().Warnf("Brick {}: no \"Text\" child", GetGameObject().Name());
}

engine::ParticleSystem* Wall::FindEffect(const char* name) const {
  engine::GameObject* child = GetGameObject().FindChild(name);
  engine::ParticleSystem* effect = child != nullptr ? child->GetComponent<engine::ParticleSystem>() : nullptr;
  if (effect == nullptr) {
    GetScene().GetLog().Warnf("Brick {}: no \"{}\" effect", GetGameObject().Name(), name);
  }
  return effect;
}

void Wall::SetLife(const BigInteger& value) {
  if (value.Sign() < 0) {
    GetScene().GetLog().Warnf("Brick {}: life {} taken as 0", GetGameObject().Name(), value.ToString());
    life = BigInteger();
  } else {
    life = value;
  }
  ShowLife();
  if (life.Sign() > 0 && spawnParticle != nullptr) spawnParticle->Play();
}

void Wall::TakeDamage(const BigInteger& dmg, bool isBall) {
  // A hit is worth the smaller of life and damage. With life 30 and damage 50, 30 is dealt, earned
  // and taken off the level, and life ends at exactly 0.
  BigInteger dealt = life < dmg ? life : dmg;
  if (dealt.Sign() < 0) {
    GetScene().GetLog().Warnf("Brick {}: damage {} taken as 0", GetGameObject().Name(), dmg.ToString());
    dealt = BigInteger();
  }
  life -= dealt;
  if (earnsMoney) {
    Context().economy->EarnMoney(dealt);
    Context().walls->currentLevelLife -= dealt;
  }
  Replay(isBall ? tapParticle : tapperTapParticle);
  UpdateColor();
  // Announced after life and currentLevelLife are both lowered, so a listener that asks for the
  // progress gets the share including this hit.
  if (earnsMoney) Context().walls->LevelProgressChanged();
  if (life.Sign() <= 0) {
    life = BigInteger();
    Break();
  } else {
    ShowLife();
    Context().sound->Play_Sound("jump", kHitVolume);
  }
}

void Wall::Break() {
  // The colour must be set before Release, which starts the effect and then clears this pointer.
  if (destroyWaveParticle != nullptr) destroyWaveParticle->SetStartColor(Context().hsv->currentColor);
  Release(destroyParticle);
  Release(destroyWaveParticle);
  HideWall();
  Context().sound->Play_Sound("bubblePop", kBreakVolume);
}

void Wall::Release(engine::ParticleSystem*& effect) {
  if (effect == nullptr) return;
  engine::GameObject& object = effect->GetGameObject();
  // Read while the parents still apply. A root object's local scale is its world scale, so writing
  // this value back after detaching keeps the effect's size.
  const glm::vec3 scale = object.GetTransform().LossyScale();
  object.SetParent(nullptr, true);
  object.GetTransform().SetLocalScale(scale);
  effect->Play();
  if (auto* autoDestroy = object.GetComponent<PSAutoDestroy>()) autoDestroy->isPlayed = true;
  // The effect now removes itself; the brick must not reach it again.
  effect = nullptr;
}

// Works in whole percent, rounded down, and mixes in two halves: life 75 of 100 gives t = 0.25,
// midway between full and half; life 25 gives t = 0.75, midway between half and empty. The target
// is the divisor, so callers must rule out zero first, as UpdateColor does.
glm::vec4 Wall::RampColor(const BigInteger& life, const BigInteger& targetLife, const BrickRamp& ramp) {
  // Shares above 100 % all show red; the clamp also keeps the quotient within float reach.
  BigInteger share = life * 100 / targetLife;
  share = std::clamp(share, BigInteger(0), BigInteger(200));
  const float p = share.ToFloat();
  const float t = 1.0F - p / 100.0F;
  if (t <= 0.5F) return glm::mix(ramp.full, ramp.half, std::clamp(2.0F * t, 0.0F, 1.0F));
  return glm::mix(ramp.half, ramp.empty, std::clamp(2.0F * (t - 0.5F), 0.0F, 1.0F));
}

void Wall::UpdateColor() {
  const BigInteger& target =
      colorTargetLife.Sign() > 0 ? colorTargetLife : Context().walls->LastSavedLevel().TargetHealth;
  // Without a positive target there is no share to compute, and the brick keeps its present
  // colour.
  if (target.Sign() <= 0) return;
  SetColor(RampColor(life, target, ramp));
}

void Wall::SetColor(const glm::vec4& colour) {
  if (rnderer != nullptr) rnderer->MaterialInstance().SetColor(colour);
}

void Wall::ShowLife() {
  if (textMesh != nullptr) textMesh->SetText(EconomyManager::GetAmountString(life));
}

void Wall::HideWall() {
  if (rnderer != nullptr) rnderer->SetEnabled(false);
  if (m_collider != nullptr) m_collider->SetEnabled(false);
  if (textMesh != nullptr) textMesh->GetGameObject().SetActive(false);
}

// Must run after SetLife and UpdateColor, which write the same text and colour. A later hit that
// leaves life puts the number back through ShowLife.
void Wall::SetTutorialWall() {
  if (textMesh != nullptr) textMesh->SetText(kTutorialText);
  SetColor(ramp.tutorial);
}

}  // namespace brikora
