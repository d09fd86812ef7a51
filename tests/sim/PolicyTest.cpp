/*
 * Tests the choice of the next upgrade, the order in which the policies press things, and the text
 * form of a result row. Seeded and Only build economy records whose item 0 is the tap and whose
 * later items are balls. FakePlayer holds such a record, changes it on presses and logs them in
 * order, so that a policy's Decide can be judged by the log alone, without a running game.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/EconomyPack.h"
#include "sim/Player.h"
#include "sim/Policy.h"
#include "sim/SimRow.h"
#include "sim/UpgradeChoice.h"

namespace {

using brikora::BigInteger;
using brikora::EconomyPack;
using namespace brikora::sim;

using Items = std::vector<std::pair<int, std::string>>;

// A new player's record with some damages and costs changed.
EconomyPack Seeded(const Items& damages, const Items& costs) {
  EconomyPack pack;
  pack.RebuildAmounts();
  // The changes come after RebuildAmounts so that they are the last values written; items not
  // listed keep what it set.
  for (const auto& [id, value] : damages) pack.damages[static_cast<std::size_t>(id)] = BigInteger(value);
  for (const auto& [id, value] : costs) pack.updateCosts[static_cast<std::size_t>(id)] = BigInteger(value);
  return pack;
}

// As Seeded, with every other item priced out of reach.
EconomyPack Only(const Items& damages, const Items& costs) {
  // The costs are not passed on here, because the loop below overwrites them all with 10^30; the
  // wanted ones go in afterwards.
  EconomyPack pack = Seeded(damages, {});
  for (BigInteger& cost : pack.updateCosts) cost = BigInteger("1" + std::string(30, '0'));
  for (const auto& [id, value] : costs) pack.updateCosts[static_cast<std::size_t>(id)] = BigInteger(value);
  return pack;
}

TEST(UpgradeChoiceTest, TheMostDamageASecondPerCoinWins) {
  struct Case {
    const char* what;
    EconomyPack pack;
    int taps;
    int best;
  };
  // The ratio decides, not the price or the damage alone: 30 for 300 is 0.1 a coin, while 1 for 11
  // is about 0.09, so the dearer ball 2 wins.
  const std::vector<Case> cases = {
      {"a new game: the free first ball", Seeded({}, {}), 0, 1},
      {"ball 2 (30 for 300) beats ball 1 (1 more for 11) and the dearer balls",
       Seeded({{1, "1"}}, {{1, "11"}}), 0, 2},
      {"without taps the tap is worth nothing", Only({{1, "1"}}, {{0, "1"}, {1, "11"}}), 0, 1},
      {"with taps a cheap tap wins", Only({{1, "1"}}, {{0, "11"}, {1, "11"}}), 5, 0},
      {"equal value goes to the lower id", Only({{1, "1"}}, {{0, "100"}, {1, "100"}}), 2, 0},
      {"an upgrade of a strong ball beats a dear new one",
       Only({{2, "1000000"}}, {{2, "1000"}, {3, "1000000000"}}), 0, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(BestUpgrade(c.pack, c.taps), c.best) << c.what;
}

// A game reduced to its economy: presses change the record as the game's handlers would.
class FakePlayer final : public Player {
 public:
  EconomyPack pack = Seeded({}, {});
  BigInteger waiting;
  bool idleOffered = false;
  bool adReady = false;
  std::vector<std::string> presses;

  const EconomyPack& Economy() const override { return pack; }
  bool MoneyWaiting() const override { return waiting.Sign() > 0; }
  bool IdleMoneyOffered() const override { return idleOffered; }
  bool BoosterOffered(Booster) const override { return adReady; }
  // There is no field here, so a policy that taps finds no brick to aim at.
  const engine::GameObject* WeakestBrick() const override { return nullptr; }
  void Collect() override {
    presses.push_back("collect");
    // Collecting pays ten times what waits, so 30 waiting puts 300 in the bank.
    pack.BankMoney += waiting * 10;
    waiting = BigInteger();
  }
  void Upgrade(int typeID) override {
    presses.push_back("upgrade " + std::to_string(typeID));
    const auto i = static_cast<std::size_t>(typeID);
    // The price must be paid before the next line replaces it, or the purchase would cost 1000.
    // Nothing here checks that the bank can afford it; that is left to the policy under test.
    pack.BankMoney -= pack.updateCosts[i];
    pack.updateCosts[i] = BigInteger(1000);
    pack.damages[i] = pack.damages[i] + 1;
  }
  void Tap(const engine::GameObject&) override { presses.push_back("tap"); }
  // The offer stays open after a start, so the expected logs also show that one decision starts
  // each booster just once.
  bool StartBooster(Booster booster) override {
    presses.push_back(booster == Booster::Tap ? "tap booster" : "revenue booster");
    return true;
  }
  void TakeIdleMoney() override {
    presses.push_back("take");
    idleOffered = false;
  }
};

TEST(PolicyTest, EachPolicyPressesWhatItsRuleSays) {
  struct Case {
    const char* policy;
    std::vector<std::string> presses;
  };
  // A bank of 300 after collecting 30: the free ball, then ball 2 for 300; every item costs 1000
  // once bought.
  const std::vector<Case> cases = {
      {"idle", {"upgrade 1", "take", "collect"}},
      {"greedy", {"take", "collect", "upgrade 1", "upgrade 2"}},
      {"boosters", {"tap booster", "revenue booster", "take", "collect", "upgrade 1", "upgrade 2"}},
  };
  for (const Case& c : cases) {
    FakePlayer player;
    // Everything is on offer to each policy, so a press missing from the log is one the policy
    // chose not to make. Idle money is only logged and adds nothing to the bank, which leaves
    // greedy 300 from collecting: 0 for ball 1, then 300 for ball 2, and nothing is left.
    player.waiting = BigInteger(30);
    player.idleOffered = true;
    player.adReady = true;
    const auto policy = MakePolicy(c.policy, 3);
    ASSERT_NE(policy, nullptr) << c.policy;
    EXPECT_EQ(policy->Name(), c.policy);
    // Decide returns the seconds to wait before the next decision.
    EXPECT_DOUBLE_EQ(policy->Decide(player), 1.0) << c.policy;
    EXPECT_EQ(player.presses, c.presses) << c.policy;
  }
  EXPECT_EQ(MakePolicy("lazy", 3), nullptr);
}

TEST(PolicyTest, TheTapperTapsItsRateAndBuysOnceASecond) {
  FakePlayer player;
  const auto policy = MakePolicy("tapper", 4);
  double seconds = 0.0;
  // At 4 taps a second each decision covers 0.25 s, and 8 of them make 2 s.
  for (int i = 0; i < 8; ++i) seconds += policy->Decide(player);
  EXPECT_DOUBLE_EQ(seconds, 2.0) << "4 decisions a second";
  EXPECT_EQ(std::count(player.presses.begin(), player.presses.end(), "upgrade 1"), 1)
      << "the free ball, once";
  EXPECT_EQ(policy->TapsPerSecond(), 4);
}

TEST(SimRowTest, ARowReadsBackAsWritten) {
  SimRow row;
  row.policy = "boosters";
  row.minute = 10080;
  row.level = 412;
  row.bank = BigInteger("123456789012345678901234567890");
  row.collectible = BigInteger(7);
  row.moneyPerMinute = BigInteger(99);
  row.ballDamagePerSecond = BigInteger(2);
  row.ballsOwned = 25;
  row.revenueBooster = true;
  // The empty field between 2 and 25 is the next upgrade's cost, which is not set on this row.
  EXPECT_EQ(FormatRow(row), "boosters,10080,412,123456789012345678901234567890,7,99,2,,25,revenue");
  // The two rounds cover a row without a next cost and one with it, and the revenue booster alone
  // and together with the tap booster.
  for (const bool tap : {false, true}) {
    row.tapBooster = tap;
    row.nextUpgradeCost = tap ? std::optional<BigInteger>(BigInteger(11)) : std::nullopt;
    const auto back = ParseRow(FormatRow(row));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(FormatRow(*back), FormatRow(row));
  }
  // In order: an empty line, too few fields, a minute that is no number, a negative bank and an
  // unknown booster word.
  for (const char* bad : {"", "greedy,1,2", "greedy,x,1,0,0,0,0,,0,none", "greedy,1,1,-5,0,0,0,,0,none",
                          "greedy,1,1,0,0,0,0,,0,both"}) {
    EXPECT_FALSE(ParseRow(bad).has_value()) << bad;
  }
}

}  // namespace
