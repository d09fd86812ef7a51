#include "platform/UrlOpener.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

using platform::DesktopUrlOpener;
using platform::RecordingUrlOpener;
using testing_support::ScopedEnv;
using testing_support::TempDir;

constexpr const char* kStoreWeb = "https://store.test/details?id={0}";

engine::Log QuietLog() {
  return engine::Log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = true});
}

// Searching backwards from position 0 can match only at the start of the line, so this is a prefix
// test. The first refusal found decides the result: a raw newline inside it gives false, as does a
// log with no refusal.
bool LoggedRefusal(engine::Log& log) {
  for (const std::string& line : log.TakeCaptured()) {
    if (line.rfind("Refused to open", 0) == 0) return line.find('\n') == std::string::npos;
  }
  return false;
}

class RefusedAddressTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedAddressTest, IsRefusedWithALogLineAndNeverHandedOn) {
  engine::Log log = QuietLog();
  RecordingUrlOpener opener(log, kStoreWeb);
  EXPECT_FALSE(opener.Open(GetParam()));
  EXPECT_TRUE(opener.TakeOpened().empty());
  EXPECT_TRUE(LoggedRefusal(log)) << "one log line, with no raw newline in it";
}

// Besides foreign schemes, the list holds near misses of accepted forms: a web address with no
// host, with a space, with a newline or with non-ASCII bytes, and a store link whose id is empty
// or holds a semicolon. The two that begin with a dash could be read as options by a command line
// program.
INSTANTIATE_TEST_SUITE_P(Addresses, RefusedAddressTest,
                         ::testing::Values("file:///etc/passwd", "javascript:alert(1)",
                                           "https://a.test/\nhttps://b.test", "-https://a.test", "--help", "",
                                           "ftp://a.test/file", "https:///etc/passwd", "https://",
                                           "https://a.test/two words", "https://caf\xC3\xA9.test",
                                           "market://details?id=", "market://details?id=a;b",
                                           "market://search?q=balls", "mailto:someone@a.test"));

TEST(UrlOpenerTest, WebAddressesPassAsTheyAreAndStoreLinksBecomeTheStorePage) {
  engine::Log log = QuietLog();
  RecordingUrlOpener opener(log, kStoreWeb);
  EXPECT_TRUE(opener.Open("https://a.test/page?x=1&y=2#top"));
  EXPECT_TRUE(opener.Open("HTTP://A.test:8080"));
  EXPECT_TRUE(opener.Open("market://details?id=com.vortany.brikora"));
  // The upper-case scheme is accepted and kept as typed, while the store link's id takes the place
  // of {0} in the template.
  EXPECT_EQ(opener.TakeOpened(),
            (std::vector<std::string>{"https://a.test/page?x=1&y=2#top", "HTTP://A.test:8080",
                                      "https://store.test/details?id=com.vortany.brikora"}));
  EXPECT_TRUE(opener.TakeOpened().empty()) << "each address is reported once";
}

TEST(UrlOpenerTest, AStorePageThatIsNotAWebAddressIsRefused) {
  engine::Log log = QuietLog();
  // The link opened below is well formed, as the test above shows, so only the file template can
  // cause the refusal: the built address is checked too.
  RecordingUrlOpener opener(log, "file:///tmp/{0}");
  EXPECT_FALSE(opener.Open("market://details?id=com.vortany.brikora"));
  EXPECT_TRUE(opener.TakeOpened().empty());
  EXPECT_TRUE(LoggedRefusal(log));
}

// A stand-in xdg-open first on PATH that writes the number of its arguments, then each one.
class DesktopUrlOpenerTest : public ::testing::Test {
 protected:
  DesktopUrlOpenerTest() {
    const std::filesystem::path script = bin / "xdg-open";
    // The temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing before it is run. The script fills a .part file and renames it last,
    // so the record never appears half written.
    std::ofstream(script) << "#!/bin/sh\n"
                             "out=\""
                          << record.string()
                          << "\"\n"
                             "echo \"$#\" > \"$out.part\"\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; done\n"
                             "mv \"$out.part\" \"$out\"\n";
    ::chmod(script.c_str(), 0755);
  }

  std::vector<std::string> RecordedLines() const {
    std::ifstream in(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TempDir dir;
  // Members are initialised in the order they are declared, and the constructor body runs after
  // them: dir must stay above bin and record, and bin above path.
  std::filesystem::path bin = [this] {
    std::filesystem::create_directory(dir / "bin");
    return dir / "bin";
  }();
  std::filesystem::path record = dir / "args.txt";
  std::filesystem::path work = dir.Path();
  // The system directories stay on the path because the script itself needs mv.
  ScopedEnv path{"PATH", (bin.string() + ":/usr/bin:/bin").c_str()};
  engine::Log log = QuietLog();
};

TEST_F(DesktopUrlOpenerTest, PassesTheAddressAsOneArgumentWithNoShell) {
  const std::string pwned = (dir / "pwned").string();
  // A shell would give meaning to the ampersand, the semicolon, the pipe, the quotes and the
  // substitutions. Any splitting or expansion would change the recorded count of 1 or the text
  // after it.
  const std::string address = "https://a.test/p?q=1&r=$(touch%20" + pwned + ");x|y`id`'\"";
  DesktopUrlOpener opener(log, kStoreWeb);
  ASSERT_TRUE(opener.Open(address));
  EXPECT_EQ(opener.Reap(true), 0U);
  EXPECT_EQ(RecordedLines(), (std::vector<std::string>{"1", address}));
  EXPECT_FALSE(std::filesystem::exists(pwned)) << "nothing in the address was run";
  EXPECT_EQ(opener.TakeOpened(), std::vector<std::string>{address});
}

TEST_F(DesktopUrlOpenerTest, AStoreLinkOpensTheStorePageAndARefusedOneRunsNothing) {
  DesktopUrlOpener opener(log, kStoreWeb);
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  EXPECT_EQ(opener.Reap(true), 0U);
  // Checked before the accepted link is opened, since that one does create the record.
  EXPECT_FALSE(std::filesystem::exists(record)) << "a refused address never reaches the opener";
  ASSERT_TRUE(opener.Open("market://details?id=com.vortany.brikora"));
  opener.Reap(true);
  EXPECT_EQ(RecordedLines(),
            (std::vector<std::string>{"1", "https://store.test/details?id=com.vortany.brikora"}));
}

TEST_F(DesktopUrlOpenerTest, NoOpenerProgramIsALoggedFailure) {
  std::filesystem::remove(bin / "xdg-open");
  // With the script removed and the system directories off the path, an xdg-open installed on the
  // machine cannot be found either.
  ScopedEnv emptyPath{"PATH", bin.c_str()};
  DesktopUrlOpener opener(log, kStoreWeb);
  EXPECT_FALSE(opener.Open("https://a.test/"));
  EXPECT_TRUE(opener.TakeOpened().empty());
  EXPECT_TRUE(log.Contains("cannot run xdg-open"));
}

TEST_F(DesktopUrlOpenerTest, EveryFailedOpenIsToldToTheFailureHandlerAndASuccessIsNot) {
  DesktopUrlOpener opener(log, kStoreWeb);
  std::vector<std::string> failed;
  opener.SetOnFailure([&failed](std::string_view address) { failed.emplace_back(address); });
  ASSERT_TRUE(opener.Open("https://a.test/"));
  opener.Reap(true);
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  std::filesystem::remove(bin / "xdg-open");
  ScopedEnv emptyPath{"PATH", bin.c_str()};
  EXPECT_FALSE(opener.Open("market://details?id=com.vortany.brikora"));
  // The handler is given the address as the caller passed it: the market link, not the store page
  // made from it.
  EXPECT_EQ(failed,
            (std::vector<std::string>{"file:///etc/passwd", "market://details?id=com.vortany.brikora"}));
}

}  // namespace
