#include "content/CostumeSetup.h"

#include <memory>

#include "content/SkinArt.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "screens/CostumeManager.h"

namespace brikora {

CostumeManager& AddCostumeManager(engine::GameObject& root, const GameContext& context) {
  engine::Scene& scene = root.GetScene();
  auto& costumes = root.AddComponent<CostumeManager>(context);
  costumes.charMat = std::make_shared<engine::Material>("charMat");
  costumes.eyesMat = std::make_shared<engine::Material>("eyesMat");
  costumes.char2dMat = std::make_shared<engine::Material>("char2dMat");
  auto* renderer = scene.FindService<engine::Renderer>();
  if (renderer == nullptr) {
    scene.GetLog().Warn("Skins: no renderer, so the skins have no pictures");
    return costumes;
  }
  for (int id = kFirstFlatSkin; id <= kLastFlatSkin; ++id) {
    *costumes.FlatTextureSlot(id) = renderer->CreateTexture(DrawFlatSkin(id, kFlatSkinTextureSize));
  }
  return costumes;
}

}  // namespace brikora
