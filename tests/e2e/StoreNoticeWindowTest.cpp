#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"
#include "support/PngImage.h"
#include "support/XvfbSession.h"

// What the player sees when no saved game can be kept: the default data folder is a file, so the
// game plays from memory and says so once in the toast over the home screen.
namespace {

using testing_support::PngImage;
using testing_support::Rgb;
using testing_support::TempDir;
using testing_support::XvfbSession;

TEST(StoreNoticeWindowTest, ThePlayerIsToldOnceThatProgressWillNotBeSaved) {
  XvfbSession xvfb;
  if (!xvfb.Ok()) GTEST_SKIP() << "no X server for the window test: " << xvfb.Error();
  TempDir scratch;
  std::filesystem::create_directories(scratch / "xdg");
  std::ofstream(scratch / "xdg" / "brikora") << "a file where the data folder goes";
  const std::string shot = (scratch / "notice.png").string();
  const std::string err = (scratch / "stderr.txt").string();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(), 1);
    setenv("XDG_CONFIG_HOME", testing_support::ConfigHome(scratch).c_str(), 1);
    setenv("XDG_DATA_HOME", (scratch / "xdg").c_str(), 1);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (errFd >= 0) dup2(errFd, STDERR_FILENO);
    execl(BRIKORA_BINARY, BRIKORA_BINARY, "--seconds", "1.5", "--screenshot", shot.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game plays on";
  std::ifstream in(err);
  std::stringstream log;
  log << in.rdbuf();
  std::size_t told = 0;
  for (std::size_t at = log.str().find("Toast: Your progress will not be saved"); at != std::string::npos;
       at = log.str().find("Toast: Your progress will not be saved", at + 1)) {
    ++told;
  }
  EXPECT_EQ(told, 1U) << log.str();

  const PngImage image(shot);
  ASSERT_TRUE(image.Ok()) << image.Error();
  // The toast's pill is a neutral dark grey across the lower third, over the home screen.
  const Rgb pill = image.At(75, 779);
  EXPECT_LT(std::abs(pill.r - pill.b), 10) << pill.r << "," << pill.g << "," << pill.b;
  EXPECT_LT(pill.r, 60);
  const char* keep = std::getenv("BRIKORA_SCREENSHOT_DIR");
  if (keep != nullptr) {
    std::filesystem::copy_file(shot, std::string(keep) + "/notice.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
