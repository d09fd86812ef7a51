/*
 * Puts the effect's object to rest until it is armed, then destroys it once its particle system is
 * no longer alive.
 */
#include "visuals/PSAutoDestroy.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"

namespace brikora {

void PSAutoDestroy::Start() { ps = GetComponent<engine::ParticleSystem>(); }

void PSAutoDestroy::Update() {
  if (!isPlayed) {
    SetResting(true);  // until armed
    return;
  }
  if (ps != nullptr && !ps->IsAlive()) GetScene().Destroy(GetGameObject());
}

}  // namespace brikora
