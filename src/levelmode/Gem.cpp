#include "levelmode/Gem.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "economy/GemManager.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "levelmode/LevelManager.h"
#include "levelmode/TextMeshScript.h"

namespace brikora {

void Gem::Awake() {
  m_look = GetGameObject().FindChild("Look");
  if (meshRenderer == nullptr && m_look != nullptr) {
    meshRenderer = m_look->GetComponent<engine::RendererComponent>();
  }
}

std::string Gem::LabelText() { return "+" + std::to_string(GemManager::kGemsPerCollect); }

bool Gem::IsCollected() const { return m_collected || (meshRenderer != nullptr && !meshRenderer->Enabled()); }

void Gem::FixedUpdate() {
  const float step = GetScene().GetTime().FixedDeltaTime();
  const float target = moveLength * static_cast<float>(direction);
  currentMovement += (target - currentMovement) * std::fmin(2.0F * step, 1.0F);
  if (std::fabs(currentMovement) > 0.95F * moveLength) direction = -direction;
  glm::vec3 at = GetTransform().Position();
  at.y += currentMovement;
  GetTransform().SetPosition(at);
  // Only the look turns: the trigger stays a circle in the plane of play. The look is a flat
  // picture, so the turn about the vertical axis is drawn as its width (a coin's), never so
  // narrow that the gem vanishes edge-on.
  if (m_look != nullptr) {
    m_turn = std::fmod(m_turn + kTurnDegreesPerSecond * step, 360.0F);
    const float width = std::fmax(std::fabs(std::cos(glm::radians(m_turn))), kNarrowestShare);
    glm::vec3 scale = m_look->GetTransform().LocalScale();
    if (m_lookWidth <= 0.0F) m_lookWidth = scale.x;
    scale.x = m_lookWidth * width;
    m_look->GetTransform().SetLocalScale(scale);
  }
}

void Gem::OnTriggerEnter(engine::Collider& other) {
  const engine::GameObject& object = other.GetGameObject();
  // The player of the mode stays on its line; its balls are what reach the rows.
  if (object.CompareTag("Player") || object.CompareTag("throwball")) Collect();
}

bool Gem::Collect() {
  if (IsCollected()) return false;
  m_collected = true;
  Context().gems->Gem_Collected();
  if (LevelManager* levels = Context().levels.Get()) levels->GemTaken(GetTransform().Position());
  GetScene().GetLog().Infof("Gem: {} collected", LabelText());
  if (idleParticle != nullptr) idleParticle->Stop();
  if (collectedParticle != nullptr) collectedParticle->Play();
  if (meshRenderer != nullptr) meshRenderer->SetEnabled(false);
  Invoke(
      [this] {
        GetGameObject().SetName("dead");
        GetScene().Destroy(GetGameObject());
      },
      kDestroyDelay, "Destroy");
  if (labelPrefab.build) {
    const glm::vec3 at = GetTransform().Position() + glm::vec3(0.0F, kLabelHeight, 0.0F);
    engine::GameObject& label = GetScene().Instantiate(labelPrefab, at, glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
    if (auto* text = label.GetComponent<engine::TextMesh>()) {
      text->SetCharacterSize(kLabelCharacterSize);
      text->SetText(LabelText());
      text->SetColor(kLabelColour);
    }
    if (auto* script = label.GetComponent<TextMeshScript>()) script->fadeTime = kLabelFadeTime;
  }
  return true;
}

}  // namespace brikora
