/*
 * Floats a label upward at a constant speed and, given a fade time, lowers its alpha on each fixed
 * step until it destroys its object.
 */
#include "levelmode/TextMeshScript.h"

#include <string>

#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace brikora {

void TextMeshScript::Awake() {
  if (textMeshComponent == nullptr) textMeshComponent = GetComponent<engine::TextMesh>();
}

void TextMeshScript::FixedUpdate() {
  const float step = GetScene().GetTime().FixedDeltaTime();
  if (fadeTime > 0.0F && textMeshComponent != nullptr) {
    if (textMeshComponent->Alpha() <= 0.0F) {
      GetGameObject().SetName("dead");
      GetScene().Destroy(GetGameObject());
    } else {
      // With fadeTime 2 and steps of 0.02 s, each step takes 0.01 off the alpha.
      textMeshComponent->SetAlpha(textMeshComponent->Alpha() - step / fadeTime);
    }
  }
  glm::vec3 at = GetTransform().Position();
  at.y += kRiseSpeed * step;
  GetTransform().SetPosition(at);
}

}  // namespace brikora
