/*
 * Checks the game as a player receives it, once as an installed folder and once as a Debian
 * package. Both tests drive the build's own CMake and CPack through Shell and keep their results
 * in a temporary folder. The first then starts the installed program with RunProgram, because
 * RunGame would start the one from the build. The second only lists the package and never installs
 * it.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"

namespace {

using testing_support::GameRun;
using testing_support::RunProgram;
using testing_support::TempDir;

// A shell that did not exit normally gives -1, so it cannot pass for success.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Single quotes keep spaces from splitting the path; the path itself must hold no single quote.
std::string Quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The game installed into a prefix, the prefix moved elsewhere, and the moved game run: it finds
// its assets from its own place, and still refuses to start on a broken asset file.
TEST(InstallTest, TheInstalledGameRunsAfterItsFolderMoves) {
  TempDir scratch;
  const std::filesystem::path prefix = scratch / "prefix";
  const std::filesystem::path moved = scratch / "elsewhere" / "brikora";
  ASSERT_EQ(Shell(std::string(BRIKORA_CMAKE) + " --install " + Quote(BRIKORA_BUILD_DIR) + " --prefix " +
                  Quote(prefix) + " >/dev/null"),
            0);
  // rename creates no folders, so the new parent has to exist first.
  std::filesystem::create_directories(moved.parent_path());
  std::filesystem::rename(prefix, moved);
  EXPECT_TRUE(std::filesystem::exists(moved / "share/applications/brikora.desktop"));
  EXPECT_TRUE(std::filesystem::exists(moved / "share/icons/hicolor/scalable/apps/brikora.svg"));

  const std::string program = (moved / "bin/brikora").string();
  const std::string script = (scratch / "script.txt").string();
  std::ofstream(script) << "advance 1\ndump\n";
  // Each run gets its own data folder, so nothing stored by one reaches the next. The output files
  // are shared and overwritten, but each GameRun keeps its own copy of the text.
  const auto run = [&](const std::string& data) {
    return RunProgram(
        {program, "--headless", "--seed", "2", "--script", script, "--data-dir", (scratch / data).string()},
        scratch);
  };
  const GameRun good = run("data");
  ASSERT_EQ(good.status, 0) << good.err;
  ASSERT_EQ(good.dumps.size(), 1U);
  EXPECT_EQ(good.dumps[0]["level"], 1);
  EXPECT_EQ(good.dumps[0]["bricks"].size(), 10U);

  const std::filesystem::path content = moved / "share/brikora/assets/content";
  // Appending keeps the valid content and adds one stray brace after it. The temporary stream
  // closes at the end of the statement, so the change is on disk before the run.
  std::ofstream(content / "sounds.json", std::ios::app) << "}";
  const GameRun malformed = run("data2");
  EXPECT_EQ(malformed.status, 1);
  EXPECT_NE(malformed.err.find("content/sounds.json: line"), std::string::npos) << malformed.err;

  // sounds.json is still broken here, so the missing file has to be named in spite of that error.
  std::filesystem::remove(content / "particles.json");
  const GameRun missing = run("data3");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("content/particles.json: is missing"), std::string::npos) << missing.err;
}

TEST(InstallTest, ADebianPackageHoldsTheGameItsAssetsAndItsMenuEntry) {
  if (Shell("command -v dpkg-deb >/dev/null 2>&1") != 0) GTEST_SKIP() << "dpkg-deb is not installed";
  TempDir scratch;
  // The cd affects only the shell it runs in, not the test process.
  ASSERT_EQ(Shell("cd " + Quote(BRIKORA_BUILD_DIR) + " && " + BRIKORA_CPACK + " -G DEB -B " +
                  Quote(scratch.Path()) + " >/dev/null"),
            0);
  std::filesystem::path deb;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.Path())) {
    if (entry.path().extension() == ".deb") deb = entry.path();
  }
  ASSERT_FALSE(deb.empty());
  const std::string listing = (scratch / "listing.txt").string();
  // The field output is appended to the file list, so one text serves all the searches below.
  ASSERT_EQ(Shell("dpkg-deb -c " + Quote(deb) + " > " + Quote(listing) + " && dpkg-deb -f " + Quote(deb) +
                  " Package Depends >> " + Quote(listing)),
            0);
  std::ifstream in(listing);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* expected : {"./usr/bin/brikora", "./usr/share/brikora/assets/content/sounds.json",
                               "./usr/share/applications/brikora.desktop", "Package: brikora", "libsdl2"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
}

}  // namespace
