/*
 * Runs the free gift screen as a small state machine. Init clears the stage, pays a prize left
 * over from an earlier showing and starts a query for the network time; Update polls it, and
 * DecideState then chooses between no time, no gift due and a gift due. A press on a due gift
 * bursts the box, AnimationDelay reveals the prize, and the next press collects it and closes. The
 * gift count, the last date and the pending prize are stored, so they carry over between showings.
 * FixedUpdate moves the two box halves as bodies, and DrawPart turns their positions into flat
 * images.
 */
#include "screens/GiftCanvas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/Helpers.h"
#include "core/Settings.h"
#include "economy/GemManager.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleRecipes.h"
#include "engine/render/Renderer.h"
#include "engine/scene/AssetDir.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "screens/FadeControl.h"
#include "screens/FindIn.h"
#include "services/SoundManager.h"

namespace brikora {
namespace {

// Multiplying by it turns degrees into radians, dividing turns radians back into degrees.
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0F;
// Offsets from each half's position to the seat of its blast (metres), as the box was tuned.
constexpr glm::vec3 kLidBlastOffset{0.6F, -1.0F, 0.1F};
constexpr glm::vec3 kLowerBlastOffset{0.1F, -1.0F, 0.1F};
constexpr float kBlastUpwards = 1.0F;
// Light lid, heavy base: the same blast throws the lid high and the base only a little.
constexpr float kLidMass = 0.1F;
constexpr float kLowerMass = 0.22F;
// The prize group bobs this many canvas units per unit of movement, around this offset.
constexpr float kGiftsBobScale = 80.0F;
constexpr float kGiftsBobOffset = -40.0F;
constexpr float kBobFraction = 0.55F;
// The dots of the waiting look brighten one after another, round in this many seconds.
constexpr float kWaitingTurnSeconds = 1.0F;

// GetCurrentStateFlag takes any time before this limit to mean that there is no network time to
// judge a gift by. The dereference relies on these fixed parts forming a valid date.
platform::DateTime NoNetworkTimeLimit() {
  return *platform::DateTime::FromParts(1950, 1, 1, 0, 0, 0, 0, platform::DateTimeKind::Utc);
}

// The yaw (about the vertical axis) of a rotation, in degrees.
float YawOf(const glm::quat& rotation) {
  const glm::vec3 x = rotation * glm::vec3(1.0F, 0.0F, 0.0F);
  return std::atan2(-x.z, x.x) / kDegrees;
}

}  // namespace

// An index outside the table, -1 included, is worth 0 gems; PayPendingGift uses that to recognise
// a stored index that is no prize.
int GiftCanvas::PrizeGems(int index) {
  if (index < 0 || index >= static_cast<int>(kPrizeGems.size())) return 0;
  return kPrizeGems[static_cast<std::size_t>(index)];
}

// The wait grows with the gifts already given. SelectGift raises the count as it picks a prize, so
// the first gift is due after 15 seconds and the wait for the second is already the 5 minutes of
// count 1. From 5 gifts on it stays at 6 hours.
platform::TimeSpan GiftCanvas::NextGiftIntervalFor(int count) {
  switch (count) {
    case 0:
      return platform::TimeSpan::FromSeconds(15);
    case 1:
      return platform::TimeSpan::FromSeconds(5 * 60);
    case 2:
      return platform::TimeSpan::FromSeconds(15 * 60);
    case 3:
      return platform::TimeSpan::FromSeconds(30 * 60);
    case 4:
      return platform::TimeSpan::FromSeconds(60 * 60);
    default:
      return platform::TimeSpan::FromSeconds(6 * 60 * 60);
  }
}

int GiftCanvas::givenGiftCount() const {
  // Every int keeps its meaning (a negative count waits the longest interval); only a value of
  // another kind is mended.
  return Context().data->GetCheckedInt(kGivenGiftCountKey, 0, std::numeric_limits<int>::min(),
                                       std::numeric_limits<int>::max(), GetScene().GetLog());
}

void GiftCanvas::SetGivenGiftCount(int value) { Context().data->SetInt(kGivenGiftCountKey, value); }

// Reading can also write: with no date stored yet, the present time is stored and returned, so the
// first wait starts at the first call. Without a clock MinValue is stored, which reads as missing,
// so a later call tries again.
platform::DateTime GiftCanvas::lastGivenGiftDate() const {
  DataManager& data = *Context().data;
  const platform::DateTime stored = data.GetDate(kLastGivenGiftDateKey);
  if (stored != platform::DateTime::MinValue()) return stored;
  const auto* clock = GetScene().FindService<platform::Clock>();
  const platform::DateTime first = clock != nullptr ? clock->UtcNow() : platform::DateTime::MinValue();
  data.SetDate(kLastGivenGiftDateKey, first, true);
  return first;
}

void GiftCanvas::SetLastGivenGiftDate(const platform::DateTime& value) {
  Context().data->SetDate(kLastGivenGiftDateKey, value, true);
}

// Judged by the device's clock, while the screen itself decides by the network time, so the two
// can differ. Asking may also store the first date through lastGivenGiftDate.
bool GiftCanvas::isGiftReady() const {
  const auto* clock = GetScene().FindService<platform::Clock>();
  if (clock == nullptr) return false;
  return lastGivenGiftDate().Add(NextGiftInterval()) < clock->UtcNow();
}

bool GiftCanvas::giftCanvasOpened() const { return Context().data->GetBool(kGiftCanvasOpenedKey, false); }

void GiftCanvas::SetGiftCanvasOpened(bool value) { Context().data->SetBool(kGiftCanvasOpenedKey, value); }

// -1 means that nothing is owed. Other values outside the prize table come through unchanged and
// are dropped by PayPendingGift.
int GiftCanvas::pendingGiftIndex() const {
  return Context().data->GetCheckedInt(kPendingGiftIndexKey, -1, std::numeric_limits<int>::min(),
                                       std::numeric_limits<int>::max(), GetScene().GetLog());
}

// Unlike lastGivenGiftDate this stores nothing, so asking does not start the first wait; with no
// date yet the answer is empty.
std::optional<platform::DateTime> GiftCanvas::PeekNextGiftDate() const {
  const DataManager& data = *Context().data;
  if (!data.HasKey(kLastGivenGiftDateKey)) return std::nullopt;
  const platform::DateTime stored = data.GetDate(kLastGivenGiftDateKey);
  if (stored == platform::DateTime::MinValue()) return std::nullopt;
  return stored.Add(NextGiftInterval());
}

// Looks up just those parts that have not been set beforehand, by their path in the layout. The
// names given in LoadGiftCanvas have to match these paths.
void GiftCanvas::Awake() {
  BaseCanvas::Awake();
  const engine::GameObject& root = GetGameObject();
  if (darkPanelFade == nullptr) darkPanelFade = FindIn<FadeControl>(root, "DarkPanel");
  if (openText == nullptr) openText = FindIn<engine::ui::Text>(root, "UIP_Window/OpenText");
  if (continueText == nullptr) continueText = FindIn<engine::ui::Text>(root, "UIP_Window/ContinueText");
  if (nextGiftTimeText == nullptr) {
    nextGiftTimeText = FindIn<engine::ui::Text>(root, "UIP_Window/NextGiftTimeText");
  }
  if (notAvailableText == nullptr) {
    notAvailableText = FindIn<engine::ui::Text>(root, "UIP_Window/NotAvailableText");
  }
  if (notAvailableImage == nullptr) {
    notAvailableImage = FindIn<engine::ui::Image>(root, "UIP_Window/NotAvailable");
  }
  if (giftTopRb == nullptr) giftTopRb = FindIn<engine::Rigidbody>(root, "UIP_Window/realgift/TopParts");
  if (giftDownRb == nullptr) giftDownRb = FindIn<engine::Rigidbody>(root, "UIP_Window/realgift/DownParts");
  if (giftsRb == nullptr) giftsRb = FindIn<engine::ui::RectTransform>(root, "UIP_Window/Gifts");
  if (konfetiParticle == nullptr) konfetiParticle = FindIn<engine::ParticleSystem>(root, "PFX_Fireworks");
  if (shineParticle == nullptr) {
    shineParticle = FindIn<engine::ParticleSystem>(root, "UIP_Window/Gifts/PFX_StageLight");
  }
  if (giftCollectParticle == nullptr) {
    giftCollectParticle = FindIn<engine::ParticleSystem>(root, "UIP_Window/Gifts/PFX_GiftCollect");
  }
  // The position in this list must equal the prize's index in kPrizeGems, since SelectGift uses
  // one index for both the picture shown and the gems paid.
  if (GiftList.empty()) {
    for (std::size_t i = 0; i < kPrizeGems.size(); ++i) {
      if (engine::GameObject* gift = root.FindChild(fmt::format("UIP_Window/Gifts/Gift{}", i))) {
        GiftList.push_back(gift);
      }
    }
  }
  if (waitingLook == nullptr) waitingLook = root.FindChild("UIP_Window/Waiting");
  if (pendingPaidText == nullptr) {
    pendingPaidText = FindIn<engine::ui::Text>(root, "UIP_Window/PendingPaidText");
  }
  if (openText == nullptr || continueText == nullptr || nextGiftTimeText == nullptr ||
      notAvailableText == nullptr || giftTopRb == nullptr || giftDownRb == nullptr ||
      GiftList.size() <= static_cast<std::size_t>(kFirstPrizeIndex)) {
    // A missing piece is only reported: the methods below test these pointers before using them,
    // so the rest of the screen still runs.
    GetScene().GetLog().Warnf("{}: a text, a box half or a prize is missing", root.Name());
  }

  // The lid is part 0 and the base part 1; BurstOpen lists its blast offsets in the same order.
  const std::array<engine::Rigidbody*, 2> bodies = {giftTopRb, giftDownRb};
  const std::array<float, 2> masses = {kLidMass, kLowerMass};
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    Part& part = m_parts[i];
    part.body = bodies[i];
    if (part.body == nullptr) continue;
    part.body->SetMass(masses[i]);
    const engine::GameObject& object = part.body->GetGameObject();
    part.rect = engine::ui::RectTransform::Of(object);
    if (part.rect != nullptr) {
      // The layout's own place is read once, before anything is drawn. DrawPart adds the body's
      // movement to it, so repeated drawing does not drift.
      part.basePosition = part.rect->AnchoredPosition();
      part.width = part.rect->SizeDelta().x;
    }
    part.faces = {FindIn<engine::ui::Image>(object, "FaceA"), FindIn<engine::ui::Image>(object, "FaceB")};
  }
  for (engine::ParticleSystem* system : {konfetiParticle, shineParticle, giftCollectParticle}) {
    // A copy of the untouched settings is kept, because PlayEffect overwrites the system's own
    // with scaled ones.
    if (system != nullptr) m_effects.push_back({system, system->Main()});
  }
}

void GiftCanvas::Start() { HideNow(); }

void GiftCanvas::Show() {
  GetGameObject().SetActive(true);
  Init();
  if (darkPanelFade != nullptr) darkPanelFade->FadeIn(kFadeSeconds);
  BaseCanvas::Show();
  // Restarts the time that Close checks, so that a press right after opening does not shut the
  // screen.
  showTime = 0.0F;
}

void GiftCanvas::Init() {
  SetGiftCanvasOpened(true);
  currentMovement = 0.0F;
  direction = 1;
  selectedGiftIndex = -1;
  // Puts the halves back after an earlier burst and hides them; DecideState brings them back only
  // when a gift is due.
  for (Part& part : m_parts) ResetPart(part);
  for (engine::ui::Text* text :
       {openText, continueText, nextGiftTimeText, notAvailableText, pendingPaidText}) {
    SetActive(text, false);
  }
  if (notAvailableImage != nullptr) notAvailableImage->GetGameObject().SetActive(false);
  // Has to come after the loop above, which hides the text that this may show, and before
  // SelectGift can write a new pending prize over the old one.
  PayPendingGift();
  ClearGifts();

  // In this state a press does nothing and the stored time stands still, until Update finds the
  // query finished.
  stateFlag = kWaiting;
  m_waitingTime = 0.0F;
  if (waitingLook != nullptr) waitingLook->SetActive(true);
  const auto* settings = GetScene().FindService<Settings>();
  const auto* clock = GetScene().FindService<platform::Clock>();
  m_query = Helpers::GetNetworkTime(settings != nullptr ? *settings : Settings{},
                                    clock != nullptr ? clock->UtcNow() : platform::DateTime::MinValue(),
                                    networkTimeBudget);
}

void GiftCanvas::DecideState() {
  if (waitingLook != nullptr) waitingLook->SetActive(false);
  stateFlag = GetCurrentStateFlag();
  switch (stateFlag) {
    case kNotAvailable:
      SetActive(continueText, true);
      SetActive(notAvailableText, true);
      if (notAvailableImage != nullptr) notAvailableImage->GetGameObject().SetActive(true);
      StopEffect(shineParticle, true);
      break;
    case kNoGiftDue:
      SetActive(nextGiftTimeText, true);
      SetActive(continueText, true);
      if (notAvailableImage != nullptr) notAvailableImage->GetGameObject().SetActive(true);
      StopEffect(shineParticle, true);
      break;
    // The remaining case is kGiftDue, since GetCurrentStateFlag returns one of three states.
    default:
      for (Part& part : m_parts) {
        if (part.body != nullptr) part.body->GetGameObject().SetActive(true);
      }
      // The burst of the last showing shrank it to nothing.
      if (openText != nullptr) {
        if (auto* rect = engine::ui::RectTransform::Of(openText->GetGameObject())) {
          rect->SetLocalScale(glm::vec2(1.0F));
        }
      }
      SetActive(openText, true);
      PlayEffect(shineParticle, true);
      // Allows one payment for the prize about to be chosen.
      giftGiven = false;
      SelectGift();
      break;
  }
}

// The comparison is strict: with one gift given at 10:00:00 the next is not yet due at exactly
// 10:05:00, but is a moment later.
int GiftCanvas::GetCurrentStateFlag() {
  if (now < NoNetworkTimeLimit()) return kNotAvailable;
  return now > lastGivenGiftDate().Add(NextGiftInterval()) ? kGiftDue : kNoGiftDue;
}

void GiftCanvas::ClearGifts() {
  for (engine::GameObject* gift : GiftList) {
    if (gift != nullptr) gift->SetActive(false);
  }
}

void GiftCanvas::SelectGift() {
  const int count = givenGiftCount();
  // The first gift is a fixed prize; later ones are drawn at random from the list, or are prize 0
  // when there is no random service.
  int index = kFirstPrizeIndex;
  if (count != 0) {
    auto* random = GetScene().FindService<platform::Random>();
    const int size = static_cast<int>(GiftList.size());
    index = random != nullptr ? random->Range(0, size) : 0;
  }
  selectedGiftIndex = index;
  if (index >= 0 && index < static_cast<int>(GiftList.size()) && GiftList[index] != nullptr) {
    GiftList[static_cast<std::size_t>(index)]->SetActive(true);
  }
  // The count saturates rather than wrapping to a negative count.
  const int nextCount = count == std::numeric_limits<int>::max() ? count : count + 1;
  // The prize is kept as pending in the same write that counts it as given, so no end of the
  // game between the two can lose it.
  Context().data->SetInts({{kGivenGiftCountKey, nextCount}, {kPendingGiftIndexKey, index}});
  // The gift counts as given from the moment it is chosen, even if the box is left unopened; the
  // prize is then paid by PayPendingGift at the next showing. AnimationDelay moves the date on to
  // the reveal.
  SetLastGivenGiftDate(now);
}

void GiftCanvas::CollectGiftPrice() {
  // Close refuses a press that comes too early, and the state stays kPrizeShown, so a second press
  // gets here again and must not pay twice.
  if (giftGiven) return;
  giftGiven = true;
  AddGems(PrizeGems(selectedGiftIndex));
}

// A pending index is still stored when the last showing ended before AddGems had cleared it.
void GiftCanvas::PayPendingGift() {
  const int pending = pendingGiftIndex();
  if (pending == -1) return;
  const int gems = PrizeGems(pending);
  if (gems == 0) {
    GetScene().GetLog().Warnf("Gift: the pending prize {} is no prize; dropped", pending);
  } else {
    GetScene().GetLog().Infof("Gift: paying the pending prize {} ({} gems)", pending, gems);
  }
  // Called for 0 gems too, because AddGems also resets the pending index; otherwise a bad one
  // would be met again at each showing.
  AddGems(gems);
  if (gems > 0 && pendingPaidText != nullptr) {
    pendingPaidText->SetText(fmt::format("+{} gems from your last gift", gems));
    SetActive(pendingPaidText, true);
  }
}

void GiftCanvas::AddGems(int gems) {
  DataManager* data = &*Context().data;
  const std::int64_t before = Context().gems->GemCount();
  // The sum is made in 64 bits and then clamped, so 2147483600 gems plus 100 gives 2147483647 and
  // does not wrap to a negative number.
  const auto after = static_cast<int>(std::clamp<std::int64_t>(before + gems, std::numeric_limits<int>::min(),
                                                               std::numeric_limits<int>::max()));
  // The new total and the cleared pending index go into one write: apart, an end of the game
  // between them could pay the prize twice or lose it.
  data->SetInts({{GemManager::kGemCountKey, after}, {kPendingGiftIndexKey, -1}});
}

// The state and the texts are left as they are; the next Init clears them.
void GiftCanvas::Close() {
  if (showTime < kMinShowSeconds) return;
  showTime = kClosedShowTime;
  // Nothing is decided for a screen that is leaving.
  m_query.reset();
  if (giftCollectParticle != nullptr && giftCollectParticle->IsPlaying()) giftCollectParticle->Stop();
  if (konfetiParticle != nullptr) konfetiParticle->Stop();
  if (darkPanelFade != nullptr) darkPanelFade->FadeOut(kFadeSeconds);
  Hide();
}

void GiftCanvas::Update() {
  // The finished query is dropped at once, so DecideState runs once per showing. It runs before
  // the press is looked at, so a press in this same frame acts on the new state.
  if (m_query && m_query->Poll(GetScene().GetLog())) {
    now = m_query->Result();
    m_query.reset();
    DecideState();
  }
  const float dt = GetScene().GetTime().DeltaTime();
  showTime += dt;
  const auto* input = GetScene().FindService<engine::Input>();
  if (input != nullptr && input->GetMouseButtonDown(0)) {
    switch (stateFlag) {
      case kGiftDue:
        BurstOpen();
        break;
      case kPrizeShown:
        // Paid before closing, so the gems are credited even when Close turns the press down for
        // coming too early.
        CollectGiftPrice();
        Close();
        break;
      case kNoGiftDue:
      case kNotAvailable:
        Close();
        break;
      default:
        break;
    }
  }
  // The network is asked once; after that its time is carried on by the length of each frame,
  // which drives the countdown.
  if (stateFlag != kWaiting) now = now.AddSeconds(dt);
  UpdateCountdown();
  UpdateWaitingLook();
  for (const Part& part : m_parts) DrawPart(part);
}

void GiftCanvas::FixedUpdate() {
  const float step = GetScene().GetTime().FixedDeltaTime();
  const float fraction = std::clamp(step * kBobFraction, 0.0F, 1.0F);
  // Eases towards the full range but turns back at half of it, so the movement swings between
  // about plus and minus half of moveRange. With a 0.02 s step the first step after a turn goes
  // back about 0.0165 of the range, enough to leave the threshold so that the direction does not
  // flip again.
  currentMovement += (moveRange * static_cast<float>(direction) - currentMovement) * fraction;
  if (std::abs(currentMovement) >= moveRange * 0.5F) direction = -direction;
  if (giftsRb != nullptr) {
    giftsRb->SetAnchoredPosition({0.0F, currentMovement * kGiftsBobScale + kGiftsBobOffset});
  }

  const auto* physics = GetScene().FindService<engine::PhysicsWorld>();
  // A scene without noticeable gravity would leave the burst halves floating, so they get a fall
  // of their own. Where the world does have gravity, adding it here as well would make them fall
  // too fast.
  const bool ownFall = physics == nullptr || glm::length(physics->Gravity()) < 1.0e-3F;
  for (Part& part : m_parts) {
    if (part.body == nullptr || !part.body->IsActiveAndEnabled()) continue;
    engine::Transform& transform = part.body->GetTransform();
    // While the gift waits, the position is set outright at each step, which would undo any push;
    // the blast works only because BurstOpen leaves this state first.
    if (stateFlag == kGiftDue) {
      transform.SetLocalPosition({0.0F, currentMovement, 0.0F});
      // The yaw is read back from the rotation, so it stays within half a turn either way and no
      // counter grows.
      const float yaw = YawOf(transform.LocalRotation()) + step * kSpinDegreesPerSecond;
      transform.SetLocalRotation(glm::angleAxis(yaw * kDegrees, glm::vec3(0.0F, 1.0F, 0.0F)));
    } else if (part.body->UseGravity() && ownFall) {
      part.body->AddForce({0.0F, -kFallAcceleration, 0.0F}, engine::ForceMode::Acceleration);
    }
  }
}

// Covers the object being switched off without Close, so that an old answer cannot decide a later
// showing.
void GiftCanvas::OnDisable() { m_query.reset(); }

void GiftCanvas::BurstOpen() {
  // Set first: it ends the bobbing in FixedUpdate, and further presses are ignored until
  // AnimationDelay sets kPrizeShown.
  stateFlag = kBursting;
  const std::array<glm::vec3, 2> offsets = {kLidBlastOffset, kLowerBlastOffset};
  for (std::size_t i = 0; i < m_parts.size(); ++i) {
    engine::Rigidbody* body = m_parts[i].body;
    if (body == nullptr) continue;
    // FixedUpdate gives its own fall just to halves that use gravity, so this is needed in a scene
    // without gravity too.
    body->SetUseGravity(true);
    // The seat lies a metre below each half, so the push is mainly upwards.
    body->AddExplosionForce(kExplosionForce, body->Position() + offsets[i], 0.0F, kBlastUpwards);
  }
  if (openText != nullptr) {
    engine::GameObject& object = openText->GetGameObject();
    if (engine::ui::UiSystem* ui = Ui()) ui->MoveOut(object);
    object.SetActive(false);
    if (auto* rect = engine::ui::RectTransform::Of(object)) rect->SetLocalScale(glm::vec2(0.0F));
  }
  if (giftCollectParticle != nullptr && !giftCollectParticle->IsPlaying()) {
    PlayEffect(giftCollectParticle, true);
  }
  PlayEffect(konfetiParticle, true);
  // This coroutine is what leads out of kBursting; without it no press would work again in this
  // showing.
  StartCoroutine(AnimationDelay(kRevealDelay), "AnimationDelay");
  Context().sound->Play_Sound("buy", 0.25F);
}

engine::Routine GiftCanvas::AnimationDelay(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  // Update has kept the time running, so the wait now counts from the reveal and the countdown
  // starts at its full length, 00:05:00 after the first gift.
  SetLastGivenGiftDate(now);
  stateFlag = kPrizeShown;
  MoveInFaded(continueText);
  MoveInFaded(nextGiftTimeText);
}

// Does not take the result: the state is still decided by the next poll in Update.
void GiftCanvas::WaitForQuery() const {
  if (m_query) m_query->WaitForWorker();
}

void GiftCanvas::UpdateCountdown() {
  if (nextGiftTimeText == nullptr || !nextGiftTimeText->GetGameObject().ActiveInHierarchy()) return;
  const platform::TimeSpan left = lastGivenGiftDate().Add(NextGiftInterval()) - now;
  // An overdue gift shows zeros instead of negative numbers. 3725 seconds read as 01:02:05, with
  // part seconds cut off.
  const std::int64_t seconds = std::max<std::int64_t>(left.Ticks(), 0) / platform::TimeSpan::kTicksPerSecond;
  // Whole hours, however many, so that a far date still reads as a time.
  nextGiftTimeText->SetText(
      fmt::format("Next Gift: {:02}:{:02}:{:02}", seconds / 3600, (seconds / 60) % 60, seconds % 60));
}

void GiftCanvas::UpdateWaitingLook() {
  if (waitingLook == nullptr || !waitingLook->ActiveSelf()) return;
  // Unscaled time keeps the dots turning even when the game's time is slowed or stopped.
  m_waitingTime += GetScene().GetTime().UnscaledDeltaTime();
  const auto& dots = waitingLook->Children();
  const float count = static_cast<float>(dots.size());
  for (std::size_t i = 0; i < dots.size(); ++i) {
    auto* dot = dots[i]->GetComponent<engine::ui::Image>();
    if (dot == nullptr) continue;
    // The brightest dot goes round; the others fade behind it.
    const float phase =
        std::fmod(m_waitingTime / kWaitingTurnSeconds - static_cast<float>(i) / count + 1.0F, 1.0F);
    // Phase 0 is full brightness. With four dots at time 0 the phases are 0, 0.75, 0.5 and 0.25,
    // giving opacities of 1, 0.44, 0.63 and 0.81; a quarter of a turn later the second dot is the
    // bright one. The 1 added inside fmod keeps the phase from going negative.
    dot->SetAlpha(0.25F + 0.75F * (1.0F - phase));
  }
}

// Undoes what a burst leaves behind: gravity, speed, turn and place.
void GiftCanvas::ResetPart(Part& part) {
  if (part.body == nullptr) return;
  part.body->GetGameObject().SetActive(false);
  part.body->SetUseGravity(false);
  part.body->SetVelocity(glm::vec3(0.0F));
  part.body->SetAngularVelocity(0.0F);
  engine::Transform& transform = part.body->GetTransform();
  transform.SetLocalRotation(glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
  transform.SetLocalPosition(glm::vec3(0.0F));
  // Drawn at once, so the images are back at their layout place before the half is shown again.
  DrawPart(part);
}

void GiftCanvas::DrawPart(const Part& part) const {
  if (part.body == nullptr || part.rect == nullptr) return;
  const engine::Transform& transform = part.body->GetTransform();
  const glm::vec3 at = transform.LocalPosition();
  part.rect->SetAnchoredPosition(part.basePosition + glm::vec2(at.x, at.y) * kCanvasUnitsPerMetre);
  // A square box turning about its upright axis, seen from the side: of its four faces the two
  // turned towards the viewer show, each as wide as the cosine of its angle, lit by it too.
  const float yaw = YawOf(transform.LocalRotation());
  // fmod keeps the sign, so a second round brings negative angles into 0 to 90: a yaw of -30
  // becomes 60, and 120 becomes 30.
  const float first = std::fmod(std::fmod(yaw, 90.0F) + 90.0F, 90.0F);
  // At 60 degrees the faces stand at -30 and 60. For a box 100 wide they are 86.6 and 50 wide,
  // centred at -25 and 43.3, so they meet at 18.3 with neither gap nor overlap. At 0 the first
  // face has no width and the second fills the box.
  const std::array<float, 2> angles = {first - 90.0F, first};
  for (std::size_t i = 0; i < part.faces.size(); ++i) {
    engine::ui::Image* face = part.faces[i];
    if (face == nullptr) continue;
    auto* rect = engine::ui::RectTransform::Of(face->GetGameObject());
    if (rect == nullptr) continue;
    const float c = std::cos(angles[i] * kDegrees);
    const float s = std::sin(angles[i] * kDegrees);
    rect->SetSizeDelta({part.width * c, rect->SizeDelta().y});
    rect->SetAnchoredPosition({0.5F * part.width * s, rect->AnchoredPosition().y});
    // A face seen straight on has full brightness, one seen edge-on 0.55.
    const float light = 0.55F + 0.45F * c;
    face->SetColor(glm::vec4(light, light, light, 1.0F));
  }
}

void GiftCanvas::SetActive(engine::ui::Text* text, bool on) const {
  if (text != nullptr) text->GetGameObject().SetActive(on);
}

void GiftCanvas::MoveInFaded(engine::ui::Text* text) {
  if (text == nullptr) return;
  text->GetGameObject().SetActive(true);
  // The move-in fades the text in from nothing; its own colour is left as it is.
  if (engine::ui::UiSystem* ui = Ui()) ui->MoveIn(text->GetGameObject());
}

// Places the effect under the prize, scales its canvas-unit look to world units and starts it. A
// system with no kept look plays with its present settings.
void GiftCanvas::PlayEffect(engine::ParticleSystem* system, bool restart) {
  if (system == nullptr) return;
  const auto effect = std::find_if(m_effects.begin(), m_effects.end(),
                                   [system](const Effect& e) { return e.system == system; });
  auto* renderer = GetScene().FindService<engine::Renderer>();
  engine::Camera* camera = renderer != nullptr ? renderer->MainCamera() : nullptr;
  const auto* canvas = GetComponent<engine::ui::Canvas>();
  // Stays 1, leaving the look unscaled, when the camera, the canvas or the prize group is missing.
  float k = 1.0F;
  if (camera != nullptr && canvas != nullptr && giftsRb != nullptr) {
    // Effects are world objects drawn over the screen: placed under the prize, sized to the canvas.
    glm::vec3 world = camera->ScreenToWorldPoint(giftsRb->ScreenRect().Center());
    // One unit from the camera along z, whatever depth the conversion gave.
    world.z = camera->GetTransform().Position().z + 1.0F;
    system->GetTransform().SetPosition(world);
    // Pixels per canvas unit times world units per pixel gives world units per canvas unit: 2
    // times 0.01 is 0.02, so a size of 50 becomes 1.
    k = canvas->ScaleFactor() * camera->UnitsPerPixel();
  }
  if (effect != m_effects.end()) {
    engine::ParticleSystem::Settings& settings = system->Main();
    // Starts again from the kept look; scaling the system's present values would shrink them anew
    // at each play, 0.02 and then 0.0004.
    settings = effect->look;
    settings.startSpeed = {effect->look.startSpeed.min * k, effect->look.startSpeed.max * k};
    settings.startSize = {effect->look.startSize.min * k, effect->look.startSize.max * k};
    settings.radius = effect->look.radius * k;
    settings.gravityModifier = effect->look.gravityModifier * k;
  }
  if (restart) {
    // Removes particles left over from an earlier play before the new one starts.
    system->Clear();
    system->Stop();
  }
  system->Play();
}

void GiftCanvas::StopEffect(engine::ParticleSystem* system, bool clear) {
  if (system == nullptr) return;
  system->Stop();
  // Stopping ends the emission; clearing also takes away the particles already in flight.
  if (clear) system->Clear();
}

namespace {

// Returns null when the UI system or the sprite is missing; AddEffect then leaves the system
// without a material of its own.
std::shared_ptr<engine::Material> SpriteMaterial(engine::Scene& scene, std::string_view sprite) {
  auto* ui = scene.FindService<engine::ui::UiSystem>();
  const engine::ui::Sprite* found = ui != nullptr ? ui->FindSprite(sprite) : nullptr;
  if (found == nullptr) return nullptr;
  auto material = std::make_shared<engine::Material>(std::string(sprite));
  material->SetMainTexture(found->texture);
  return material;
}

// The effect's recipe is in canvas units; the screen scales it to the world when it plays it.
void AddEffect(engine::Scene& scene, engine::GameObject& parent, std::string name, std::string_view recipe,
               std::string_view sprite, int sortingOrder) {
  const auto* recipes = scene.FindService<engine::ParticleRecipes>();
  const engine::ParticleSystem::Settings* look = recipes != nullptr ? recipes->Find(recipe) : nullptr;
  // The object is made even without a recipe, with default settings, so Awake still finds the
  // effect by its name.
  if (look == nullptr) scene.GetLog().Warnf("GiftCanvas: no particle recipe {}", recipe);
  engine::GameObject& object = scene.CreateObject(std::move(name), &parent);
  auto& system = object.AddComponent<engine::ParticleSystem>(
      look != nullptr ? *look : engine::ParticleSystem::Settings{});
  system.SetSortingOrder(sortingOrder);
  if (auto material = SpriteMaterial(scene, sprite)) system.SetSharedMaterial(std::move(material));
}

}  // namespace

GiftCanvas& LoadGiftCanvas(engine::Scene& scene, const GameContext& context, engine::GameObject* parent,
                           const std::string& layoutPath) {
  const std::string path =
      layoutPath.empty() ? scene.Service<engine::AssetDir>().Path("ui/GiftCanvas.xml") : layoutPath;
  engine::GameObject& root = engine::ui::LoadLayout(scene, path, parent);
  // Components go on while the tree is inactive, so that they all wake together.
  root.SetActive(false);
  if (engine::GameObject* panel = root.FindChild("DarkPanel")) panel->AddComponent<FadeControl>();
  for (const char* half : {"UIP_Window/realgift/TopParts", "UIP_Window/realgift/DownParts"}) {
    if (engine::GameObject* object = root.FindChild(half)) {
      auto& body = object->AddComponent<engine::Rigidbody>();
      // The halves are moved by hand until BurstOpen turns gravity on.
      body.SetUseGravity(false);
      // The blast must not tumble the halves, as DrawPart can show a turn about the upright axis
      // only; FixedUpdate sets that turn itself.
      body.SetFreezeRotation(true);
    }
  }
  for (std::size_t i = 0; i < GiftCanvas::kPrizeGems.size(); ++i) {
    if (auto* amount = FindIn<engine::ui::Text>(root, fmt::format("UIP_Window/Gifts/Gift{}/Amount", i))) {
      // The label comes from the same table that PrizeGems pays from, so the two cannot disagree.
      amount->SetText(fmt::format("+{}", GiftCanvas::kPrizeGems[i]));
    }
  }
  if (engine::GameObject* waiting = root.FindChild("UIP_Window/Waiting")) {
    const auto& dots = waiting->Children();
    for (std::size_t i = 0; i < dots.size(); ++i) {
      // Spreads the dots evenly on a circle of radius 40, the first at (0, 40). With four of them
      // the second sits at (40, 0).
      const float angle =
          2.0F * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(dots.size());
      if (auto* rect = engine::ui::RectTransform::Of(*dots[i])) {
        rect->SetAnchoredPosition({40.0F * std::sin(angle), 40.0F * std::cos(angle)});
      }
    }
  }
  const auto* canvas = root.GetComponent<engine::ui::Canvas>();
  // One above the canvas, so that the effects are drawn over the screen.
  const int order =
      canvas != nullptr ? canvas->EffectiveSortingOrder() + 1 : engine::ui::Canvas::kSortingOrderBase;
  AddEffect(scene, root, "PFX_Fireworks", "giftFireworks", "confetti", order);
  if (engine::GameObject* gifts = root.FindChild("UIP_Window/Gifts")) {
    AddEffect(scene, *gifts, "PFX_StageLight", "giftStageLight", "glow", order);
    AddEffect(scene, *gifts, "PFX_GiftCollect", "giftCollect", "glow", order);
  }
  // Added after the bodies, the fade and the effects, because its Awake looks them up.
  auto& gift = root.AddComponent<GiftCanvas>(context);
  root.SetActive(true);
  return gift;
}

}  // namespace brikora
