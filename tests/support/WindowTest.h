#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "support/TempDir.h"
#include "support/XvfbSession.h"

namespace testing_support {

// Where a test writes its pictures: BRIKORA_SCREENSHOT_DIR when it is set, to keep them for a
// look, else a temporary folder removed with this object.
class ScreenshotDir {
 public:
  ScreenshotDir() {
    const char* keep = std::getenv("BRIKORA_SCREENSHOT_DIR");
    m_dir = keep != nullptr ? std::string(keep) : m_temp.Path().string();
  }

  std::string Path(std::string_view file) const { return m_dir + "/" + std::string(file); }

 private:
  TempDir m_temp;
  std::string m_dir;
};

// A test drawing the game in a real window: an X server of its own (the test is skipped where
// there is none), a log that keeps its lines to itself, a folder for the pictures.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb.Ok()) GTEST_SKIP() << "No X server to open a window on: " << xvfb.Error();
  }

  XvfbSession xvfb;
  engine::Log log{engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true}};
  ScreenshotDir shots;
};

}  // namespace testing_support
