/*
 * Looks up the particle system once at start, then checks each frame whether the object can go.
 */
#include "visuals/PSAutoDestroy.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"

namespace brikora {

void PSAutoDestroy::Start() { ps = GetComponent<engine::ParticleSystem>(); }

void PSAutoDestroy::Update() {
  if (ps != nullptr && isPlayed && !ps->IsAlive()) GetScene().Destroy(GetGameObject());
}

}  // namespace brikora
