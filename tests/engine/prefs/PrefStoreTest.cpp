/*
 * Holds both store backends to the same contract, then checks what only the SQLite one has to
 * handle: file permissions, damaged files and paths that cannot be used. The shared tests write
 * through Store() and read through Reopened(), which for SQLite closes the file and opens it
 * again, so the values come back from disk. A reference taken from Store() is therefore dead once
 * Reopened() has run on that backend. The SQLite tests after them open their own stores in a
 * temporary folder and compare the files left behind byte by byte.
 */
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;

engine::Log::Options Captured() { return {.toStderr = false, .filePath = {}, .capture = true}; }

// Both backends must behave the same; each fixture makes one store of its kind.
class MemoryBackend {
 public:
  engine::PrefStore& Store() { return m_store; }
  // A second view of the same data, as the next run of the game would see it.
  engine::PrefStore& Reopened() { return m_store; }

 private:
  engine::MemoryPrefStore m_store;
};

// The order of the members matters: the store is destroyed first, then the log it was opened with,
// and the folder last.
class SqliteBackend {
 public:
  SqliteBackend() : m_log(Captured()) { m_store = engine::SqlitePrefStore::Open(m_dir / "prefs.db", m_log); }
  engine::PrefStore& Store() { return *m_store; }
  engine::PrefStore& Reopened() {
    // Closes the old store before the next line opens the file; the assignment alone would have
    // both open at once. References handed out earlier end here.
    m_store.reset();
    m_store = engine::SqlitePrefStore::Open(m_dir / "prefs.db", m_log);
    return *m_store;
  }

 private:
  TempDir m_dir;
  engine::Log m_log;
  std::unique_ptr<engine::SqlitePrefStore> m_store;
};

// The backend is a member of the fixture, so each test starts with a new and empty store.
template <class Backend>
class PrefStoreTest : public ::testing::Test {
 protected:
  Backend backend;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
// Runs each TYPED_TEST once per backend. The tests write this->backend because the member sits in
// a base class that depends on the template parameter.
TYPED_TEST_SUITE(PrefStoreTest, Backends);

TYPED_TEST(PrefStoreTest, EachKindReadsBackAndOtherKindsReadAbsent) {
  engine::PrefStore& store = this->backend.Store();
  store.SetInt("i", std::numeric_limits<std::int32_t>::min());
  // 0.1f has no exact binary form, so the exact comparison after the reopening fails if the value
  // was rounded on its way to disk.
  store.SetFloat("f", 0.1f);
  store.SetString("s", "text");

  engine::PrefStore& again = this->backend.Reopened();
  EXPECT_EQ(again.GetInt("i"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(again.GetFloat("f"), 0.1f);
  EXPECT_EQ(again.GetString("s"), "text");

  // A read of the wrong kind gives nothing and does not convert: GetFloat on "i" must not return
  // the integer as a float.
  EXPECT_FALSE(again.GetFloat("i"));
  EXPECT_FALSE(again.GetString("i"));
  EXPECT_FALSE(again.GetInt("f"));
  EXPECT_FALSE(again.GetString("f"));
  EXPECT_FALSE(again.GetInt("s"));
  EXPECT_FALSE(again.GetFloat("s"));
  EXPECT_FALSE(again.GetInt("missing"));
  EXPECT_FALSE(again.GetString("missing"));
}

TYPED_TEST(PrefStoreTest, SettingAnotherKindReplacesTheValue) {
  engine::PrefStore& store = this->backend.Store();
  // One key holds one value whatever its kind, so the string removes the 5 and does not sit beside
  // it.
  store.SetInt("k", 5);
  store.SetString("k", "five");
  EXPECT_FALSE(store.GetInt("k"));
  EXPECT_EQ(store.GetString("k"), "five");
  store.SetInt("k", 6);
  EXPECT_EQ(this->backend.Reopened().GetInt("k"), 6);
}

TYPED_TEST(PrefStoreTest, FloatsKeepSpecialValues) {
  engine::PrefStore& store = this->backend.Store();
  store.SetFloat("inf", std::numeric_limits<float>::infinity());
  store.SetFloat("-inf", -std::numeric_limits<float>::infinity());
  // SQLite stores a NaN bound as a REAL as NULL, so the store must take care of this value itself
  // to tell it from an absent one.
  store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  store.SetFloat("-0", -0.0f);
  store.SetFloat("denormal", std::numeric_limits<float>::denorm_min());

  engine::PrefStore& again = this->backend.Reopened();
  EXPECT_EQ(again.GetFloat("inf"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(again.GetFloat("-inf"), -std::numeric_limits<float>::infinity());
  // Plain equality cannot check these two: NaN is unequal to itself, and -0 equals 0, so isnan and
  // signbit look at the value instead.
  ASSERT_TRUE(again.GetFloat("nan"));
  EXPECT_TRUE(std::isnan(*again.GetFloat("nan")));
  ASSERT_TRUE(again.GetFloat("-0"));
  EXPECT_TRUE(std::signbit(*again.GetFloat("-0")));
  EXPECT_EQ(again.GetFloat("denormal"), std::numeric_limits<float>::denorm_min());
}

TYPED_TEST(PrefStoreTest, StringsKeepEveryByte) {
  // The length is given because a string made from the pointer alone would stop at the NUL and
  // hold just "a". The six bytes are a, NUL, b, 0xff, CR and LF.
  const std::string withNul("a\0b\xff\r\n", 6);
  // Pasted unescaped into a statement, this key would close the literal and drop the table.
  const std::string quoteKey = "'; DROP TABLE prefs; --";
  engine::PrefStore& store = this->backend.Store();
  store.SetString("empty", "");
  store.SetString("bytes", withNul);
  store.SetString(quoteKey, "still a key");

  engine::PrefStore& again = this->backend.Reopened();
  EXPECT_EQ(again.GetString("empty"), "");
  // An empty string is a stored value, so the key must exist and not count as absent.
  EXPECT_TRUE(again.HasKey("empty"));
  EXPECT_EQ(again.GetString("bytes"), withNul);
  EXPECT_EQ(again.GetString(quoteKey), "still a key");
}

TYPED_TEST(PrefStoreTest, TenMegabyteValue) {
  // 10 * 1024 * 1024 is 10,485,760 bytes. The two odd characters, one near the front and one at
  // the very end, make a shifted or cut value show up.
  std::string big(std::size_t{10} * 1024 * 1024, 'x');
  big[12345] = '<';
  big.back() = '!';
  this->backend.Store().SetString("big", big);
  EXPECT_EQ(this->backend.Reopened().GetString("big"), big);
}

TYPED_TEST(PrefStoreTest, SetIntsWritesEveryKey) {
  engine::PrefStore& store = this->backend.Store();
  // The key starts out as text, so SetInts has to replace another kind and not merely add new
  // keys.
  store.SetString("paid", "text");
  const engine::PrefStore::IntWrite writes[] = {{"paid", 275}, {"pending", -1}};
  store.SetInts(writes);
  engine::PrefStore& again = this->backend.Reopened();
  EXPECT_EQ(again.GetInt("paid"), 275);
  EXPECT_EQ(again.GetInt("pending"), -1);
  EXPECT_FALSE(again.GetString("paid").has_value()) << "another kind is replaced";
}

TYPED_TEST(PrefStoreTest, DeleteKeyAndDeleteAll) {
  engine::PrefStore& store = this->backend.Store();
  store.SetInt("a", 1);
  store.SetString("b", "2");
  store.DeleteKey("a");
  // Deleting a key that does not exist must do nothing and leave the others alone.
  store.DeleteKey("never there");
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_TRUE(store.HasKey("b"));
  store.Flush();
  EXPECT_FALSE(this->backend.Reopened().HasKey("a"));

  // Goes through the backend again because store may point to a closed object by now. The last
  // line reopens once more, so the deletion has to be on disk.
  this->backend.Reopened().DeleteAll();
  EXPECT_FALSE(this->backend.Reopened().HasKey("b"));
}

// The mask drops the file type and keeps the permission bits. A file that is missing gives 0,
// which fails a comparison with 0600.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

TEST(SqlitePrefStoreTest, FilesArePrivateToTheOwner) {
  TempDir dir;
  engine::Log log(Captured());
  const auto path = dir / "sub" / "prefs.db";
  auto store = engine::SqlitePrefStore::Open(path, log);
  ASSERT_TRUE(store);
  store->SetString("k", "v");
  EXPECT_EQ(ModeOf(path), 0600u);
  // Checked while the store is open: closing the last connection deletes the -wal and -shm files,
  // and ModeOf would return 0.
  EXPECT_EQ(ModeOf(path.string() + "-wal"), 0600u);
  EXPECT_EQ(ModeOf(path.string() + "-shm"), 0600u);
}

TEST(SqlitePrefStoreTest, ExistingFileIsMadePrivate) {
  TempDir dir;
  engine::Log log(Captured());
  const auto path = dir / "prefs.db";
  // Creates an empty file. Its mode is then set outright, so the umask of the test run plays no
  // part.
  std::ofstream(path).close();
  ::chmod(path.c_str(), 0644);
  auto store = engine::SqlitePrefStore::Open(path, log);
  ASSERT_TRUE(store);
  EXPECT_EQ(ModeOf(path), 0600u);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A store of 200 values of 3000 bytes, "key0" to "key199", all "a": a file of many pages.
void StoreManyPages(const std::filesystem::path& path, engine::Log& log) {
  // The store closes on return, which brings the WAL into the main file, so callers can copy path
  // alone. A failed ASSERT ends just this helper, which is why they wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  auto store = engine::SqlitePrefStore::Open(path, log);
  ASSERT_TRUE(store);
  for (int i = 0; i < 200; ++i) store->SetString("key" + std::to_string(i), std::string(3000, 'a'));
}

TEST(SqlitePrefStoreTest, UnreadableFileIsMovedAsideAndAnEmptyStoreStarts) {
  TempDir dir;
  engine::Log log(Captured());
  const auto path = dir / "prefs.db";
  const std::string garbage(5000, '\x5a');
  WriteFile(path, garbage);
  WriteFile(path.string() + "-wal", "old wal");

  auto store = engine::SqlitePrefStore::Open(path, log);
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->HasKey("anything"));
  store->SetInt("fresh", 1);
  EXPECT_EQ(store->GetInt("fresh"), 1);
  EXPECT_EQ(ReadFile(path.string() + ".corrupt-1"), garbage);
  // The WAL moves along under the same number, so the two files of one damaged store stay
  // together.
  EXPECT_EQ(ReadFile(path.string() + ".corrupt-1-wal"), "old wal");
  const auto lines = log.TakeCaptured();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("corrupt-1"), std::string::npos) << lines[0];

  store.reset();
  WriteFile(path, "not a database either");
  store = engine::SqlitePrefStore::Open(path, log);
  ASSERT_TRUE(store);
  // The second damaged file takes the next free number and must not overwrite the first.
  EXPECT_EQ(ReadFile(path.string() + ".corrupt-2"), "not a database either");
  EXPECT_EQ(ReadFile(path.string() + ".corrupt-1"), garbage);
}

TEST(SqlitePrefStoreTest, DamagedDatabaseIsMovedAsideAndWhatCanBeReadIsKept) {
  TempDir dir;
  engine::Log log(Captured());
  const auto path = dir / "prefs.db";
  ASSERT_NO_FATAL_FAILURE(StoreManyPages(path, log));
  std::string bytes = ReadFile(path);
  ASSERT_GT(bytes.size(), 100'000u);
  // One page in the middle overwritten: the rows on either side of it can still be read.
  bytes.replace(std::size_t{100} * 4096, 4096, std::string(4096, '\x5a'));
  // The overwritten block starts at byte 100 * 4096 = 409,600, inside a file that holds at least
  // 200 * 3000 = 600,000 bytes of values. Its length does not change.
  WriteFile(path, bytes);

  auto store = engine::SqlitePrefStore::Open(path, log);
  ASSERT_TRUE(store);
  int kept = 0;
  for (int i = 0; i < 200; ++i) {
    const auto value = store->GetString("key" + std::to_string(i));
    if (!value) continue;
    // A row is either carried over whole or missing; none may come back with bytes of the damaged
    // page in it.
    EXPECT_EQ(*value, std::string(3000, 'a'));
    ++kept;
  }
  EXPECT_GE(kept, 190) << "the rows on either side of the damaged page are carried over";
  // Fewer than 200 proves that the damage really hit some rows, so the test cannot pass on an
  // intact file.
  EXPECT_LT(kept, 200);
  EXPECT_EQ(ReadFile(path.string() + ".corrupt-1"), bytes);
  EXPECT_TRUE(log.Contains("started a new store with the " + std::to_string(kept) + " values"))
      << testing::PrintToString(log.Captured());
}

TEST(SqlitePrefStoreTest, ACutFileIsMovedAsideWhole) {
  TempDir dir;
  engine::Log log(Captured());
  const auto path = dir / "prefs.db";
  ASSERT_NO_FATAL_FAILURE(StoreManyPages(path, log));
  std::string bytes = ReadFile(path);
  // The header still names the full number of pages, so SQLite finds the file shorter than it
  // should be and reports it as corrupt.
  bytes.resize(bytes.size() / 3);
  WriteFile(path, bytes);

  auto store = engine::SqlitePrefStore::Open(path, log);
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->HasKey("key0")) << "SQLite reads nothing from a file cut short";
  EXPECT_EQ(ReadFile(path.string() + ".corrupt-1"), bytes);
  EXPECT_TRUE(log.Contains("moved it to")) << testing::PrintToString(log.Captured());
}

TEST(SqlitePrefStoreTest, UnusablePathFallsBackToMemory) {
  TempDir dir;
  engine::Log log(Captured());
  WriteFile(dir / "file", "a plain file, not a folder");
  // The parent of this path is a plain file, so neither the folder nor the database can be
  // created.
  const auto path = dir / "file" / "prefs.db";

  EXPECT_EQ(engine::SqlitePrefStore::Open(path, log), nullptr);
  EXPECT_EQ(log.TakeCaptured().size(), 1u);

  auto store = engine::SqlitePrefStore::OpenOrMemory(path, log);
  ASSERT_TRUE(store);
  store->SetString("k", "v");
  EXPECT_EQ(store->GetString("k"), "v");
  EXPECT_TRUE(log.Contains("in memory"));
  // What stands in the way is not a damaged store, so it must be neither moved nor changed.
  EXPECT_EQ(ReadFile(dir / "file"), "a plain file, not a folder");
}

TEST(SqlitePrefStoreTest, AFolderInThePlaceOfTheFileIsLeftAlone) {
  TempDir dir;
  engine::Log log(Captured());
  std::filesystem::create_directory(dir / "prefs.db");
  // A folder is no damaged store either: Open gives up with null and does not rename it.
  EXPECT_EQ(engine::SqlitePrefStore::Open(dir / "prefs.db", log), nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "prefs.db"));
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db.corrupt-1"));
}

}  // namespace
