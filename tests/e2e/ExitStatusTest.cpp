/*
 * Runs the game as a child process with good and bad command lines and checks how it exits: 0 for
 * success, 2 for an argument or settings file whose content is wrong, 1 for a failure at run time,
 * such as a file that cannot be read. A table drives one parameterised test, which fills a scratch
 * folder, puts its path into the arguments and looks for the expected words in standard error. A
 * plain test covers the runs that need a command line of their own.
 */
#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/GameProcess.h"

namespace {

using testing_support::GameRun;
using testing_support::RunGame;
using testing_support::RunProgram;
using testing_support::TempDir;

struct Case {
  const char* name;
  std::vector<std::string> args;  // after --headless --script FILE --data-dir DIR; "@" is the scratch folder
  int status;
  const char* error;  // in standard error
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ExitStatusTest : public ::testing::TestWithParam<Case> {};

TEST_P(ExitStatusTest, IsTheSameForEveryWayTheGameEnds) {
  TempDir scratch;
  std::vector<std::string> args;
  for (std::string arg : GetParam().args) {
    // Only the first @ of an argument is replaced, and on a copy, so the shared case stays as it
    // is: "@/file/data" becomes a path below the regular file written next.
    if (const auto at = arg.find('@'); at != std::string::npos) arg.replace(at, 1, scratch.Path().string());
    args.push_back(arg);
  }
  // Each temporary stream closes at the end of its statement, so both files are complete before
  // the game starts.
  std::ofstream(scratch / "broken.json") << "{\"shareUrl\": ";
  std::ofstream(scratch / "file") << "not a folder";
  if (std::find(args.begin(), args.end(), "--data-dir") == args.end()) {
    args.insert(args.end(), {"--data-dir", (scratch / "data").string()});
  }
  const GameRun run = RunGame(args, "advance 0.1\n", scratch);
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  // An empty text is found at position 0, so the success case passes here whatever standard error
  // holds.
  EXPECT_NE(run.err.find(GetParam().error), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatusTest,
    ::testing::Values(
        Case{"Success", {}, 0, ""}, Case{"UnknownOption", {"--colour", "red"}, 2, "--colour"},
        Case{"BadNumber", {"--seconds", "soon"}, 2, "--seconds"},
        Case{"BadClock", {"--clock", "yesterday"}, 2, "--clock"},
        Case{"UnknownSetting", {"--set", "colour=red"}, 2, "\"colour\" is not a setting"},
        Case{"MalformedConfig", {"--config", "@/broken.json"}, 2, "broken.json: line 1"},
        Case{"MissingConfig", {"--config", "@/absent.json"}, 1, "cannot read the settings file"},
        Case{"DataDirIsAFile", {"--data-dir", "@/file/data"}, 1, "cannot create the data directory"}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(ExitStatusTest, MissingScriptIsARunTimeFailureAndHelpIsSuccess) {
  TempDir scratch;
  const GameRun missing = RunProgram({BRIKORA_BINARY, "--headless", "--data-dir", (scratch / "data").string(),
                                      "--script", (scratch / "absent").string()},
                                     scratch);
  EXPECT_EQ(missing.status, 1) << missing.err;
  const GameRun help = RunProgram({BRIKORA_BINARY, "--help"}, scratch);
  EXPECT_EQ(help.status, 0) << help.err;
  EXPECT_NE(help.out.find("--set"), std::string::npos);
}

}  // namespace
