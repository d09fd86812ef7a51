#include "content/GemPrefab.h"

#include <memory>
#include <utility>

#include "content/GameContent.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"
#include "levelmode/Gem.h"
#include "levelmode/TextMeshScript.h"

namespace brikora {
namespace {

using Settings = engine::ParticleSystem::Settings;

// Above the bricks (0), their sparks (4) and the balls' numbers; the label above everything.
constexpr int kGemOrder = 5;
constexpr int kLabelOrder = 6;
constexpr float kGemSize = 2.2F;
constexpr float kTriggerRadius = 0.85F;

Settings RecipeOrDefault(const GameContent& content, std::string_view name) {
  const Settings* recipe = content.particles.Find(name);
  return recipe != nullptr ? *recipe : Settings{};
}

engine::Prefab MakeLabelPrefab() {
  return {"GemLabel", [](engine::GameObject& root) {
            auto& text = root.AddComponent<engine::TextMesh>();
            text.SetFontSize(40);
            text.SetCharacterSize(Gem::kLabelCharacterSize);
            text.SetOutlineWidth(2);
            text.SetColor(Gem::kLabelColour);
            text.SetSortingOrder(kLabelOrder);
            root.AddComponent<TextMeshScript>();
          }};
}

}  // namespace

engine::Prefab MakeGemPrefab(const GameContext& context, const GameContent& content) {
  auto material = std::make_shared<engine::Material>("Gem", glm::vec4(1.0F));
  return {"gem", [&context, &content, material, label = MakeLabelPrefab()](engine::GameObject& root) {
            engine::Scene& scene = root.GetScene();
            root.SetTag("Gem");
            if (!material->MainTexture().Valid()) {
              if (const auto* ui = scene.FindService<engine::ui::UiSystem>()) {
                if (const engine::ui::Sprite* sprite = ui->FindSprite("gem")) {
                  material->SetMainTexture(sprite->texture);
                }
              }
            }
            auto& trigger = root.AddComponent<engine::SphereCollider>();
            trigger.SetRadius(kTriggerRadius);
            trigger.SetTrigger(true);
            engine::GameObject& look = scene.CreateObject("Look", &root);
            look.GetTransform().SetLocalScale({kGemSize, kGemSize, 1.0F});
            look.AddComponent<engine::MeshRenderer>(engine::Mesh::Quad, material).SetSortingOrder(kGemOrder);
            engine::GameObject& sparkle = scene.CreateObject("IdleParticle", &root);
            auto& idle = sparkle.AddComponent<engine::ParticleSystem>(RecipeOrDefault(content, "gemSparkle"));
            idle.SetSortingOrder(kGemOrder);
            engine::GameObject& burst = scene.CreateObject("CollectedParticle", &root);
            auto& collected =
                burst.AddComponent<engine::ParticleSystem>(RecipeOrDefault(content, "gemCollect"));
            collected.SetSortingOrder(kLabelOrder);
            auto& gem = root.AddComponent<Gem>(context);
            gem.idleParticle = &idle;
            gem.collectedParticle = &collected;
            gem.labelPrefab = label;
          }};
}

}  // namespace brikora
