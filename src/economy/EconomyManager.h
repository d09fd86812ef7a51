#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/GameContext.h"
#include "core/GameEvents.h"
#include "economy/BigInteger.h"
#include "economy/EconomyPack.h"
#include "platform/DateTime.h"

namespace brikora {

class DataManager;

// Owns the game's economy: turns damage into money, moves money between the pools of the
// EconomyPack, prices and applies upgrades, grows level life, runs the two boosters, counts the
// money earned while the game was closed and formats every amount for display.
//
// The record is stored through the context's DataManager. "Now" is the context's device clock in
// local time.
//
// Going to the background and coming back are the GameSession's (core), which calls the
// SessionEconomy part below. Views hear of changes after the frame: GameEvent::MoneyChanged with
// every store and every earning, GameEvent::BallsChanged after a collect or a purchase. A ball
// type bought or upgraded reaches the balls at once (the context's BallOwner).
class EconomyManager : public GameComponent, public SessionEconomy {
 public:
  explicit EconomyManager(const GameContext& context) : GameComponent(context) {}

  static constexpr std::string_view kEcoPackKey = "EcoPack";
  static constexpr double kTransferPeriodSeconds = 60.0;
  static constexpr float kTapUpgradeCostFactor = 1.2F;
  static constexpr float kBallUpgradeCostFactor = 1.18F;
  static constexpr float kTapDamageFactor = 1.09F;
  static constexpr float kBallDamageFactor = 1.07F;
  static constexpr int kCostAfterFreePurchase = 11;
  static constexpr int kFirstLevelLife = 7;
  static constexpr float kLevelLifeFactor = 1.6F;
  static constexpr double kTapBoostSeconds = 119.9;
  static constexpr double kRevenueBoostSeconds = 299.0 * 60.0;
  static constexpr int kCollectMultiplier = 10;
  static constexpr int kBoostedCollectMultiplier = 20;
  static constexpr int kMinimumIdleSeconds = 60;
  static constexpr int kIdleTimeCapSeconds = 604800;
  static constexpr int kClockBackLimitSeconds = -172800;
  static constexpr int kLastBallType = kBallTypeCount;
  // The boosters' time left (as TapBoosterSecondsLeft and RevenueBoosterHoursLeft count it) from
  // which the device clock must have gone back.
  static constexpr int kTapBoosterShownLimit = 130;
  static constexpr int kRevenueBoosterShownLimit = 8;

  // Money earned since the last transfer into the record; kept in memory only.
  BigInteger earnedMoneyForEcoPack;
  // Idle earnings have been settled since the start or the last return from the background.
  // The HUD clears it when the application goes to the background.
  bool isIdleCalculated = false;

  // Starts the periodic transfer: every 60 s of game time, the first after 60 s.
  void Start() override;
  // Keeps lastPlayed at now while idle earnings are settled.
  void Update() override;

  // The live record, loaded on first use: a new record when nothing is stored, the shared
  // recovery (the text kept under "EcoPack.corrupt") when the stored text is not a record, and
  // a mended record (one log line) when its mirrors are short or not numbers.
  EconomyPack& EcoPack();
  // Makes `value` the live record and stores it.
  void SetEcoPack(EconomyPack value);
  // Stores the live record: the mirrors, then its XML text under "EcoPack" (no flush).
  void StoreEcoPack();

  // Ball types 1 ... 25 owned (damage above 0).
  int TotalActiveBallsCount();
  void EarnMoney(const BigInteger& amount);
  // Adds the earned money to CollectibleMoney, resets it and stores the record.
  void TransferEarnedMoneyToEcoPack() override;
  // Clears isIdleCalculated: lastPlayed stands still until idle money is next counted.
  void FreezeLastPlayed() override { isIdleCalculated = false; }
  void DelayedUpdate();
  // Transfer, then BankMoney += CollectibleMoney x GetCurrentMultiplier(); stores the record.
  void CollectMoney();
  // 20 while the revenue booster runs, else 10.
  int GetCurrentMultiplier();
  // The short text of an amount: at most three significant digits, truncated, and a suffix by
  // digit count ("k", "m", "b", ... "V", then "!").
  static std::string GetAmountString(const BigInteger& amount);
  // The value of `amountString` when its last character is a digit, else 0. Throws
  // std::invalid_argument for empty text and std::out_of_range (from BigInteger) for text that
  // ends in a digit but is not a decimal number.
  static BigInteger GetBigIntFromString(std::string_view amountString);
  // 7 when lastLife <= 0, else lastLife x 1.6.
  static BigInteger GetTargetLife(const BigInteger& lastLife);
  // One purchase of item `typeID` (0 the tap, 1 ... 25 a ball type). Does not check the bank:
  // the HUD offers it only while BankMoney covers the price. Other ids are refused with a log line.
  void UpgradeItem(int typeID);
  // Damage of a newly bought item: 30 x 3^(typeID - 2) for ball types 2 ... 25, else 1.
  static BigInteger GetFirstDamageByID(int typeID);
  // The damage item `typeID` (0 the tap, 1 ... 25 a ball type) has after one more purchase, from
  // `damage` now: its first damage when it is 0, else x1.09 (tap) or x1.07 (ball), at least one more.
  static BigInteger UpgradedDamage(int typeID, const BigInteger& damage);
  // Tap damage x10 until now + 119.9 s; restarts a running booster. Stored with the next store.
  void BoostTapDamageMultiplier();
  // Collect x2 until now + 299 min; restarts a running booster. Stored with the next store.
  void BoostRevenueX2Multiplier();
  // Whether each booster runs now.
  bool IsTapBoosterRunning();
  bool IsRevenueBoosterRunning();
  // The time left of a running booster as the boosters panel shows it: whole seconds (hours)
  // left, truncated, plus one. More left than a booster ever gives (over 130 s; 8 h or more)
  // means the device clock went back: that booster ends now (its end date cleared), and the
  // figure read is returned for this one showing.
  int TapBoosterSecondsLeft();
  int RevenueBoosterHoursLeft();
  // Counts idle earnings once per start or return from the background; true when money was
  // added to IdleMoney. A clock set back by more than two days ends idle earnings for good.
  // Nothing is stored here.
  bool CalculateIdleMoney() override;
  // Whole seconds from lastPlayed to now, at most 604800; negative when the clock went back.
  int GetIdleTimeInSeconds();
  // 2 x the sum of the damages of ball types 1 ... 25.
  BigInteger GetIdleDamagePerSecond();
  std::string GetIdleMoneyStringForFutureNotification(int secondsToScheduleTime);
  // CollectibleMoney += IdleMoney x multiplier, IdleMoney = 0; stores the record.
  void TakeIdleMoney(int multiplier);

  // The device's local time.
  platform::DateTime Now() const;

 private:
  void LoadEcoPack();
  void BallsPanelChanged();
  void Raise(GameEvent event) const;

  std::optional<EconomyPack> _ecoPack;  // NOLINT(readability-identifier-naming): the game's own name
};

}  // namespace brikora
