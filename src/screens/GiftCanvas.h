#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "core/NetworkTime.h"
#include "engine/render/ParticleSystem.h"
#include "platform/DateTime.h"
#include "screens/BaseCanvas.h"

namespace engine {
class GameObject;
class Rigidbody;
class Scene;
}  // namespace engine
namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace brikora {

class DataManager;
class FadeControl;

// A free gift of gems at growing intervals, measured in network time so that moving the
// device's clock does not help: 15 s after the player is first seen, then 5 min, 15 min,
// 30 min, 1 h, and every 6 h from then on.
//
// Each showing asks the time server off the frame; until it answers (at most 3 s) the screen
// shows a neutral waiting look. Then: a gift is due (a spinning box; a tap bursts it open, the
// prize shows, a second tap pays it and closes), none is due (a countdown), or there is no
// network time (a notice). A prize chosen but not yet paid is kept under "pendingGiftIndex" and
// paid at the next showing, so quitting before the second tap loses nothing.
class GiftCanvas : public BaseCanvas {
 public:
  using BaseCanvas::BaseCanvas;

  static constexpr std::string_view kGivenGiftCountKey = "givenGiftCount";
  static constexpr std::string_view kLastGivenGiftDateKey = "lastGivenGiftDate";
  static constexpr std::string_view kGiftCanvasOpenedKey = "giftCanvasOpened";
  static constexpr std::string_view kPendingGiftIndexKey = "pendingGiftIndex";

  // stateFlag values; kWaiting while the time query runs.
  static constexpr int kWaiting = -1;
  static constexpr int kGiftDue = 0;
  static constexpr int kBursting = 1;
  static constexpr int kPrizeShown = 2;
  static constexpr int kNoGiftDue = 3;
  static constexpr int kNotAvailable = 4;

  static constexpr int kFirstPrizeIndex = 10;
  static constexpr std::array<int, 12> kPrizeGems = {75,  75,  100, 100, 100, 125,
                                                     125, 125, 150, 150, 200, 250};
  // The gems of a prize index; 0 outside the table.
  static int PrizeGems(int index);

  static constexpr float kFadeSeconds = 0.5F;
  static constexpr float kMinShowSeconds = 0.5F;
  static constexpr float kClosedShowTime = -31.0F;
  static constexpr float kRevealDelay = 1.0F;
  static constexpr float kExplosionForce = 33.0F;
  static constexpr float kSpinDegreesPerSecond = 60.0F;
  // Physics units (metres) of the box to canvas units of the screen.
  static constexpr float kCanvasUnitsPerMetre = 100.0F;
  // The box halves' own fall once burst open: the game's world has no gravity of its own.
  static constexpr float kFallAcceleration = 14.0F;

  // The wait after the last gift for a count of gifts given so far.
  static platform::TimeSpan NextGiftIntervalFor(int givenGiftCount);

  FadeControl* darkPanelFade = nullptr;
  engine::ui::Text* openText = nullptr;
  engine::ui::Text* continueText = nullptr;
  engine::ui::Text* nextGiftTimeText = nullptr;
  engine::ui::Text* notAvailableText = nullptr;
  engine::ui::Image* notAvailableImage = nullptr;
  // The lid and the lower half of the box: physics bodies whose pose (metres) the screen draws.
  engine::Rigidbody* giftTopRb = nullptr;
  engine::Rigidbody* giftDownRb = nullptr;
  // The group of prize objects; it bobs, nothing else moves it.
  engine::ui::RectTransform* giftsRb = nullptr;
  engine::ParticleSystem* konfetiParticle = nullptr;
  engine::ParticleSystem* shineParticle = nullptr;
  engine::ParticleSystem* giftCollectParticle = nullptr;
  // The prize objects by prize index.
  std::vector<engine::GameObject*> GiftList;
  // Shown while the time query runs; promises nothing.
  engine::GameObject* waitingLook = nullptr;
  // Tells the player that the prize of an earlier, interrupted showing has just been paid.
  engine::ui::Text* pendingPaidText = nullptr;

  float moveRange = 0.65F;
  float currentMovement = 0.0F;
  int direction = 1;
  int stateFlag = kWaiting;
  int selectedGiftIndex = -1;
  bool giftGiven = true;
  platform::DateTime now;
  float showTime = 0.0F;
  // The time query's budget (lookup and exchange together).
  std::chrono::milliseconds networkTimeBudget = NetworkTimeQuery::kDefaultBudget;

  int givenGiftCount() const;
  void SetGivenGiftCount(int value);
  // Writes the device's UTC time under the key first when it is absent or unreadable.
  platform::DateTime lastGivenGiftDate() const;
  void SetLastGivenGiftDate(const platform::DateTime& value);
  platform::TimeSpan NextGiftInterval() const { return NextGiftIntervalFor(givenGiftCount()); }
  // By the device clock only: the home screen's gift button shines while it is true.
  bool isGiftReady() const;
  bool giftCanvasOpened() const;
  void SetGiftCanvasOpened(bool value);
  // The prize chosen but not paid yet, -1 for none.
  int pendingGiftIndex() const;

  // Wires the references left empty from the children named as in assets/ui/GiftCanvas.xml.
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  // Drops a time query still running: nothing is decided for a hidden screen.
  void OnDisable() override;

  void Show() override;
  // Prepares a showing: everything hidden and at rest, a pending prize paid, the time query
  // started. The state is decided when the query ends.
  void Init();
  // The state for `now`: 4 without network time, 0 when the next gift is due, else 3.
  int GetCurrentStateFlag();
  void ClearGifts();
  // Chooses this showing's prize and records it as given (count, date and pending prize).
  void SelectGift();
  // Pays the chosen prize once and clears the pending prize in the same store write.
  void CollectGiftPrice();
  // Ignored in the first 0.5 s of a showing and while the screen is leaving.
  void Close();
  // Waits, then shows the prize, the continue text and the countdown.
  engine::Routine AnimationDelay(float seconds);

  // The time query of this showing is still running.
  bool IsQueryRunning() const { return m_query != nullptr; }
  // Blocks until this showing's time query has an outcome (for automation, never in a frame).
  void WaitForQuery() const;
  // The due time of the next gift, without writing anything: none while "lastGivenGiftDate" is
  // absent or unreadable.
  std::optional<platform::DateTime> PeekNextGiftDate() const;

 private:
  struct Part {
    engine::Rigidbody* body = nullptr;
    engine::ui::RectTransform* rect = nullptr;
    glm::vec2 basePosition{0.0F};
    float width = 0.0F;
    std::array<engine::ui::Image*, 2> faces{};
  };
  struct Effect {
    engine::ParticleSystem* system = nullptr;
    engine::ParticleSystem::Settings look;  // sizes and speeds in canvas units
  };

  void DecideState();
  void BurstOpen();
  void PayPendingGift();
  // Adds to the gem wallet and clears the pending prize, in one store write.
  void AddGems(int gems);
  void SetActive(engine::ui::Text* text, bool on) const;
  void ResetPart(Part& part);
  void DrawPart(const Part& part) const;
  void UpdateCountdown();
  void UpdateWaitingLook();
  void PlayEffect(engine::ParticleSystem* system, bool restart);
  void StopEffect(engine::ParticleSystem* system, bool clear);
  void MoveInFaded(engine::ui::Text* text);

  std::array<Part, 2> m_parts{};  // lid, lower half
  std::vector<Effect> m_effects;
  std::unique_ptr<NetworkTimeQuery> m_query;
  float m_waitingTime = 0.0F;
};

// Builds the gift screen from its layout file (assets/ui/GiftCanvas.xml unless told), with its
// backdrop fade, box bodies, prizes and particles, under `parent` if given.
GiftCanvas& LoadGiftCanvas(engine::Scene& scene, const GameContext& context,
                           engine::GameObject* parent = nullptr, const std::string& layoutPath = {});

}  // namespace brikora
