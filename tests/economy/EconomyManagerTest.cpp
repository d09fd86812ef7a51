/*
 * Pins the economy's numbers in a headless scene: short amount texts, price, damage and life
 * progressions, purchases, collecting, boosters and idle money. A test sets the live record
 * through Pack(), calls the manager, then checks the record, the stored "EcoPack" text, the log or
 * the recorded hook calls. The record changes at once, while the panel redraw arrives only after a
 * frame. Boosters and idle money follow the device clock; the transfer of earned money follows
 * game time, moved by Advance.
 */
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Helpers.h"
#include "economy/EconomyFixture.h"
#include "economy/EconomyPack.h"

namespace {

using brikora::BigInteger;
using brikora::EconomyManager;
using testing_support::EconomyFixture;

BigInteger Big(const std::string& digits) { return BigInteger(digits); }
// 1 followed by `zeros` zeros.
BigInteger PowerOfTen(std::size_t zeros) { return Big("1" + std::string(zeros, '0')); }
BigInteger Nines(std::size_t count) { return Big(std::string(count, '9')); }

std::vector<std::string> Texts(const std::vector<BigInteger>& values) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (const auto& value : values) texts.push_back(value.ToString());
  return texts;
}

TEST(AmountStringTest, ShortTextOfEveryLengthAndTruncation) {
  struct Case {
    BigInteger amount;
    const char* text;
  };
  // The digit count picks the suffix and the lead group: 12345 has five digits, so two stand
  // before the point and one after. A fraction of zeros alone is left out (12045 gives "12k"), but
  // a closing zero after another digit stays (1200 gives "1.20k"). With 301 digits the lead group
  // is one digit, with 300 it is three.
  const std::vector<Case> cases = {
      // The examples: three significant digits at most, dropped digits never round up.
      {0, "0"},
      {999, "999"},
      {1000, "1k"},
      {1005, "1k"},
      {1009, "1k"},
      {1010, "1.01k"},
      {1050, "1.05k"},
      {1200, "1.20k"},
      {1234, "1.23k"},
      {1999, "1.99k"},
      {12045, "12k"},
      {12345, "12.3k"},
      {100000, "100k"},
      {123456, "123k"},
      {999999, "999k"},
      {1500000, "1.50m"},
      {PowerOfTen(15), "1q"},
      {PowerOfTen(18), "1Q"},
      {PowerOfTen(66), "1!"},
      // Every boundary of the suffix table: the largest amount of one suffix, the smallest of
      // the next.
      {Nines(3), "999"},
      {PowerOfTen(3), "1k"},
      {Nines(6), "999k"},
      {PowerOfTen(6), "1m"},
      {Nines(9), "999m"},
      {PowerOfTen(9), "1b"},
      {Nines(12), "999b"},
      {PowerOfTen(12), "1t"},
      {Nines(15), "999t"},
      {PowerOfTen(15), "1q"},
      {Nines(18), "999q"},
      {PowerOfTen(18), "1Q"},
      {Nines(21), "999Q"},
      {PowerOfTen(21), "1s"},
      {Nines(24), "999s"},
      {PowerOfTen(24), "1S"},
      {Nines(27), "999S"},
      {PowerOfTen(27), "1o"},
      {Nines(30), "999o"},
      {PowerOfTen(30), "1n"},
      {Nines(33), "999n"},
      {PowerOfTen(33), "1d"},
      {Nines(36), "999d"},
      {PowerOfTen(36), "1u"},
      {Nines(39), "999u"},
      {PowerOfTen(39), "1D"},
      {Nines(42), "999D"},
      {PowerOfTen(42), "1T"},
      {Nines(45), "999T"},
      {PowerOfTen(45), "1qd"},
      {Nines(48), "999qd"},
      {PowerOfTen(48), "1Qd"},
      {Nines(51), "999Qd"},
      {PowerOfTen(51), "1sd"},
      {Nines(54), "999sd"},
      {PowerOfTen(54), "1Sd"},
      {Nines(57), "999Sd"},
      {PowerOfTen(57), "1od"},
      {Nines(60), "999od"},
      {PowerOfTen(60), "1nd"},
      {Nines(63), "999nd"},
      {PowerOfTen(63), "1V"},
      {Nines(66), "999V"},
      {PowerOfTen(66), "1!"},
      // Past the table every length keeps "!", with the same digit rules.
      {Nines(67), "9.99!"},
      {Nines(68), "99.9!"},
      {Nines(69), "999!"},
      {Big("2" + std::string(300, '5')), "2.55!"},
      {Big("2" + std::string(299, '5')), "255!"},
      // Lead groups of two digits and of one digit with zeros behind them.
      {Big("10"), "10"},
      {Big("10001"), "10k"},
      {Big("10100"), "10.1k"},
      {Big("1000001"), "1m"},
      {Big("1010000"), "1.01m"},
      {Big("1001000"), "1m"},
      {Big("1090000"), "1.09m"},
      {Big("10" + std::string(65, '0') + "9"), "10!"},
      {Big("123456789012345678901234567890"), "123o"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EconomyManager::GetAmountString(c.amount), c.text) << c.amount.ToString();
  }
}

// Plain digits give the amount and text with a letter or a space gives 0, but the empty text and
// "1.5" throw, each with its own exception type. A result of 0 therefore does not cover every
// unusable text.
TEST(AmountStringTest, BigIntFromString) {
  EXPECT_EQ(EconomyManager::GetBigIntFromString("12345"), BigInteger(12345));
  EXPECT_EQ(EconomyManager::GetBigIntFromString("1.5k"), BigInteger(0)) << "short texts are not amounts";
  EXPECT_EQ(EconomyManager::GetBigIntFromString("12 "), BigInteger(0));
  EXPECT_THROW(EconomyManager::GetBigIntFromString(""), std::invalid_argument);
  EXPECT_THROW(EconomyManager::GetBigIntFromString("1.5"), std::out_of_range);
}

class EconomyManagerTest : public EconomyFixture {
 protected:
  // Buys `typeID` `count` times with a bank that never runs dry, noting the price paid and the
  // damage held after each purchase.
  void Buy(int typeID, int count, std::vector<BigInteger>& costs, std::vector<BigInteger>& damages) {
    // The refill keeps the balance positive, since UpgradeItem subtracts the price without
    // checking it. The price must be read before the call, because the purchase replaces it with
    // the next one; costs[i] and damages[i] then belong to the same purchase.
    for (int i = 0; i < count; ++i) {
      Pack().BankMoney = PowerOfTen(40);
      costs.push_back(Pack().updateCosts[static_cast<std::size_t>(typeID)]);
      economy->UpgradeItem(typeID);
      damages.push_back(Pack().damages[static_cast<std::size_t>(typeID)]);
    }
  }
};

TEST_F(EconomyManagerTest, TapAndBallProgressions) {
  std::vector<BigInteger> costs;
  std::vector<BigInteger> damages;
  Buy(0, 18, costs, damages);
  costs.resize(10);
  EXPECT_EQ(Texts(costs),
            (std::vector<std::string>{"11", "13", "16", "19", "23", "28", "34", "41", "49", "59"}));
  // The tap starts at damage 1 and its first seventeen purchases add 1 each. The eighteenth goes
  // from 18 to 20, the first step larger than the minimum gain.
  EXPECT_EQ(Texts(damages), (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8", "9", "10", "11",
                                                      "12", "13", "14", "15", "16", "17", "18", "20"}));

  costs.clear();
  damages.clear();
  Buy(1, 7, costs, damages);
  // Growth from a free first purchase would stay at 0, so the second price of ball 1 is 11
  // regardless of the first.
  EXPECT_EQ(Texts(costs), (std::vector<std::string>{"0", "11", "13", "15", "17", "20", "23"}));
  EXPECT_EQ(damages.front(), BigInteger(1));

  costs.clear();
  damages.clear();
  Buy(2, 7, costs, damages);
  costs.resize(5);
  // The prices fit a growth of 1.17 rounded to the nearest whole: 351 × 1.17 = 410.67 becomes 411.
  EXPECT_EQ(Texts(costs), (std::vector<std::string>{"300", "351", "411", "481", "563"}));
  EXPECT_EQ(Texts(damages), (std::vector<std::string>{"30", "32", "34", "36", "38", "41", "44"}));
}

TEST_F(EconomyManagerTest, FirstDamageOfEveryBall) {
  std::vector<BigInteger> firstDamages;
  // Starts at 2 because ball 1 does not fit the series 10 × 3^(id - 1): ball 2 gives 30 and ball
  // 25 gives 10 × 3^24 = 2824295364810.
  for (int id = 2; id <= brikora::kBallTypeCount; ++id) {
    std::vector<BigInteger> costs;
    Buy(id, 1, costs, firstDamages);
  }
  EXPECT_EQ(
      Texts(firstDamages),
      (std::vector<std::string>{"30",           "90",           "270",          "810",          "2430",
                                "7290",         "21870",        "65610",        "196830",       "590490",
                                "1771470",      "5314410",      "15943230",     "47829690",     "143489070",
                                "430467210",    "1291401630",   "3874204890",   "11622614670",  "34867844010",
                                "104603532030", "313810596090", "941431788270", "2824295364810"}));
  // Ids without a place in the series fall back to 1 instead of failing; 26 lies just past the
  // last ball.
  for (int id : {-1, 0, 1, 26, 1000}) EXPECT_EQ(EconomyManager::GetFirstDamageByID(id), BigInteger(1)) << id;
  // Balls 2 to 25 are owned. Ball 1 was not bought, and the tap's damage in slot 0 does not count
  // as a ball.
  EXPECT_EQ(economy->TotalActiveBallsCount(), 24);
}

TEST_F(EconomyManagerTest, LevelLifeProgression) {
  EXPECT_EQ(EconomyManager::GetTargetLife(BigInteger(-5)), BigInteger(7));
  std::vector<BigInteger> lives;
  BigInteger life;
  // Each level's life is the input of the next. The values fit a growth of 1.6 rounded on every
  // level: 11 × 1.6 = 17.6 gives 18. The rounding carries on, so one power does not replace the
  // loop: 7 × 1.6^12 is about 1970, not 1979.
  for (int level = 0; level < 13; ++level) {
    life = EconomyManager::GetTargetLife(life);
    lives.push_back(life);
  }
  EXPECT_EQ(Texts(lives), (std::vector<std::string>{"7", "11", "18", "29", "46", "74", "118", "189", "302",
                                                    "483", "773", "1237", "1979"}));
}

TEST_F(EconomyManagerTest, PurchasesPayCallTheBallsAndStore) {
  economy->UpgradeItem(1);
  EXPECT_EQ(Pack().BankMoney, BigInteger(0)) << "ball 1 is free";
  EXPECT_EQ(Pack().damages[1], BigInteger(1));
  EXPECT_EQ(Pack().updateCosts[1], BigInteger(11));
  Frames(1);  // the HUD hears of the purchase after the frame
  EXPECT_EQ(calls, (std::vector<std::string>{"bought 1", "sound buy 0.25", "panel"}));
  // Parsing alone does not rebuild the amounts, and the BigInteger elements are stored empty, so
  // the checks read the string mirrors.
  const auto stored =
      brikora::Helpers::XmlDeSerializeObject<brikora::EconomyPack>(data->GetString("EcoPack"));
  EXPECT_EQ(stored.damagesString[1], "1") << "stored at once";
  EXPECT_EQ(stored.updateCostsString[1], "11");

  calls.clear();
  Pack().BankMoney = BigInteger(300);
  economy->UpgradeItem(2);
  EXPECT_EQ(Pack().BankMoney, BigInteger(0));
  EXPECT_EQ(Pack().damages[2], BigInteger(30));
  EXPECT_EQ(Pack().updateCosts[2], BigInteger(351));
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"bought 2", "sound buy 0.25", "panel"}));

  calls.clear();
  Pack().BankMoney = BigInteger(351);
  economy->UpgradeItem(2);
  // No frame runs between the two purchases, so they share one panel event. The 351 pays for ball
  // 2 exactly, and the tap's price of 11 then takes the bank to -11.
  economy->UpgradeItem(0);
  EXPECT_EQ(Pack().BankMoney, BigInteger(-11)) << "the bank is the HUD's to check";
  EXPECT_EQ(Pack().damages[0], BigInteger(2)) << "the factor alone would leave the tap at 1";
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"upgraded 2", "panel"})) << "two purchases, one redraw";
  EXPECT_EQ(economy->TotalActiveBallsCount(), 2);

  calls.clear();
  const std::string text = data->GetString("EcoPack");
  // The nearest ids outside slots 0 to 25. They must cause no hook call, no redraw and no store.
  for (int id : {-1, 26}) economy->UpgradeItem(id);
  Frames(1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(data->GetString("EcoPack"), text);
  EXPECT_TRUE(log.Contains("UpgradeItem: no item 26"));
}

TEST_F(EconomyManagerTest, CollectWithAndWithoutRevenueBooster) {
  struct Case {
    bool booster;
    int multiplier;
    int bankGain;
  };
  // Collecting takes the 50 in the record and the 7 still waiting in earnedMoneyForEcoPack, then
  // multiplies: 57 × 20 = 1140 with the booster, 57 × 10 = 570 without.
  for (const Case c : {Case{true, 20, 1140}, Case{false, 10, 570}}) {
    Pack().BankMoney = BigInteger(1000);
    Pack().CollectibleMoney = BigInteger(50);
    // Both rounds share one record; without this reset the first round's booster would still run
    // in the second.
    Pack().adMultiplierEndDate = platform::DateTime::MinValue();
    if (c.booster) economy->BoostRevenueX2Multiplier();
    economy->EarnMoney(BigInteger(7));
    EXPECT_EQ(economy->GetCurrentMultiplier(), c.multiplier);
    calls.clear();
    economy->CollectMoney();
    Frames(1);
    EXPECT_EQ(Pack().BankMoney, BigInteger(1000 + c.bankGain)) << c.booster;
    EXPECT_EQ(Pack().CollectibleMoney, BigInteger(0));
    EXPECT_EQ(economy->earnedMoneyForEcoPack, BigInteger(0));
    EXPECT_EQ(calls, (std::vector<std::string>{"panel"}));
    EXPECT_NE(data->GetString("EcoPack").find("<BankMoneyString>" + std::to_string(1000 + c.bankGain)),
              std::string::npos);
  }
}

TEST_F(EconomyManagerTest, BoostersRunUntilTheirEndAndRestart) {
  const platform::DateTime start = clock->Now();
  economy->BoostTapDamageMultiplier();
  economy->BoostRevenueX2Multiplier();
  EXPECT_EQ(Pack().tapDamageMultiplierEndDate, start.AddSeconds(119.9));
  EXPECT_EQ(Pack().adMultiplierEndDate, start.AddSeconds(299 * 60));
  EXPECT_FALSE(data->HasKey("EcoPack")) << "a booster start is stored with the next store";

  // One second before the end the multiplier is still doubled. The restart replaces the end date
  // and does not add the second that was left. At the exact end date the booster is already over.
  clock->AdvanceSeconds(299 * 60 - 1);
  EXPECT_EQ(economy->GetCurrentMultiplier(), 20);
  economy->BoostRevenueX2Multiplier();
  EXPECT_EQ(Pack().adMultiplierEndDate, clock->Now().AddSeconds(299 * 60)) << "a restart counts from now";
  clock->AdvanceSeconds(299 * 60);
  EXPECT_EQ(economy->GetCurrentMultiplier(), 10) << "ended at its end date";
}

TEST_F(EconomyManagerTest, EarnedMoneyMovesEverySixtySecondsOfGameTime) {
  economy->EarnMoney(BigInteger(5));
  economy->EarnMoney(BigInteger(4));
  // The 9 earned waits outside the record: at 59.5 seconds nothing has moved or been stored, at
  // 60.5 the sum is in CollectibleMoney and in the stored text.
  Advance(59.5);
  EXPECT_EQ(Pack().CollectibleMoney, BigInteger(0));
  EXPECT_FALSE(data->HasKey("EcoPack"));
  Advance(1.0);
  EXPECT_EQ(Pack().CollectibleMoney, BigInteger(9));
  EXPECT_EQ(economy->earnedMoneyForEcoPack, BigInteger(0));
  EXPECT_NE(data->GetString("EcoPack").find("<CollectibleMoneyString>9<"), std::string::npos);

  economy->EarnMoney(BigInteger(1));
  scene->GetTime().SetTimeScale(0.0F);
  Advance(120.0);
  EXPECT_EQ(Pack().CollectibleMoney, BigInteger(9)) << "game time stands still";
  scene->GetTime().SetTimeScale(1.0F);
  Advance(60.0);
  EXPECT_EQ(Pack().CollectibleMoney, BigInteger(10));
}

class IdleMoneyTest : public EconomyManagerTest {
 protected:
  // Balls of total damage 10, settled at game start, then a trip to the background of
  // `seconds` on the device clock: the HUD clears the flag, the clock runs, the game returns.
  bool ReturnAfter(double seconds) {
    // While this flag is set, CalculateIdleMoney pays nothing; clearing it allows one more count.
    // No frame runs in here, so lastPlayed keeps its value and the span grows by exactly
    // `seconds`.
    economy->isIdleCalculated = false;
    clock->AdvanceSeconds(seconds);
    return economy->CalculateIdleMoney();
  }
  // Slots 1 and 3 add up to 10, and the tap's 1000 in slot 0 would show at once if it were
  // counted. The first calculation settles the flag, after which the frames bring lastPlayed up to
  // the clock, so the next absence starts from now.
  void SetUpBalls() {
    Pack().damages[1] = BigInteger(4);
    Pack().damages[3] = BigInteger(6);
    Pack().damages[0] = BigInteger(1000);
    economy->CalculateIdleMoney();
    Frames(3);
  }
};

TEST_F(IdleMoneyTest, PaysForAbsencesOfMoreThanAMinuteUpToAWeek) {
  struct Case {
    double seconds;
    bool paid;
    const char* idleMoney;
  };
  // Damage 10 pays 20 per second. Sixty seconds are not yet enough, 61 give 61 × 20 = 1220, and
  // the span is capped at seven days: 604800 × 20 = 12096000, for eight days as well.
  for (const Case c : {Case{60, false, "0"}, Case{61, true, "1220"}, Case{7 * 86400, true, "12096000"},
                       Case{8 * 86400, true, "12096000"}, Case{59.999, false, "0"}}) {
    Pack().IdleMoney = BigInteger();
    SetUpBalls();
    EXPECT_EQ(ReturnAfter(c.seconds), c.paid) << c.seconds;
    EXPECT_EQ(Pack().IdleMoney.ToString(), c.idleMoney) << c.seconds;
    EXPECT_TRUE(economy->isIdleCalculated);
  }
}

TEST_F(IdleMoneyTest, CountsOncePerReturnAndAddsUpUntaken) {
  SetUpBalls();
  EXPECT_TRUE(ReturnAfter(100));
  EXPECT_FALSE(economy->CalculateIdleMoney()) << "no trip to the background in between";
  EXPECT_EQ(Pack().IdleMoney, BigInteger(2000));
  // The frame moves lastPlayed to the present, so the second trip counts only its own 150 seconds:
  // 150 × 20 = 3000 on top of the 2000.
  Frames(1);
  EXPECT_EQ(Pack().lastPlayed, clock->Now()) << "follows the frames while settled";
  EXPECT_TRUE(ReturnAfter(50 + 100));
  EXPECT_EQ(Pack().IdleMoney, BigInteger(5000)) << "untaken idle money adds up";
  EXPECT_FALSE(data->HasKey("EcoPack")) << "counting stores nothing";

  Pack().CollectibleMoney = BigInteger(1);
  // The argument multiplies the sum: 5000 × 2 joins the 1 already collected. Unlike counting,
  // taking stores the record.
  economy->TakeIdleMoney(2);
  EXPECT_EQ(Pack().CollectibleMoney, BigInteger(10001));
  EXPECT_EQ(Pack().IdleMoney, BigInteger(0));
  EXPECT_NE(data->GetString("EcoPack").find("<CollectibleMoneyString>10001<"), std::string::npos);
}

TEST_F(IdleMoneyTest, FrozenWhileInTheBackground) {
  SetUpBalls();
  economy->isIdleCalculated = false;
  const platform::DateTime frozen = Pack().lastPlayed;
  Advance(10.0);
  EXPECT_EQ(Pack().lastPlayed, frozen);
  // Set from `frozen` rather than advanced, so the span is 100 seconds whatever the frames before
  // did to the clock.
  clock->Set(frozen.AddSeconds(100));
  EXPECT_EQ(economy->GetIdleTimeInSeconds(), 100);
  EXPECT_TRUE(economy->CalculateIdleMoney());
  EXPECT_EQ(Pack().IdleMoney, BigInteger(2000)) << "the whole span since the freeze";
}

TEST_F(IdleMoneyTest, ClockSetBackEndsIdleEarningsForGood) {
  SetUpBalls();
  // Exactly -172800 seconds is still tolerated; a larger step back turns IdleMoneyStatus off.
  EXPECT_FALSE(ReturnAfter(-2 * 86400)) << "two days back pays nothing but is tolerated";
  EXPECT_TRUE(Pack().IdleMoneyStatus);
  // The frame takes the set-back time as the new lastPlayed, so the next trip measures three days
  // back and not five.
  Frames(1);
  EXPECT_FALSE(ReturnAfter(-3 * 86400));
  EXPECT_FALSE(Pack().IdleMoneyStatus);
  EXPECT_LT(economy->GetIdleTimeInSeconds(), -172800);
  // From the second step on the clock is past lastPlayed again: three days back, then an hour and
  // four days forward, is over a day ahead. With IdleMoneyStatus off, even that pays nothing.
  for (double later : {3600.0, 4 * 86400.0, 30 * 86400.0}) {
    EXPECT_FALSE(ReturnAfter(later)) << later;
    EXPECT_EQ(Pack().IdleMoney, BigInteger(0));
  }
}

TEST_F(IdleMoneyTest, NoBallsNoIdleMoneyAndTheNotificationText) {
  economy->CalculateIdleMoney();
  EXPECT_FALSE(ReturnAfter(3600)) << "the tap does not earn while away";
  Pack().damages[2] = BigInteger(5);
  // Idle damage is twice the balls' sum, 5 × 2 = 10. Over 3600 seconds that makes 36000, shown in
  // the short form.
  EXPECT_EQ(economy->GetIdleDamagePerSecond(), BigInteger(10));
  EXPECT_EQ(economy->GetIdleMoneyStringForFutureNotification(3600), "36k");
}

}  // namespace
