/*
 * Runs the built game as a child process on input it does not control, namely script bytes,
 * command-line arguments and the umask, and checks the exit status, the error text and the dumped
 * state. A script run ends with status 0 when its commands are accepted and with 2 when one is
 * refused, and the state after it is read from the parsed dump. The option cases share one
 * parameterised test that builds the command line itself. Each run gets a temporary folder of its
 * own, so no saved state passes between runs.
 */
#include <sys/stat.h>
#include <ostream>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"

namespace {

using nlohmann::json;
using testing_support::GameRun;
using testing_support::Logged;
using testing_support::RunGame;
using testing_support::RunOptions;
using testing_support::RunProgram;
using testing_support::TempDir;

// The seed and clock are fixed so that runs do not depend on the day. The data folder is the
// temporary folder itself, which is why the log is found directly under it.
std::vector<std::string> Args(const TempDir& data) {
  return {"--seed", "4", "--clock", "2026-05-01T09:00:00", "--data-dir", data.Path().string()};
}

TEST(OutsideInputTest, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  TempDir data;
  const GameRun run = RunGame(Args(data),
                              "\xEF\xBB\xBF"
                              "grant bank 12\ndump\n",
                              data);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 1U);
  EXPECT_EQ(run.dumps[0]["bank"], "12");
}

TEST(OutsideInputTest, BytesThatAreNotUtf8ReachTheDumpReplaced) {
  TempDir data;
  const GameRun run = RunGame(Args(data),
                              "advance 1\nad ready\nclick BoostersButton\nclick TapDamageMultiplierButton\n"
                              "ad fail \xFF\xFE\ndump\n",
                              data);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 1U);
  // nlohmann's parser rejects invalid UTF-8, so a raw 0xFF in the dump would leave a discarded
  // value here.
  ASSERT_FALSE(run.dumps[0].is_discarded()) << run.out;
  // Each bad byte is replaced on its own: FF FE becomes two U+FFFD, that is EF BF BD twice.
  EXPECT_TRUE(Logged(run.dumps[0], "failed to show: \"\xEF\xBF\xBD\xEF\xBF\xBD\""));
}

TEST(OutsideInputTest, AnUnknownCommandIsEchoedShortAndClean) {
  TempDir data;
  const GameRun run = RunGame(Args(data), std::string(5000, 'z') + "\xFF\n", data);
  EXPECT_EQ(run.status, 2);
  // The echo is cut to 80 characters and marked with "...", so the 0xFF after 5000 letters falls
  // beyond the cut.
  EXPECT_NE(run.err.find("unknown command: " + std::string(80, 'z') + "...\n"), std::string::npos) << run.err;
}

// A name from the script that is quoted in an error line comes out escaped and valid UTF-8: no
// terminal control sequence, no broken character.
TEST(OutsideInputTest, NamesInErrorLinesAreEscaped) {
  const std::string raw = "\x1b[2J\xFF";
  for (const std::string command : {"click", "tap-object", "show", "key", "upgrade", "inspect"}) {
    SCOPED_TRACE(command);
    TempDir data;
    const GameRun run = RunGame(Args(data), std::string(command).append(" ").append(raw).append("\n"), data);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("error: line 1: "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\xFF'), std::string::npos) << run.err;
    // ESC comes out as the four characters \x1b, the printable [2J stays, and FF becomes U+FFFD.
    EXPECT_NE(run.err.find("\\x1b[2J\xEF\xBF\xBD"), std::string::npos) << run.err;
  }
}

TEST(OutsideInputTest, GrantedGemsStopAtTheLargestCount) {
  TempDir data;
  // The two grants add up to 4294966000, past the 32-bit maximum of 2147483647, so the count has
  // to stop there instead of wrapping.
  const GameRun run = RunGame(Args(data), "grant gems 2147483000\ngrant gems 2147483000\ndump\n", data);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 1U);
  EXPECT_EQ(run.dumps[0]["gems"], 2147483647);
  EXPECT_TRUE(Logged(run.dumps[0], "grant gems: the wallet holds at most 2147483647"));
}

struct OptionCase {
  const char* name;
  // "DATA" is replaced by the test's temporary folder, which does not exist yet when the cases are
  // built.
  std::vector<std::string> args;
  int status;
};

// Readable in test listings instead of a byte dump.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CommandLineTest, ExitsWithItsStatus) {
  TempDir data;
  std::vector<std::string> argv = {BRIKORA_BINARY};
  for (const std::string& arg : GetParam().args) argv.push_back(arg == "DATA" ? data.Path().string() : arg);
  const GameRun run = RunProgram(argv, data);
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  if (GetParam().status == 2) {
    EXPECT_FALSE(run.err.empty()) << "a usage error says what was wrong";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    ::testing::Values(
        OptionCase{"Help", {"--help"}, 0}, OptionCase{"Version", {"--version"}, 0},
        OptionCase{"UnknownOption", {"--headless", "--frobnicate"}, 2},
        OptionCase{"StraySecondsText", {"--headless", "--seconds", "soon", "--data-dir", "DATA"}, 2},
        OptionCase{"NegativeSeconds", {"--headless", "--seconds", "-1", "--data-dir", "DATA"}, 2},
        OptionCase{"SeedNotANumber", {"--headless", "--seed", "x", "--data-dir", "DATA"}, 2},
        OptionCase{"ExtraArgument", {"--headless", "extra", "--data-dir", "DATA"}, 2},
        OptionCase{"BadClock", {"--headless", "--clock", "noon", "--data-dir", "DATA"}, 2},
        OptionCase{"ShortRun", {"--headless", "--seconds", "0.1", "--data-dir", "DATA"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutsideInputTest, TheLogFileIsPrivateUnderAnOpenUmask) {
  TempDir data;
  // A umask of 0 clears no bits, so the mode read below is the game's own doing.
  const GameRun run = RunGame(Args(data), "advance 0.2\n", data, RunOptions{.umask = 0});
  ASSERT_EQ(run.status, 0) << run.err;
  struct stat info {};
  ASSERT_EQ(::stat((data / "brikora.log").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600U);
}

}  // namespace
