/*
 * Builds and runs the screen that offers idle money. LoadIdleCanvas puts the components on an
 * inactive tree, connects both take buttons to TakeButton_Click and then activates it. Show opens
 * the screen and starts two named jobs: the count-up coroutine and a repeating check of the
 * doubling button. The count-up holds isAnimDone false while it runs, and TakeButton_Click ignores
 * presses until it is true again.
 */
#include "screens/IdleCanvas.h"

#include <memory>
#include <vector>

#include "economy/EconomyManager.h"
#include "engine/log/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/AssetDir.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "screens/FadeControl.h"
#include "screens/FindIn.h"
#include "screens/ScreenConfetti.h"
#include "services/AdmobManager.h"
#include "services/SoundManager.h"

namespace brikora {
void IdleCanvas::Awake() {
  BaseCanvas::Awake();
  const engine::GameObject& root = GetGameObject();
  if (darkPanelFade == nullptr) darkPanelFade = FindIn<FadeControl>(root, "DarkPanel");
  if (amountText == nullptr) amountText = FindIn<engine::ui::Text>(root, "Window/AmountText");
  if (takeButton == nullptr) takeButton = FindIn<engine::ui::Button>(root, "Window/TakeButton");
  if (takeX2Button == nullptr) takeX2Button = FindIn<engine::ui::Button>(root, "Window/TakeX2Button");
  if (konfetiParticle == nullptr) konfetiParticle = FindIn<engine::ParticleSystem>(root, "Konfeti");
  // A missing widget is only logged; the methods that use these pointers check for null, so the
  // screen still runs without it.
  if (amountText == nullptr || takeButton == nullptr || takeX2Button == nullptr) {
    GetScene().GetLog().Warnf("{}: the amount text or a take button is missing", root.Name());
  }
  m_confetti = FindIn<ScreenConfetti>(root, "Konfeti");
}

void IdleCanvas::Start() {
  SetAmount("0");
  HideNow();
}

void IdleCanvas::Show() {
  isOpen = true;
  GetGameObject().SetActive(true);
  if (darkPanelFade != nullptr) darkPanelFade->FadeIn(kFadeInSeconds);
  PlayConfetti();
  BaseCanvas::Show();
  // Stopping by name first keeps a second Show from leaving two count-ups writing to the same
  // text.
  StopCoroutine("IncreaseIdleAmountText");
  StartCoroutine(IncreaseIdleAmountText(kCountStepSeconds, kCountSeconds), "IncreaseIdleAmountText");
  // Calls end whenever the object is deactivated, so the check restarts with every opening.
  CancelInvoke("OrganizeButtons");
  // The repeating call first fires after kOrganizePeriod, so this direct call sets the button at
  // once. It follows BaseCanvas::Show because OrganizeButtons does nothing unless IsShowing().
  OrganizeButtons();
  InvokeRepeating([this] { OrganizeButtons(); }, kOrganizePeriod, kOrganizePeriod, "OrganizeButtons");
}

void IdleCanvas::Hide() {
  isOpen = false;
  if (darkPanelFade != nullptr) darkPanelFade->FadeOut(kFadeOutSeconds);
  StopConfetti();
  BaseCanvas::Hide();
}

void IdleCanvas::TakeButton_Click(int multiplier) {
  if (!isAnimDone) return;
  SoundManager& sound = *Context().sound;
  sound.Play_Sound("butonClick", 0.25F);
  // Only 1 pays out here. Any other value just requests the video, and the ad type passed along
  // stands for the reward.
  if (multiplier == 1) {
    sound.Play_Sound("itemCollected", 0.25F);
    Context().economy->TakeIdleMoney(1);
  } else {
    Context().admob->PlayIncentivizedAd(IncentivizedType::IdleX2Multiplier);
  }
  Hide();
}

void IdleCanvas::OrganizeButtons() {
  if (!IsShowing() || takeX2Button == nullptr) return;
  const bool available = AdAvailable();
  // The check runs ten times a second, so the button is touched only when its state differs.
  if (takeX2Button->Interactable() != available) takeX2Button->SetInteractable(available);
}

engine::Routine IdleCanvas::IncreaseIdleAmountText(float stepSize, float seconds) {
  isAnimDone = false;
  EconomyManager* economy = &*Context().economy;
  const BigInteger idleMoney = economy->EcoPack().IdleMoney;
  // With the default constants 1.75 / 0.02 gives 87.5, cut to 87 steps. A step size of zero or
  // less gives 0 steps.
  const int steps = stepSize > 0.0F ? static_cast<int>(seconds / stepSize) : 0;
  // Small amounts appear at once, 100 included. Leaving on zero steps also protects the division
  // below. Above 100 the default 87 steps add at least 1 each.
  if (idleMoney <= BigInteger(kCountUpThreshold) || steps <= 0) {
    SetAmount(EconomyManager::GetAmountString(idleMoney));
    isAnimDone = true;
    co_return;
  }
  BigInteger shown;
  SetAmount("");
  // For 1000 and 87 steps this is 11, so the loop ends at 957 and the last SetAmount below jumps
  // to 1000. That last call reads IdleMoney again, so a change during the count shows too.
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

bool IdleCanvas::AdAvailable() const { return Context().admob->IsIncentivizedAdAvailable(); }

void IdleCanvas::PlayConfetti() {
  if (m_confetti != nullptr) m_confetti->Play();
}

void IdleCanvas::StopConfetti() {
  if (m_confetti != nullptr) m_confetti->Stop();
}

void IdleCanvas::SetAmount(const std::string& text) {
  if (amountText != nullptr) amountText->SetText(text);
}

IdleCanvas& LoadIdleCanvas(engine::Scene& scene, const GameContext& context, engine::GameObject* parent,
                           const std::string& layoutPath) {
  const std::string path =
      layoutPath.empty() ? scene.Service<engine::AssetDir>().Path("ui/IdleCanvas.xml") : layoutPath;
  engine::GameObject& root = engine::ui::LoadLayout(scene, path, parent);
  // Components go on while the tree is inactive, so that they all wake together.
  root.SetActive(false);
  if (engine::GameObject* panel = root.FindChild("DarkPanel")) panel->AddComponent<FadeControl>();

  AddScreenConfetti(scene, root);

  auto& idle = root.AddComponent<IdleCanvas>(context);
  if (auto* take = FindIn<engine::ui::Button>(root, "Window/TakeButton")) {
    // The listener holds a reference to the component, so the component must exist for as long as
    // the button can be clicked.
    take->OnClick().AddListener([&idle] { idle.TakeButton_Click(1); });
  }
  if (auto* takeX2 = FindIn<engine::ui::Button>(root, "Window/TakeX2Button")) {
    takeX2->OnClick().AddListener([&idle] { idle.TakeButton_Click(2); });
  }
  root.SetActive(true);
  return idle;
}

}  // namespace brikora
