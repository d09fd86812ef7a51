/*
 * Checks how the economy record starts, is stored and is read back. The live amounts are
 * BigIntegers, but the stored XML holds their digits only in string mirrors, which WriteMirrors
 * fills from the amounts and from which reading rebuilds them. Tests put a prepared text under
 * "EcoPack" before the first Pack(), which reads it, then check the record, the log and the
 * "EcoPack.corrupt" copy. Bad amounts are mended one by one, while a text that cannot be read as a
 * record gives way to a new one.
 */
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/Helpers.h"
#include "economy/EconomyFixture.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "support/ScopedTimeZone.h"

namespace {

using brikora::BigInteger;
using brikora::EconomyPack;
using testing_support::EconomyFixture;

class EconomyPackTest : public EconomyFixture {
 protected:
  // Runs before the fixture's destructor, so the scene and its database store are gone before the
  // directory is deleted; the fixture's own reset then finds an empty pointer. The error code
  // keeps a failed removal from throwing out of the destructor.
  ~EconomyPackTest() override {
    scene.reset();
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }

  // The process id and test name keep parallel runs apart. Any left-over directory is removed and
  // none is created, so a second call in one test would delete its database; keep the returned
  // path instead.
  std::filesystem::path TempDir() {
    dir = std::filesystem::temp_directory_path() /
          ("brikora-ecopack-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    return dir;
  }

  // The text the game stores for a new record with the mirrors written.
  static std::string NewRecordText() {
    EconomyPack pack;
    pack.RebuildAmounts();
    pack.WriteMirrors();
    return brikora::Helpers::XmlSerializeObject(pack);
  }

  // `text` without the line of the first element `name`.
  static std::string WithoutElement(std::string text, const std::string& name) {
    // Matches a prefix, so an earlier element whose name starts with `name` would be hit first.
    // The element must fit on one line.
    const std::size_t start = text.find("<" + name);
    EXPECT_NE(start, std::string::npos) << name;
    // Without an earlier newline rfind gives npos, and adding 1 wraps to 0, the start of the text.
    const std::size_t lineStart = text.rfind('\n', start) + 1;
    const std::size_t lineEnd = text.find('\n', start);
    text.erase(lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd + 1 - lineStart);
    return text;
  }

  std::filesystem::path dir;
};

TEST_F(EconomyPackTest, NewRecordSeedsAndNothingStoredUntilTheSetter) {
  const EconomyPack& pack = Pack();
  EXPECT_TRUE(pack.IdleMoneyStatus);
  ASSERT_EQ(pack.damages.size(), 26U);
  ASSERT_EQ(pack.updateCosts.size(), 26U);
  EXPECT_EQ(pack.damages[0], BigInteger(1));
  for (std::size_t i = 1; i < EconomyPack::kItemCount; ++i) EXPECT_EQ(pack.damages[i], BigInteger(0)) << i;
  EXPECT_EQ(pack.updateCosts[0], BigInteger(11));
  EXPECT_EQ(pack.updateCosts[1], BigInteger(0));
  // From ball 2 on, starting prices grow ninefold: 300, 2700, 24300, up to 300 × 9^23 for ball 25.
  EXPECT_EQ(pack.updateCosts[2], BigInteger(300));
  EXPECT_EQ(pack.updateCosts[3], BigInteger(2700));
  EXPECT_EQ(pack.updateCosts[4], BigInteger(24300));
  EXPECT_EQ(pack.updateCosts[25].ToString(), "2658881435895750328778700");
  EXPECT_EQ(pack.BankMoney, BigInteger(0));
  EXPECT_EQ(pack.CollectibleMoney, BigInteger(0));
  EXPECT_EQ(pack.IdleMoney, BigInteger(0));
  // The mirrors are optional and stay unset until they are written for a store.
  EXPECT_FALSE(pack.BankMoneyString.has_value());
  EXPECT_EQ(pack.lastPlayed, clock->Now());
  EXPECT_EQ(pack.lastPlayed.Kind(), platform::DateTimeKind::Local);
  EXPECT_EQ(pack.adMultiplierEndDate, platform::DateTime::MinValue());
  EXPECT_EQ(pack.tapDamageMultiplierEndDate, platform::DateTime::MinValue());
  EXPECT_EQ(&Pack(), &pack) << "one live record";
  EXPECT_FALSE(data->HasKey("EcoPack"));
  EXPECT_TRUE(log.Captured().empty());
}

TEST_F(EconomyPackTest, StoredLayout) {
  testing_support::ScopedTimeZone zone("BRT3");  // UTC-03:00
  Pack().BankMoney = BigInteger(123);
  economy->StoreEcoPack();
  const std::string text = data->GetString("EcoPack");
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-16\"?>", 0), 0U);
  std::size_t at = 0;
  // Each search starts at the last hit, so the list checks order as well as presence. The "<"
  // right after the minimum dates shows that they carry no UTC offset, whereas the local
  // lastPlayed ends in -03:00.
  for (const char* name :
       {"<EconomyPack", "<IdleMoneyStatus>true</IdleMoneyStatus>", "<damages>", "<updateCosts>",
        "<damagesString>", "<updateCostsString>", "<CollectibleMoney />", "<BankMoney />", "<IdleMoney />",
        "<CollectibleMoneyString>0</CollectibleMoneyString>", "<BankMoneyString>123</BankMoneyString>",
        "<IdleMoneyString>0</IdleMoneyString>", "<lastPlayed>2026-06-15T12:00:00-03:00</lastPlayed>",
        "<adMultiplierEndDate>0001-01-01T00:00:00</", "<tapDamageMultiplierEndDate>0001-01-01T00:00:00</",
        "</EconomyPack>"}) {
    const std::size_t found = text.find(name, at);
    ASSERT_NE(found, std::string::npos) << name << " in order";
    at = found;
  }
  const std::size_t damages = text.find("<damages>");
  const std::string damagesBlock = text.substr(damages, text.find("</damages>") - damages);
  std::size_t empties = 0;
  // All 26 amounts are stored as empty elements, so their digits can come only from damagesString.
  for (std::size_t p = damagesBlock.find("<BigInteger />"); p != std::string::npos;
       p = damagesBlock.find("<BigInteger />", p + 1)) {
    ++empties;
  }
  EXPECT_EQ(empties, 26U);
  EXPECT_NE(text.find("<string>2700</string>"), std::string::npos);
}

TEST_F(EconomyPackTest, ReadBackFieldByFieldInANewStoreSession) {
  const std::filesystem::path path = TempDir() / "prefs.db";
  NewSession(engine::SqlitePrefStore::Open(path, log));

  EconomyPack& pack = Pack();
  pack.IdleMoneyStatus = false;
  // Every slot gets its own value, damages 1, 8, 15 and so on and prices of 1 to 26 digits, so a
  // swapped or dropped entry shows.
  for (std::size_t i = 0; i < EconomyPack::kItemCount; ++i) {
    pack.damages[i] = BigInteger(static_cast<long long>(i * 7 + 1));
    pack.updateCosts[i] = BigInteger(std::string(i + 1, '8'));
  }
  // Too large for 64 bits, so a detour through a machine integer would show.
  pack.CollectibleMoney = BigInteger("98765432109876543210");
  pack.BankMoney = BigInteger(std::string(70, '3'));
  pack.IdleMoney = BigInteger(42);
  clock->AdvanceSeconds(0.1234567);
  pack.lastPlayed = clock->Now();
  economy->BoostRevenueX2Multiplier();
  // A copy, because `pack` refers to the live record of the scene that NewSession ends.
  const EconomyPack written = pack;
  economy->SetEcoPack(pack);

  clock->AdvanceSeconds(5);
  // The argument is evaluated first, so the new store opens the file while the old scene still
  // exists.
  NewSession(engine::SqlitePrefStore::Open(path, log));
  const EconomyPack& read = Pack();
  EXPECT_EQ(read.IdleMoneyStatus, false);
  EXPECT_EQ(read.damages, written.damages);
  EXPECT_EQ(read.updateCosts, written.updateCosts);
  EXPECT_EQ(read.CollectibleMoney, written.CollectibleMoney);
  EXPECT_EQ(read.BankMoney, written.BankMoney);
  EXPECT_EQ(read.IdleMoney, written.IdleMoney);
  EXPECT_EQ(read.lastPlayed, written.lastPlayed) << "the same instant, to the tick";
  EXPECT_EQ(read.lastPlayed.Kind(), platform::DateTimeKind::Local);
  EXPECT_EQ(read.adMultiplierEndDate, written.adMultiplierEndDate);
  EXPECT_EQ(read.tapDamageMultiplierEndDate, platform::DateTime::MinValue());
  EXPECT_LT(read.tapDamageMultiplierEndDate, clock->Now()) << "the minimum date lies in the past";
  EXPECT_EQ(economy->GetCurrentMultiplier(), 20);
  // lastPlayed was taken before the 5 second gap and no frame has run since, so the gap is the
  // idle time.
  EXPECT_EQ(economy->GetIdleTimeInSeconds(), 5);
  EXPECT_FALSE(log.Contains("mended"));
}

TEST_F(EconomyPackTest, MissingMoneyMirrorReadsAsZero) {
  EconomyPack pack;
  pack.RebuildAmounts();
  pack.lastPlayed = clock->Now();
  pack.BankMoney = BigInteger(500);
  pack.IdleMoney = BigInteger(9);
  pack.WriteMirrors();
  // The 500 goes with the removed line, since the BankMoney element itself is stored empty.
  data->SetString("EcoPack", WithoutElement(brikora::Helpers::XmlSerializeObject(pack), "BankMoneyString"));
  EXPECT_EQ(Pack().BankMoney, BigInteger(0));
  EXPECT_EQ(Pack().IdleMoney, BigInteger(9));
  EXPECT_EQ(Pack().updateCosts[2], BigInteger(300));
  // The game always writes the mirror: without it the bank is lost unless the text is kept.
  const auto lines = log.TakeCaptured();
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_NE(lines[0].find("\"EcoPack\" field BankMoneyString: missing"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("kept under \"EcoPack.corrupt\""), std::string::npos) << lines[0];
  EXPECT_NE(data->GetString("EcoPack.corrupt").find("<IdleMoneyString>9<"), std::string::npos);
}

TEST_F(EconomyPackTest, MissingLastPlayedCountsFromNow) {
  EconomyPack pack;
  pack.RebuildAmounts();
  // Gives a wrong span something to pay: a full week would earn 604800 × 60.
  pack.damages[2] = BigInteger(30);
  pack.WriteMirrors();
  // Dates have no mirror, so this may follow WriteMirrors. If the January date were still read,
  // the absence would reach the one-week cap.
  pack.lastPlayed = *platform::DateTime::FromParts(2026, 1, 1, 0, 0, 0, 0, platform::DateTimeKind::Local);
  data->SetString("EcoPack", WithoutElement(brikora::Helpers::XmlSerializeObject(pack), "lastPlayed"));
  EXPECT_EQ(Pack().lastPlayed, clock->Now());
  EXPECT_EQ(Pack().damages[2], BigInteger(30));
  EXPECT_FALSE(economy->CalculateIdleMoney()) << "no week of idle money for a missing date";
  EXPECT_TRUE(log.Contains("field lastPlayed: missing"));
}

TEST_F(EconomyPackTest, ShortArraysAndBadAmountsAreMendedFromANewRecord) {
  EconomyPack pack;
  pack.RebuildAmounts();
  pack.lastPlayed = clock->Now();
  for (std::size_t i = 0; i < EconomyPack::kItemCount; ++i) {
    pack.damages[i] = BigInteger(static_cast<long long>(100 + i));
  }
  pack.WriteMirrors();
  // The damage is done after WriteMirrors, which would otherwise write these strings whole again.
  pack.damagesString.resize(20);
  pack.updateCostsString[3] = "27x0";
  pack.IdleMoneyString = "lots";
  data->SetString("EcoPack", brikora::Helpers::XmlSerializeObject(pack));

  const EconomyPack& read = Pack();
  ASSERT_EQ(read.damages.size(), 26U);
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(read.damages[i], BigInteger(static_cast<long long>(100 + i))) << i;
  }
  // Missing slots take a new record's values, 0 for a ball's damage; the unreadable price of ball
  // 3 likewise becomes 2700.
  for (std::size_t i = 20; i < EconomyPack::kItemCount; ++i) EXPECT_EQ(read.damages[i], BigInteger(0)) << i;
  EXPECT_EQ(read.updateCosts[3], BigInteger(2700));
  EXPECT_EQ(read.updateCosts[4], BigInteger(24300));
  EXPECT_EQ(read.IdleMoney, BigInteger(0));
  const auto lines = log.TakeCaptured();
  ASSERT_EQ(lines.size(), 4U) << "one line per mended field and one naming the copy";
  EXPECT_NE(lines[0].find("field IdleMoneyString: \"lots\" is not a decimal amount; 0 taken"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("field damagesString: holds 20 of 26"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("field updateCostsString[3]: \"27x0\" is not a decimal amount; 2700 taken"),
            std::string::npos)
      << lines[2];
  EXPECT_NE(lines[3].find("3 fields mended"), std::string::npos) << lines[3];

  economy->StoreEcoPack();
  EXPECT_EQ(Pack().damagesString.size(), 26U) << "the next store writes a whole record";
  EXPECT_EQ(Pack().updateCostsString[3], "2700");
}

TEST_F(EconomyPackTest, UnreadableRecordIsKeptAsideAndANewOneStarts) {
  const std::string good = NewRecordText();
  std::string badBool = good;
  // 21 is the length of "<IdleMoneyStatus>true", so the closing tag stays and the XML remains
  // well-formed. Unlike a bad amount, a bad flag rejects the whole record.
  badBool.replace(badBool.find("<IdleMoneyStatus>true"), 21, "<IdleMoneyStatus>maybe");
  for (const std::string& bad : {good.substr(0, good.size() / 2), std::string("not xml at all"),
                                 std::string("<?xml version=\"1.0\"?><TargetBallLevel />"), badBool}) {
    // A fresh store for each text, so that a copy kept in an earlier round cannot pass for this
    // one's.
    NewSession(std::make_unique<engine::MemoryPrefStore>());
    data->SetString("EcoPack", bad);
    data->SetInt("GemCount", 3);
    // The log outlives the sessions; taking its lines keeps an earlier round's message from
    // satisfying the check below.
    log.TakeCaptured();
    EXPECT_EQ(Pack().updateCosts[0], BigInteger(11)) << bad;
    EXPECT_EQ(Pack().lastPlayed, clock->Now());
    EXPECT_EQ(data->GetString("EcoPack.corrupt"), bad);
    EXPECT_EQ(data->GetString("EcoPack"), bad) << "left until the next store";
    EXPECT_EQ(data->GetInt("GemCount"), 3);
    EXPECT_TRUE(Pack().IdleMoneyStatus);
    EXPECT_TRUE(log.Contains("\"EcoPack\"")) << bad;
  }
}

}  // namespace
