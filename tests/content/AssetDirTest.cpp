/*
 * Checks where FindAssetDir looks for the asset folder and in what order, in a temporary install
 * tree whose program is an empty file. The tests make folders in that tree and compare the path
 * that comes back, where an empty string means nothing was found.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "content/GameSetup.h"
#include "support/TempDir.h"

namespace {

using brikora::FindAssetDir;
using testing_support::TempDir;

class AssetDirTest : public ::testing::Test {
 protected:
  AssetDirTest() {
    std::filesystem::create_directories(dir / "prefix" / "bin");
    std::ofstream(program) << "";
  }
  void MakeFolder(const std::filesystem::path& path) { std::filesystem::create_directories(path); }

  // Must stay above program, whose initialiser uses it: members are built in declaration order.
  TempDir dir;
  std::filesystem::path program = dir / "prefix" / "bin" / "brikora";
};

TEST_F(AssetDirTest, ANamedFolderComesFirstAndMustBeAFolder) {
  // With this folder present, the empty results below show a refusal to fall back, not a lack of
  // anything to find.
  MakeFolder(dir / "prefix" / "bin" / "assets");
  MakeFolder(dir / "mine");
  EXPECT_EQ(FindAssetDir((dir / "mine").string(), program.string()), (dir / "mine").string());
  EXPECT_EQ(FindAssetDir((dir / "absent").string(), program.string()), "")
      << "no falling back past a named folder";
  EXPECT_EQ(FindAssetDir(program.string(), program.string()), "") << "a file is not a folder";
}

TEST_F(AssetDirTest, BesideTheProgramThenTheSharedFolderOfItsPrefix) {
  EXPECT_EQ(FindAssetDir("", program.string()), "");
  MakeFolder(dir / "prefix" / "share" / "brikora" / "assets");
  EXPECT_EQ(FindAssetDir("", program.string()), (dir / "prefix" / "share" / "brikora" / "assets").string());
  // Both folders exist from here on, so the answer shows which one wins.
  MakeFolder(dir / "prefix" / "bin" / "assets");
  EXPECT_EQ(FindAssetDir("", program.string()), (dir / "prefix" / "bin" / "assets").string());
  EXPECT_EQ(FindAssetDir("", ""), "") << "an unknown program finds nothing";
}

TEST(ExecutablePathTest, IsThisTestProgram) {
  EXPECT_EQ(std::filesystem::path(brikora::ExecutablePath()).filename(), "brikora_tests");
}

}  // namespace
