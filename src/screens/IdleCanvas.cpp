/*
 * Counts up the money earned while the game was closed and pays it out once, or hands over to a
 * rewarded video for the doubled payment. LoadIdleCanvas builds the tree while it is inactive and
 * then activates it, so Awake can find the children by name and keep the confetti's unscaled
 * settings. Show starts the count-up, the confetti and the repeating check on the doubling button.
 * The take buttons stay dead until the count-up sets isAnimDone, after which TakeButton_Click pays
 * or plays the video and calls Hide.
 */
#include "screens/IdleCanvas.h"

#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "economy/EconomyManager.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleRecipes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/AssetDir.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "screens/FadeControl.h"
#include "services/AdmobManager.h"
#include "services/SoundManager.h"

namespace brikora {
namespace {

// Gives null both when the path leads nowhere and when the object lacks the component, so callers
// need one test only.
template <class T>
T* FindIn(const engine::GameObject& root, std::string_view path) {
  engine::GameObject* object = root.FindChild(path);
  return object != nullptr ? object->GetComponent<T>() : nullptr;
}

// The confetti's sizes and speeds are laid out in canvas units; this many world units make one.
float WorldUnitsPerCanvasUnit(const engine::Camera& camera, const engine::ui::Canvas* canvas) {
  // For example, a canvas scale of 1.5 at 0.01 world units per pixel gives 0.015, so a chip 20
  // canvas units wide becomes 0.3 world units wide.
  const float canvasScale = canvas != nullptr ? canvas->ScaleFactor() : 1.0F;
  return canvasScale * camera.UnitsPerPixel();
}

}  // namespace

// Only references that are still null are looked up, so ones set beforehand are kept. A missing
// text or button gives a warning, not a failure, and later uses test for null.
void IdleCanvas::Awake() {
  BaseCanvas::Awake();
  const engine::GameObject& root = GetGameObject();
  if (darkPanelFade == nullptr) darkPanelFade = FindIn<FadeControl>(root, "DarkPanel");
  if (amountText == nullptr) amountText = FindIn<engine::ui::Text>(root, "Window/AmountText");
  if (takeButton == nullptr) takeButton = FindIn<engine::ui::Button>(root, "Window/TakeButton");
  if (takeX2Button == nullptr) takeX2Button = FindIn<engine::ui::Button>(root, "Window/TakeX2Button");
  if (konfetiParticle == nullptr) konfetiParticle = FindIn<engine::ParticleSystem>(root, "Konfeti");
  if (amountText == nullptr || takeButton == nullptr || takeX2Button == nullptr) {
    GetScene().GetLog().Warnf("{}: the amount text or a take button is missing", root.Name());
  }
  if (konfetiParticle != nullptr) {
    for (engine::ParticleSystem* system :
         konfetiParticle->GetGameObject().GetComponentsInChildren<engine::ParticleSystem>(true)) {
      // The settings are copied here, before the first scaling. PlayConfetti starts from this copy
      // at every opening; scaling the live settings instead would multiply the factor in again
      // each time.
      m_confetti.push_back({system, system->Main()});
    }
  }
}

void IdleCanvas::Start() {
  SetAmount("0");
  HideNow();
}

// The object is activated before the routine and the repeating call are started, since its calls
// do not outlive a deactivation.
void IdleCanvas::Show() {
  isOpen = true;
  GetGameObject().SetActive(true);
  if (darkPanelFade != nullptr) darkPanelFade->FadeIn(kFadeInSeconds);
  PlayConfetti();
  BaseCanvas::Show();
  // Without this, reopening during a count-up would leave two routines writing to the same text.
  StopCoroutine("IncreaseIdleAmountText");
  StartCoroutine(IncreaseIdleAmountText(kCountStepSeconds, kCountSeconds), "IncreaseIdleAmountText");
  // Calls end whenever the object is deactivated, so the check restarts with every opening.
  CancelInvoke("OrganizeButtons");
  OrganizeButtons();
  InvokeRepeating([this] { OrganizeButtons(); }, kOrganizePeriod, kOrganizePeriod, "OrganizeButtons");
}

// isOpen drops at once, so IsIdleScreenOpen already answers false while the backdrop is still
// fading.
void IdleCanvas::Hide() {
  isOpen = false;
  if (darkPanelFade != nullptr) darkPanelFade->FadeOut(kFadeOutSeconds);
  StopConfetti();
  BaseCanvas::Hide();
}

// Any multiplier other than 1 takes the video branch. That branch pays nothing here: the money
// comes from the video's reward.
void IdleCanvas::TakeButton_Click(int multiplier) {
  if (!isAnimDone) return;
  SoundManager& sound = *Context().sound;
  sound.Play_Sound("butonClick", 0.25F);
  if (multiplier == 1) {
    sound.Play_Sound("itemCollected", 0.25F);
    Context().economy->TakeIdleMoney(1);
  } else if (playIdleX2Ad) {
    playIdleX2Ad();
  } else {
    Context().admob->PlayIncentivizedAd(IncentivizedType::IdleX2Multiplier);
  }
  Hide();
}

void IdleCanvas::OrganizeButtons() {
  if (!IsShowing() || takeX2Button == nullptr) return;
  const bool available = AdAvailable();
  // The button is touched only when the availability changes, as this runs ten times a second.
  if (takeX2Button->Interactable() != available) takeX2Button->SetInteractable(available);
}

engine::Routine IdleCanvas::IncreaseIdleAmountText(float stepSize, float seconds) {
  isAnimDone = false;
  EconomyManager* economy = &*Context().economy;
  // A copy, so the step size stays fixed even if the pack changes during the count. The last text
  // reads the pack again.
  const BigInteger idleMoney = economy->EcoPack().IdleMoney;
  // With the default 0.02 and 1.75 this is 87.5, cut to 87 steps. A step size of zero gives 0
  // steps, which avoids the division and shows the total at once.
  const int steps = stepSize > 0.0F ? static_cast<int>(seconds / stepSize) : 0;
  if (idleMoney <= BigInteger(kCountUpThreshold) || steps <= 0) {
    SetAmount(EconomyManager::GetAmountString(idleMoney));
    isAnimDone = true;
    co_return;
  }
  BigInteger shown;
  SetAmount("");
  // Integer division: 1000 over 87 steps adds 11 each time and reaches 957, and the line after the
  // loop then shows the full 1000.
  const BigInteger perStep = idleMoney / BigInteger(steps);
  co_await engine::WaitForSeconds{kCountStartDelay};
  for (int i = 0; i < steps; ++i) {
    shown += perStep;
    SetAmount(EconomyManager::GetAmountString(shown));
    Context().sound->Play_Sound("moneyIncrease", 0.05F);
    co_await engine::WaitForSeconds{stepSize};
  }
  // The exact total, whatever the integer steps left over.
  SetAmount(EconomyManager::GetAmountString(economy->EcoPack().IdleMoney));
  isAnimDone = true;
}

bool IdleCanvas::AdAvailable() const {
  if (isIncentivizedAdAvailable) return isIncentivizedAdAvailable();
  return Context().admob->IsIncentivizedAdAvailable();
}

void IdleCanvas::PlayConfetti() {
  // A filled list also means that konfetiParticle was found in Awake, so it can be used below
  // without a test.
  if (m_confetti.empty()) return;
  auto* renderer = GetScene().FindService<engine::Renderer>();
  engine::Camera* camera = renderer != nullptr ? renderer->MainCamera() : nullptr;
  const auto* canvas = GetComponent<engine::ui::Canvas>();
  if (camera != nullptr && canvas != nullptr) {
    // Bursts from the upper middle of the screen, just behind the window's title.
    const engine::ui::UiRect screen = canvas->PixelRect();
    const glm::vec2 at(screen.Center().x, screen.min.y + screen.Height() * kConfettiHeight);
    glm::vec3 world = camera->ScreenToWorldPoint(at);
    // Depth is set apart from the screen point, one unit from the camera along z.
    world.z = camera->GetTransform().Position().z + 1.0F;
    konfetiParticle->GetTransform().SetPosition(world);
  }
  // Without a camera the laid-out numbers are used directly as world units.
  const float k = camera != nullptr ? WorldUnitsPerCanvasUnit(*camera, canvas) : 1.0F;
  for (Confetti& confetti : m_confetti) {
    engine::ParticleSystem::Settings& settings = confetti.system->Main();
    // Speed, size, radius and gravity all carry a length, so they take the same factor and the
    // burst keeps its shape at any resolution. Everything else comes unchanged from the copy.
    settings = confetti.look;
    settings.startSpeed = {confetti.look.startSpeed.min * k, confetti.look.startSpeed.max * k};
    settings.startSize = {confetti.look.startSize.min * k, confetti.look.startSize.max * k};
    settings.radius = confetti.look.radius * k;
    settings.gravityModifier = confetti.look.gravityModifier * k;
    // Particles left from an earlier opening are removed before the system restarts.
    confetti.system->Clear();
    confetti.system->Stop();
    confetti.system->Play();
  }
}

void IdleCanvas::StopConfetti() {
  for (Confetti& confetti : m_confetti) confetti.system->Stop();
}

void IdleCanvas::SetAmount(const std::string& text) {
  if (amountText != nullptr) amountText->SetText(text);
}

namespace {

// The confetti's three colour pairs, one recipe each.
constexpr std::array<std::string_view, 3> kConfettiRecipes = {"confetti0", "confetti1", "confetti2"};

}  // namespace

// Confetti, fade and click listeners are all in place before the final activation. The listeners
// hold a reference to the returned component, so they must not be called after it is gone.
IdleCanvas& LoadIdleCanvas(engine::Scene& scene, const GameContext& context, engine::GameObject* parent,
                           const std::string& layoutPath) {
  const std::string path =
      layoutPath.empty() ? scene.Service<engine::AssetDir>().Path("ui/IdleCanvas.xml") : layoutPath;
  engine::GameObject& root = engine::ui::LoadLayout(scene, path, parent);
  // Components go on while the tree is inactive, so that they all wake together.
  root.SetActive(false);
  if (engine::GameObject* panel = root.FindChild("DarkPanel")) panel->AddComponent<FadeControl>();

  // Awake looks the confetti up by this exact name.
  engine::GameObject& konfeti = scene.CreateObject("Konfeti", &root);
  std::shared_ptr<engine::Material> chip;
  if (auto* ui = scene.FindService<engine::ui::UiSystem>()) {
    if (const engine::ui::Sprite* sprite = ui->FindSprite("confetti")) {
      chip = std::make_shared<engine::Material>("Confetti");
      chip->SetMainTexture(sprite->texture);
    }
  }
  const auto* canvas = root.GetComponent<engine::ui::Canvas>();
  // One above the canvas, so the chips draw over the window.
  const int order =
      canvas != nullptr ? canvas->EffectiveSortingOrder() + 1 : engine::ui::Canvas::kSortingOrderBase;
  const auto* recipes = scene.FindService<engine::ParticleRecipes>();
  for (std::size_t i = 0; i < kConfettiRecipes.size(); ++i) {
    // The first recipe sits on the parent itself and the others on children named Konfeti1 and
    // Konfeti2, so one search from the parent gathers all three.
    engine::GameObject& holder =
        i == 0 ? konfeti : scene.CreateObject("Konfeti" + std::to_string(i), &konfeti);
    const engine::ParticleSystem::Settings* recipe =
        recipes != nullptr ? recipes->Find(kConfettiRecipes[i]) : nullptr;
    if (recipe == nullptr) scene.GetLog().Warnf("IdleCanvas: no particle recipe {}", kConfettiRecipes[i]);
    // A missing recipe still gets a system with default settings, after the warning.
    auto& system = holder.AddComponent<engine::ParticleSystem>(
        recipe != nullptr ? *recipe : engine::ParticleSystem::Settings{});
    system.SetSortingOrder(order);
    if (chip) system.SetSharedMaterial(chip);
  }

  auto& idle = root.AddComponent<IdleCanvas>(context);
  if (auto* take = FindIn<engine::ui::Button>(root, "Window/TakeButton")) {
    take->OnClick().AddListener([&idle] { idle.TakeButton_Click(1); });
  }
  if (auto* takeX2 = FindIn<engine::ui::Button>(root, "Window/TakeX2Button")) {
    takeX2->OnClick().AddListener([&idle] { idle.TakeButton_Click(2); });
  }
  root.SetActive(true);
  return idle;
}

}  // namespace brikora
