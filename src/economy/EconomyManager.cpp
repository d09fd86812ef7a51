/*
 * Money moves through pools here: EarnMoney fills an in-memory sum, a timed or explicit transfer
 * adds it to CollectibleMoney, and CollectMoney multiplies that into BankMoney, which UpgradeItem
 * spends. Idle earnings take a side path, from CalculateIdleMoney into IdleMoney and through
 * TakeIdleMoney into CollectibleMoney. The methods share one live record, loaded by the first
 * EcoPack() call; changes to it last beyond the session only once StoreEcoPack has run. The
 * record's lastPlayed measures the absence, so it must stand still until CalculateIdleMoney has
 * read it.
 */
#include "economy/EconomyManager.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "core/DataManager.h"
#include "core/Helpers.h"
#include "core/RecordStore.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "platform/Clock.h"

namespace brikora {
namespace {

// Suffix of an amount text of L characters, by (L - 1) / 3; L of 67 or more takes "!".
constexpr std::array<std::string_view, 22> kAmountSuffixes = {"",   "k",  "m",  "b",  "t",  "q", "Q", "s",
                                                              "S",  "o",  "n",  "d",  "u",  "D", "T", "qd",
                                                              "Qd", "sd", "Sd", "od", "nd", "V"};

bool IsItem(int typeID) { return typeID >= 0 && typeID < static_cast<int>(EconomyPack::kItemCount); }

// Only UTC values are converted; a value of another kind is returned as it is and so taken for
// local time.
platform::DateTime AsLocal(const platform::DateTime& value) {
  return value.Kind() == platform::DateTimeKind::Utc ? value.ToLocal() : value;
}

}  // namespace

void EconomyManager::Start() {
  InvokeRepeating([this] { DelayedUpdate(); }, kTransferPeriodSeconds, kTransferPeriodSeconds,
                  "DelayedUpdate");
}

void EconomyManager::Update() {
  // Moving lastPlayed before idle money is settled would erase the absence that CalculateIdleMoney
  // measures.
  if (isIdleCalculated) EcoPack().lastPlayed = Now();
}

platform::DateTime EconomyManager::Now() const { return Context().clock->Now(); }

EconomyPack& EconomyManager::EcoPack() {
  if (!_ecoPack) LoadEcoPack();
  return *_ecoPack;
}

void EconomyManager::LoadEcoPack() {
  engine::Log& log = GetScene().GetLog();
  DataManager& data = *Context().data;
  StoredRecord<EconomyPack> stored = ReadRecord<EconomyPack>(data, kEcoPackKey);
  EconomyPack& pack = stored.record;
  // The XML element of an amount is empty, so the amounts must be rebuilt from their decimal
  // mirrors before the pack is used.
  pack.RebuildAmounts(stored.repair);
  // A record without a last-play time starts counting from now, as a new record does.
  if (pack.lastPlayed == platform::DateTime::MinValue()) {
    // A new record has no date to mend, and a date the repair already mended is not noted twice.
    if (stored.source == RecordSource::Stored && !stored.repair.Mended("lastPlayed")) {
      stored.repair.Note("lastPlayed", "is the minimum date; now taken");
    }
    pack.lastPlayed = Now();
  }
  // These dates are compared with or subtracted from Now(), which is local, so all three must be
  // local too.
  pack.lastPlayed = AsLocal(pack.lastPlayed);
  pack.adMultiplierEndDate = AsLocal(pack.adMultiplierEndDate);
  pack.tapDamageMultiplierEndDate = AsLocal(pack.tapDamageMultiplierEndDate);
  // Must precede the move below: pack refers to stored.record, which the move empties.
  stored.Finish(data, log);
  _ecoPack = std::move(pack);
}

void EconomyManager::SetEcoPack(EconomyPack value) {
  _ecoPack = std::move(value);
  StoreEcoPack();
}

void EconomyManager::StoreEcoPack() {
  EconomyPack& pack = EcoPack();
  // The mirrors carry the amounts in the XML, so without this step the old figures would be
  // stored.
  pack.WriteMirrors();
  StoreRecord(*Context().data, kEcoPackKey, pack);
  Raise(GameEvent::MoneyChanged);
}

int EconomyManager::TotalActiveBallsCount() {
  const EconomyPack& pack = EcoPack();
  // Index 0 is the tap, which is not a ball, so counting starts at 1.
  return static_cast<int>(std::count_if(pack.damages.begin() + 1, pack.damages.end(),
                                        [](const BigInteger& d) { return d.Sign() > 0; }));
}

void EconomyManager::EarnMoney(const BigInteger& amount) {
  earnedMoneyForEcoPack += amount;
  Raise(GameEvent::MoneyChanged);
}

void EconomyManager::TransferEarnedMoneyToEcoPack() {
  EconomyPack& pack = EcoPack();
  pack.CollectibleMoney += earnedMoneyForEcoPack;
  earnedMoneyForEcoPack = BigInteger();
  StoreEcoPack();
}

void EconomyManager::DelayedUpdate() { TransferEarnedMoneyToEcoPack(); }

void EconomyManager::CollectMoney() {
  // Brings in what was earned since the last periodic transfer, so that this collect pays it out
  // too. With 50 then collectible, the bank gains 500, or 1000 while the revenue booster runs.
  TransferEarnedMoneyToEcoPack();
  EconomyPack& pack = EcoPack();
  pack.BankMoney += pack.CollectibleMoney * GetCurrentMultiplier();
  pack.CollectibleMoney = BigInteger();
  StoreEcoPack();
  BallsPanelChanged();
}

int EconomyManager::GetCurrentMultiplier() {
  return EcoPack().adMultiplierEndDate > Now() ? kBoostedCollectMultiplier : kCollectMultiplier;
}

std::string EconomyManager::GetAmountString(const BigInteger& amount) {
  // Only the length of the decimal text and its first three characters matter, so the whole
  // text is never built for a long amount.
  char head[4] = {'-'};
  const bool negative = amount.Sign() < 0;
  const std::size_t length = amount.LeadingDigits(head + (negative ? 1 : 0), 3) + (negative ? 1 : 0);
  if (length <= 3) return amount.ToString();
  // 1234567 has 7 digits, so the group is (7 - 1) / 3 = 2 and the suffix "m".
  const std::size_t group = (length - 1) / 3;
  const std::string_view suffix = group < kAmountSuffixes.size() ? kAmountSuffixes[group] : "!";
  // Digits past the first three are dropped, never rounded; a lead group of one or two digits
  // shows its next digits only when they are not zeros.
  std::string text;
  // The remainder gives the size of the lead group: 1234567 becomes "1.23m", 1200 "1.20k", 1000
  // "1k", 12045 "12k" and 999999 "999k".
  switch (length % 3) {
    case 1:
      text.assign(head, 1);
      if (head[1] != '0' || head[2] != '0') {
        text += '.';
        text.append(head + 1, 2);
      }
      break;
    case 2:
      text.assign(head, 2);
      if (head[2] != '0') {
        text += '.';
        text += head[2];
      }
      break;
    default:
      text.assign(head, 3);
      break;
  }
  text.append(suffix);
  return text;
}

BigInteger EconomyManager::GetBigIntFromString(std::string_view amountString) {
  if (amountString.empty()) throw std::invalid_argument("GetBigIntFromString: amountString is empty");
  const char last = amountString.back();
  // Only the last character is tested, so "1.23m" gives 0. So does "12 " with its trailing space,
  // which the BigInteger constructor alone would accept.
  if (last < '0' || last > '9') return BigInteger();
  return BigInteger(amountString);
}

BigInteger EconomyManager::GetTargetLife(const BigInteger& lastLife) {
  if (lastLife.Sign() <= 0) return BigInteger(kFirstLevelLife);
  // The scaled product rounds up only from .60, so life grows 7, 11 (from 11.20), 18 (from 17.60).
  return lastLife * kLevelLifeFactor;
}

BigInteger EconomyManager::GetFirstDamageByID(int typeID) {
  if (typeID < 2 || typeID > kLastBallType) return BigInteger(1);
  BigInteger damage(30);
  // Type 2 skips the loop and keeps 30; type 3 gets 90 and type 4 gets 270. The integer factor
  // keeps the product exact.
  for (int i = 2; i < typeID; ++i) damage = damage * 3;
  return damage;
}

void EconomyManager::UpgradeItem(int typeID) {
  if (!IsItem(typeID)) {
    GetScene().GetLog().Warnf("UpgradeItem: no item {} (0 is the tap, 1 to 25 the balls); nothing bought",
                              typeID);
    return;
  }
  EconomyPack& pack = EcoPack();
  const auto index = static_cast<std::size_t>(typeID);
  const bool tap = typeID == 0;

  // The current price is paid before it is replaced by the next one. Nothing stops the balance
  // from going below zero here.
  pack.BankMoney -= pack.updateCosts[index];
  BigInteger cost = pack.updateCosts[index] * (tap ? kTapUpgradeCostFactor : kBallUpgradeCostFactor);
  // Zero times any factor stays zero, so without this a free item would stay free for good.
  if (cost.IsZero()) cost = BigInteger(kCostAfterFreePurchase);
  pack.updateCosts[index] = std::move(cost);

  // Read before the damage is replaced, because afterwards a first purchase would look like an
  // upgrade.
  const bool bought = pack.damages[index].IsZero();
  pack.damages[index] = UpgradedDamage(typeID, pack.damages[index]);
  if (bought) {
    Context().ballOwner->SpawnBall(typeID);
    Context().soundPlayer->Play_Sound("buy", 0.25F);
  } else if (!tap) {
    Context().ballOwner->UpgradeBall(typeID);
  }

  StoreEcoPack();
  BallsPanelChanged();
}

BigInteger EconomyManager::UpgradedDamage(int typeID, const BigInteger& damage) {
  if (damage.IsZero()) return GetFirstDamageByID(typeID);
  BigInteger upgraded = damage * (typeID == 0 ? kTapDamageFactor : kBallDamageFactor);
  // Small values can round back to themselves: ball damage 1 x 1.07 gives 1, so it is raised to 2.
  if (upgraded == damage) ++upgraded;
  return upgraded;
}

void EconomyManager::BoostTapDamageMultiplier() {
  EcoPack().tapDamageMultiplierEndDate = Now().AddSeconds(kTapBoostSeconds);
}

void EconomyManager::BoostRevenueX2Multiplier() {
  EcoPack().adMultiplierEndDate = Now().AddSeconds(kRevenueBoostSeconds);
}

bool EconomyManager::CalculateIdleMoney() {
  if (isIdleCalculated || !EcoPack().IdleMoneyStatus) return false;
  EconomyPack& pack = EcoPack();
  bool added = false;
  const int idleSeconds = GetIdleTimeInSeconds();
  // More than 60 s away earns money, and less than -172800 s switches idle earnings off. Anything
  // between earns nothing but still counts as settled.
  if (idleSeconds > kMinimumIdleSeconds) {
    const BigInteger perSecond = GetIdleDamagePerSecond();
    if (perSecond.Sign() > 0) {
      pack.IdleMoney += perSecond * idleSeconds;
      added = true;
    }
  } else if (idleSeconds < kClockBackLimitSeconds) {
    pack.IdleMoneyStatus = false;
    // Widened before negation, because the seconds can be the lowest int, whose negative does not
    // fit an int.
    GetScene().GetLog().Infof("The clock went back {} s since the last play: idle earnings are off for good",
                              -static_cast<long long>(idleSeconds));
  }
  // From here Update moves lastPlayed along with the clock, so the same absence is not paid twice.
  isIdleCalculated = true;
  return added;
}

int EconomyManager::GetIdleTimeInSeconds() {
  const platform::TimeSpan idle = Now() - AsLocal(EcoPack().lastPlayed);
  const std::int64_t seconds = idle.Ticks() / platform::TimeSpan::kTicksPerSecond;
  // Clamped while still 64 bits wide, so a very large clock difference cannot overflow the int.
  return static_cast<int>(
      std::clamp<std::int64_t>(seconds, std::numeric_limits<int>::min(), kIdleTimeCapSeconds));
}

BigInteger EconomyManager::GetIdleDamagePerSecond() {
  const EconomyPack& pack = EcoPack();
  BigInteger sum;
  for (std::size_t i = 1; i < pack.damages.size(); ++i) sum += pack.damages[i];
  return sum * 2;
}

std::string EconomyManager::GetIdleMoneyStringForFutureNotification(int secondsToScheduleTime) {
  // A forecast from the damages owned now; unlike real idle earnings, it is not capped at
  // kIdleTimeCapSeconds.
  return GetAmountString(GetIdleDamagePerSecond() * secondsToScheduleTime);
}

void EconomyManager::TakeIdleMoney(int multiplier) {
  EconomyPack& pack = EcoPack();
  // The result is still subject to the collect multiplier: 100 idle at multiplier 2 adds 200 here,
  // which CollectMoney later banks as 2000 without the booster.
  pack.CollectibleMoney += pack.IdleMoney * multiplier;
  pack.IdleMoney = BigInteger();
  StoreEcoPack();
}

void EconomyManager::BallsPanelChanged() { Raise(GameEvent::BallsChanged); }

void EconomyManager::Raise(GameEvent event) const { Context().events->Raise(event); }

bool EconomyManager::IsTapBoosterRunning() { return EcoPack().tapDamageMultiplierEndDate > Now(); }

bool EconomyManager::IsRevenueBoosterRunning() { return EcoPack().adMultiplierEndDate > Now(); }

int EconomyManager::TapBoosterSecondsLeft() {
  EconomyPack& pack = EcoPack();
  // A fresh boost with 119.9 s left reads 119 + 1 = 120, well under the limit of 130.
  const int seconds = static_cast<int>((pack.tapDamageMultiplierEndDate - Now()).TotalSeconds()) + 1;
  if (seconds > kTapBoosterShownLimit) pack.tapDamageMultiplierEndDate = platform::DateTime::MinValue();
  return seconds;
}

int EconomyManager::RevenueBoosterHoursLeft() {
  EconomyPack& pack = EcoPack();
  const int hours = static_cast<int>((pack.adMultiplierEndDate - Now()).TotalSeconds() / 3600.0) + 1;
  // A fresh boost of 299 minutes reads 4 + 1 = 5. The added one means that seven whole hours left
  // already read as 8 and end the booster.
  if (hours >= kRevenueBoosterShownLimit) pack.adMultiplierEndDate = platform::DateTime::MinValue();
  return hours;
}

}  // namespace brikora
