/*
 * Feeds ReadDataFile broken JSON from a temporary directory and checks that the error comes back
 * as a value while the reader callback stays uncalled.
 */
#include "engine/data/DataFile.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

// A data file the parser refuses is an error naming the file, never an exception out of the read.
TEST(DataFileTest, ATextThatIsNoJsonIsAnErrorNamingTheFile) {
  const testing_support::TempDir dir;
  const struct {
    const char* name;
    std::string text;
    const char* whatHas;
  } cases[] = {
      {"cut short", "{\n  \"a\": [1,\n", "syntax error"},
      {"a number too large for any type", "{\n  \"a\": 1e400\n}", "number out of range"},
      {"a long number too large", "[44444444444444444444444E44444444444444444]", "number out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir.Path() / "data.json").string();
    // The stream is a temporary, so the file is flushed and closed before it is read; each case
    // overwrites the last.
    std::ofstream(path, std::ios::binary) << c.text;
    int reads = 0;
    const auto error =
        engine::ReadDataFile(path, "content/data.json", [&reads](const engine::DataNode&) { ++reads; });
    ASSERT_TRUE(error);
    EXPECT_EQ(reads, 0);
    // The error carries the name passed as second argument, not the path that was opened.
    EXPECT_EQ(error->file, "content/data.json");
    EXPECT_NE(error->message.find(c.whatHas), std::string::npos) << error->message;
  }
}

}  // namespace
