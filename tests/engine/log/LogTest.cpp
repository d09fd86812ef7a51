/*
 * Writes through engine::Log into a temporary directory and checks the file from outside: its
 * permissions, its text and how it rotates by size. Tests that read a file back close the log
 * first by ending its scope. The others capture lines in memory and need no file contents.
 * ScopedUmask changes state of the whole process, so it must be undone before another test runs.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Keeps just the nine permission bits and drops the file type. If stat fails, info stays zeroed
// and the result is 0, which does not match the expected 0600.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

// Sets the process umask for one test and puts the old one back.
class ScopedUmask {
 public:
  // umask sets the new mask and returns the previous one, so a single call both saves and replaces
  // it. Copying is deleted because a copy would restore the mask a second time.
  explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
  ~ScopedUmask() { ::umask(m_old); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t m_old;
};

TEST(LogTest, TheFileIsPrivateWhateverTheUmask) {
  TempDir dir;
  // With a mask of 0 the system removes no permissions from new files, so the 0600 found below
  // must come from the log itself.
  const ScopedUmask open(0);
  {
    engine::Log log(engine::Log::Options{.toStderr = false, .filePath = (dir / "brikora.log").string()});
    log.Info("started");
  }
  EXPECT_EQ(ModeOf(dir / "brikora.log"), 0600U);

  std::ofstream(dir / "old.log") << "from an older run\n";
  // An existing file open to everyone: the log has to tighten its mode as well as append to it,
  // since a mode given at creation has no effect on a file that is already there.
  std::filesystem::permissions(dir / "old.log", std::filesystem::perms(0666));
  {
    engine::Log log(engine::Log::Options{.toStderr = false, .filePath = (dir / "old.log").string()});
    log.Info("appended");
  }
  EXPECT_EQ(ModeOf(dir / "old.log"), 0600U);
  EXPECT_EQ(Slurp(dir / "old.log"), "from an older run\nappended\n");
}

TEST(LogTest, RotatesBySizeKeepingOneOldFile) {
  TempDir dir;
  const auto path = dir / "brikora.log";
  const std::string line(99, 'x');  // 100 bytes with its line end
  {
    engine::Log log(engine::Log::Options{
        .toStderr = false, .filePath = path.string(), .capture = false, .rotateBytes = 1000});
    for (int i = 0; i < 35; ++i) log.Info(line);
    log.Info("last");
  }
  std::string newest;
  for (int i = 0; i < 5; ++i) newest += line + "\n";
  EXPECT_EQ(Slurp(path), newest + "last\n");
  EXPECT_EQ(std::filesystem::file_size(dir / "brikora.log.1"), 1000U);
  EXPECT_FALSE(std::filesystem::exists(dir / "brikora.log.2"));
  EXPECT_EQ(ModeOf(path), 0600U);
  EXPECT_EQ(ModeOf(dir / "brikora.log.1"), 0600U);

  // A new run appends to the current file and rotates it as soon as it is full.
  {
    engine::Log log(engine::Log::Options{
        .toStderr = false, .filePath = path.string(), .capture = false, .rotateBytes = 1000});
    for (int i = 0; i < 5; ++i) log.Info(line);
  }
  // The run starts at 505 bytes, and four lines bring it to 905. The fifth would make 1005, over
  // the limit, so the file is rotated before that write and holds one line of 100 bytes.
  EXPECT_EQ(std::filesystem::file_size(path), 100U);
}

TEST(LogTest, EveryLineIsOneValidUtf8LineOfBoundedLength) {
  engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
  log.Warn("bad \xFF\xFE bytes\nand a second line");
  log.Info(std::string(engine::Log::kLineLimit + 10, 'y'));
  const auto lines = log.TakeCaptured();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes and a second line");
  // The limit is 16384, and 10 more make 16394. The note gives the length before the cut and is
  // added on top of the limit.
  EXPECT_EQ(lines[1], std::string(engine::Log::kLineLimit, 'y') + "... (16394 bytes)");
}

TEST(LogTest, AFileThatCannotBeOpenedLeavesTheOtherOutputs) {
  TempDir dir;
  // A directory in the file's place makes opening fail even for a user whom file permissions would
  // not stop.
  std::filesystem::create_directory(dir / "brikora.log");
  engine::Log log(
      engine::Log::Options{.toStderr = false, .filePath = (dir / "brikora.log").string(), .capture = true});
  log.Info("still here");
  EXPECT_TRUE(log.Contains("Cannot open log file"));
  EXPECT_TRUE(log.Contains("still here"));
}

}  // namespace
