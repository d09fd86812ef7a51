/*
 * Damages, swaps, deletes or fills up the store's database file, then checks three things: the
 * values that can still be read, the files set aside next to it and the log lines. The fixture
 * gives each test its own folder, one path and one capturing log. The usual course is to fill a
 * store, close it, change the bytes on disk and open the same path again. The log runs on across
 * the opens of a test, so a test that looks for a later message may have to empty it first.
 */
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "e2e/StoreEdit.h"
#include "engine/log/Log.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "support/TempDir.h"

// The store when its file is damaged, replaced, removed or full, at the open and during play.
namespace {

using testing_support::TempDir;

// Truncation means a shorter text leaves no tail of the old file. The stream closes on return, so
// the bytes are in the file before the next open looks at it.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty bytes also
// proves that the file exists.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stores are locals of the test bodies, so they are closed before the fixture destroys the log
// they write to and the folder they live in.
class PrefStoreFaultTest : public ::testing::Test {
 protected:
  std::unique_ptr<engine::SqlitePrefStore> OpenStore() { return engine::SqlitePrefStore::Open(path, log); }
  // A store of the game's with a few values, closed.
  void MakeStore() {
    // The store closes at the end of this helper, which leaves the file free to be altered. A
    // failed ASSERT leaves the helper only, not the test that called it.
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("GemCount", 5);
    store->SetString("EcoPack", "<EconomyPack />");
  }
  // Expects the two values of MakeStore; tests that fill a store by hand must use the same keys
  // and values.
  void ExpectValuesKept(engine::SqlitePrefStore& store) {
    EXPECT_EQ(store.GetInt("GemCount"), 5);
    EXPECT_EQ(store.GetString("EcoPack"), "<EconomyPack />");
  }
  std::string Lines() { return testing::PrintToString(log.Captured()); }

  // Must stay above path, which is built from it: members are initialised in the order of their
  // declaration.
  TempDir dir;
  std::filesystem::path path = dir / "prefs.db";
  engine::Log log{engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true}};
};

TEST_F(PrefStoreFaultTest, AFileReplacedDuringPlayIsMovedAsideAndEveryValueCarriedOver) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  store->SetInt("GemCount", 5);
  store->SetString("EcoPack", "<EconomyPack />");
  // Another program puts its own file in the store's place; the store still has the old one open.
  WriteFile(dir / "other", std::string(5000, 'Z'));
  // The rename points the name at another file and leaves the old one alive behind the store's
  // open descriptor. Writing to path directly would change the very file the store has open, which
  // is a different kind of damage.
  std::filesystem::rename(dir / "other", path);

  store->SetInt("GameStartCount", 2);
  // The first call reports the replacement and clears it, so the second one returns false.
  EXPECT_TRUE(store->TakeReplaced()) << Lines();
  EXPECT_FALSE(store->TakeReplaced()) << "once";
  EXPECT_TRUE(store->Saves());
  EXPECT_EQ(ReadFile(path.string() + ".corrupt-1"), std::string(5000, 'Z'));
  EXPECT_TRUE(log.Contains("was damaged during play (the file was replaced or removed")) << Lines();

  // The old store has to go first: the assignment alone would open the new one while the old one
  // still held the file.
  store.reset();
  store = OpenStore();
  ASSERT_TRUE(store);
  ExpectValuesKept(*store);
  EXPECT_EQ(store->GetInt("GameStartCount"), 2) << "the write that found the damage is kept";
}

TEST_F(PrefStoreFaultTest, AFileRemovedDuringPlayIsMadeAgainWithEveryValue) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  store->SetInt("GemCount", 5);
  store->SetString("EcoPack", "<EconomyPack />");
  // With the database and its WAL both gone from the folder, the values can only come from what
  // the open store still holds. There is also nothing left to move aside, hence no .corrupt-1 at
  // the end.
  std::filesystem::remove(path);
  std::filesystem::remove(path.string() + "-wal");

  store->SetInt("GameStartCount", 2);
  EXPECT_TRUE(store->TakeReplaced());
  store.reset();
  store = OpenStore();
  ASSERT_TRUE(store);
  ExpectValuesKept(*store);
  EXPECT_EQ(store->GetInt("GameStartCount"), 2);
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".corrupt-1"));
}

TEST_F(PrefStoreFaultTest, AHeaderThatMakesTheFileReadOnlyIsDamage) {
  MakeStore();
  {
    // The file format's write version: above 2, SQLite will only read the file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // Opening with in and out together does not truncate, so one byte changes at offset 18 and the
    // rest of the file stays as it was.
    file.seekp(18);
    file.put(3);
  }
  auto store = OpenStore();
  ASSERT_TRUE(store);
  ExpectValuesKept(*store);
  store->SetInt("GameStartCount", 1);
  EXPECT_EQ(store->GetInt("GameStartCount"), 1);
  EXPECT_TRUE(std::filesystem::exists(path.string() + ".corrupt-1"));
  EXPECT_TRUE(log.Contains("(the file can only be read); moved it to")) << Lines();
  // The 2 values are GemCount and EcoPack from MakeStore: the file can still be read, so both are
  // carried over.
  EXPECT_TRUE(log.Contains("with the 2 values that could still be read")) << Lines();
}

TEST_F(PrefStoreFaultTest, AFullDiskIsNoDamageAndTheWritesWaitForRoom) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  store->SetInt("GemCount", 5);
  // The 5 is stored before the limit applies, so the later 6 has to hide an older value that is
  // still in the file.
  store->LimitPages(4);
  const std::string record(std::size_t{64} * 1024, 'r');  // far more than four pages
  store->SetString("EcoPack", record);
  store->SetInt("GemCount", 6);
  const engine::SqlitePrefStore::IntWrite pair[] = {{"givenGiftCount", 3}, {"pendingGiftIndex", 1}};
  store->SetInts(pair);
  // Values are counted, not calls: EcoPack, GemCount and the two of the pair make 4 out of three
  // calls.
  EXPECT_EQ(store->WaitingWrites(), 4U);
  EXPECT_EQ(store->GetString("EcoPack"), record) << "the game reads what it wrote";
  EXPECT_EQ(store->GetInt("GemCount"), 6);
  EXPECT_TRUE(store->Saves());
  EXPECT_FALSE(store->TakeReplaced());
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".corrupt-1")) << "a full disk never moves the store";
  EXPECT_EQ(log.Captured().size(), 1U) << "one line for the whole episode: " << Lines();
  EXPECT_TRUE(log.Contains("the values wait and are written again at the next save")) << Lines();

  // Raising the limit plays the part of freed disk space. Flush then writes what waits, without a
  // new value having to be set.
  store->LimitPages(1'000'000);
  store->Flush();
  EXPECT_EQ(store->WaitingWrites(), 0U);
  EXPECT_TRUE(log.Contains("the 4 values that waited are written")) << Lines();
  store.reset();
  store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetString("EcoPack"), record);
  EXPECT_EQ(store->GetInt("GemCount"), 6);
  EXPECT_EQ(store->GetInt("pendingGiftIndex"), 1);
}

TEST_F(PrefStoreFaultTest, WritesStillWaitingAtTheEndAreNamedInTheLog) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  store->SetInt("GemCount", 5);
  store->LimitPages(4);
  store->SetString("EcoPack", std::string(std::size_t{64} * 1024, 'r'));
  // The limit still holds while the store is destroyed, so EcoPack has no chance to reach the file
  // and is the 1 value counted in the log.
  store.reset();
  EXPECT_TRUE(log.Contains("1 values could not be written before the end")) << Lines();
  store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("GemCount"), 5) << "what was written before stays";
  EXPECT_FALSE(store->HasKey("EcoPack"));
}

TEST_F(PrefStoreFaultTest, OnlyTheNewestThreeDamagedFilesAreKept) {
  // Round i ends up in .corrupt-i. The numbers go on rising after the oldest files are deleted, so
  // with three kept out of five, 3, 4 and 5 remain.
  for (int i = 1; i <= 5; ++i) {
    WriteFile(path, "damage " + std::to_string(i));
    // The store is a temporary that closes within this statement, so the next round overwrites a
    // file that is no longer open.
    ASSERT_TRUE(OpenStore());
  }
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".corrupt-1"));
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".corrupt-2"));
  EXPECT_EQ(ReadFile(path.string() + ".corrupt-3"), "damage 3");
  EXPECT_EQ(ReadFile(path.string() + ".corrupt-4"), "damage 4");
  EXPECT_EQ(ReadFile(path.string() + ".corrupt-5"), "damage 5");
}

TEST_F(PrefStoreFaultTest, AnotherStoresWalIsMovedAsideAndTheStoreReadWithoutIt) {
  MakeStore();
  // Another store's WAL, taken while it is open: its frames rewrite the header with its mark.
  TempDir otherDir;
  std::string otherWal;
  {
    auto other = engine::SqlitePrefStore::Open(otherDir / "prefs.db", log);
    ASSERT_TRUE(other);
    other->SetInt("GemCount", 999);
    other->SetString("EcoPack", std::string(20000, 'o'));
    // Has to be read before the block ends: when the last connection closes, SQLite copies the WAL
    // into the database and deletes it.
    otherWal = ReadFile(otherDir.Path().string() + "/prefs.db-wal");
  }
  // A WAL starts with a header of 32 bytes, so only a longer one carries any frames.
  ASSERT_GT(otherWal.size(), 32U);
  WriteFile(path.string() + "-wal", otherWal);
  log.TakeCaptured();

  auto store = OpenStore();
  ASSERT_TRUE(store);
  // Had the foreign WAL been applied, GemCount would read 999 instead of 5.
  ExpectValuesKept(*store);
  EXPECT_EQ(ReadFile(path.string() + ".corrupt-1-wal"), otherWal);
  EXPECT_TRUE(log.Contains("belongs to another store; moved it to")) << Lines();
}

TEST_F(PrefStoreFaultTest, AWalThatIsNoWalIsMovedAside) {
  MakeStore();
  WriteFile(path.string() + "-wal", std::string(4096, '\x11'));
  auto store = OpenStore();
  ASSERT_TRUE(store);
  ExpectValuesKept(*store);
  EXPECT_TRUE(std::filesystem::exists(path.string() + ".corrupt-1-wal"));
  EXPECT_TRUE(log.Contains("(4096 bytes) is no WAL file")) << Lines();
}

TEST_F(PrefStoreFaultTest, FilesWithoutTheStoresTableSayWhatTheyWere) {
  // Another program's database: kept aside, never written into.
  testing_support::RunSql(path, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('keep me');");
  const std::string theirs = ReadFile(path);
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_TRUE(log.Contains("it holds other tables than the game's")) << Lines();
  // A switch to WAL rewrites the version bytes in the header, so equal bytes show that the tables
  // were looked at before the switch.
  EXPECT_EQ(ReadFile(path.string() + ".corrupt-1"), theirs) << "not even switched to WAL";
  store.reset();

  // The game's store with its table gone.
  testing_support::RunSql(path, "DROP TABLE prefs;");
  log.TakeCaptured();
  store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_TRUE(log.Contains("held no values")) << Lines();
  store->SetInt("GemCount", 1);
  EXPECT_EQ(store->GetInt("GemCount"), 1);
  store.reset();

  // SQLite takes a file of zero bytes for a new database and gives no error, yet the open must log
  // it. A first start, with no file at all, logs nothing.
  WriteFile(path, "");
  log.TakeCaptured();
  store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_TRUE(log.Contains("was an empty file (0 bytes)")) << Lines();
}

// Damaged files the fuzzer found: each is moved aside exactly as it was, and a new store that
// saves takes its place.
TEST_F(PrefStoreFaultTest, DamagedFilesAreKeptAsTheyWereAndANewStoreSaves) {
  // Each row pairs a file of the corpus with a piece of text that the log must contain after it is
  // opened.
  const struct {
    const char* file;
    const char* logged;
  } cases[] = {
      {"rollback-foreign-tables.db", "damaged"},
      {"read-version-0.db", "damaged"},
      // SQLite reports this damage to the schema as out of memory.
      {"schema-out-of-memory.db", "out of memory"},
      // ... and this cut one as a string or blob too big.
      {"schema-too-big.db", "string or blob too big"},
      // A prefs table the store's statements cannot use: found before the switch to WAL.
      {"prefs-other-columns.db", "no column named key"},
      {"prefs-key-not-unique.db", "ON CONFLICT clause does not match"},
      // A fourth column, NOT NULL without a default: the statements prepare, every write fails.
      {"prefs-extra-column.db", "its prefs table has other columns than the game's"},
      // The schema's row says its type in a blob, not a text: SQLite still reads a prefs table.
      {"schema-type-blob.db", "it holds other tables than the game's"},
      {"view-named-prefs.db", "it holds other tables than the game's"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The cases share one fixture, so the folder is emptied each time; otherwise the second case
    // would be moved to .corrupt-2 and not to .corrupt-1.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      std::filesystem::remove(entry.path());
    }
    const std::string bytes =
        ReadFile(std::filesystem::path(BRIKORA_SOURCE_DIR) / "tests/fuzz/corpus/store_open" / c.file);
    // A missing corpus file would read as empty and quietly test the empty-file case instead.
    ASSERT_FALSE(bytes.empty());
    WriteFile(path, bytes);
    log.TakeCaptured();
    auto store = OpenStore();
    ASSERT_TRUE(store) << Lines();
    EXPECT_TRUE(store->Saves());
    EXPECT_TRUE(log.Contains(c.logged)) << Lines();
    EXPECT_EQ(ReadFile(path.string() + ".corrupt-1"), bytes);
    store->SetInt("GemCount", 3);
    store.reset();
    store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("GemCount"), 3);
  }
}

TEST_F(PrefStoreFaultTest, AFirstStartLeavesNoLineAndNoHalfMadeFile) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_TRUE(log.Captured().empty()) << Lines();
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".new"));
  store.reset();
  store = OpenStore();
  // The log was not emptied in between, so this covers the first open and the second one together.
  EXPECT_TRUE(log.Captured().empty()) << Lines();
}

}  // namespace
