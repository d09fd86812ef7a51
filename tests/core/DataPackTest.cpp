/*
 * Checks how a list of games enters and leaves the program. DataPack::FromJson turns JSON into a
 * pack, or gives an empty result and puts the reason in its error argument; the XML helpers write
 * the same game records as text and read them back. In both forms a field that is absent stays
 * null, which is different from an empty string.
 */
#include "core/DataPack.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Helpers.h"

namespace {

using brikora::DataPack;
using brikora::VortanyGameData;

TEST(DataPackTest, ReadsTheFieldsByTheirExactNamesAndIgnoresTheRest) {
  std::string error;
  // The second game carries "name" beside a null "Name", so a reader that ignored case would fill
  // the field and fail below. The third game is an empty object and must still count as an entry.
  const auto pack = DataPack::FromJson(R"({"ID": "pack", "Extra": {"deep": [1, 2]}, "List": [
      {"ID": "com.vortany.a", "Name": "Alpha", "Platform": "android", "ImageUrl": "http://x/a.png",
       "MarketUrl": "market://details?id=com.vortany.a", "Index": 7, "Rating": 4.5},
      {"name": "lower case is another key", "Name": null, "Index": -3},
      {}]})",
                                       error);
  // Stops here on a refusal, since the lines below dereference the pack.
  ASSERT_TRUE(pack) << error;
  EXPECT_EQ(pack->ID, "pack");
  ASSERT_EQ(pack->List.size(), 3U);
  const VortanyGameData& a = pack->List[0];
  EXPECT_EQ(a.ID, "com.vortany.a");
  EXPECT_EQ(a.Name, "Alpha");
  EXPECT_EQ(a.Platform, "android");
  EXPECT_EQ(a.ImageUrl, "http://x/a.png");
  EXPECT_EQ(a.MarketUrl, "market://details?id=com.vortany.a");
  EXPECT_EQ(a.Index, 7);
  EXPECT_FALSE(pack->List[1].Name) << "null and missing keys leave the field null";
  EXPECT_EQ(pack->List[1].Index, -3);
  EXPECT_FALSE(pack->List[2].ID);
  EXPECT_EQ(pack->List[2].Index, 0);

  // A list without games is a valid pack, not an error, and the pack's own ID may be missing.
  const auto empty = DataPack::FromJson(R"({"List": []})", error);
  ASSERT_TRUE(empty) << error;
  EXPECT_TRUE(empty->List.empty());
  EXPECT_FALSE(empty->ID);
}

TEST(DataPackTest, AnythingButAListOfGamesIsRefusedWithAReasonThatQuotesNothing) {
  // Each case names a fragment of the expected reason. Games are counted from 0 there, so a bad
  // "Name" in the second game is reported as "game 1". The index 2147483648 is one more than the
  // largest 32-bit signed integer, and "3" in quotes must not be converted to a number.
  const struct {
    const char* name;
    std::string text;
    const char* reasonHas;
  } cases[] = {
      {"empty", "", "not JSON"},
      {"html", "<html><body>Bad gateway</body></html>", "not JSON"},
      {"cut short", R"({"List": [{"Name": "A")", "not JSON"},
      {"invalid UTF-8", "{\"List\": [{\"Name\": \"\xC3\x28\"}]}", "not JSON"},
      {"an array", R"([{"Name": "A"}])", "not an object"},
      {"a string", R"("List")", "not an object"},
      {"no list", R"({"list": []})", "no \"List\""},
      {"list null", R"({"List": null})", "not an array"},
      {"list an object", R"({"List": {"Name": "A"}})", "not an array"},
      {"game a string", R"({"List": ["A"]})", "game 0: a game is a string"},
      {"name a number", R"({"List": [{"Name": "A"}, {"Name": 5}]})", "game 1: \"Name\" is a number"},
      {"url an array", R"({"List": [{"MarketUrl": ["x"]}]})", "\"MarketUrl\" is a array"},
      {"index a string", R"({"List": [{"Index": "3"}]})", "\"Index\" is a string"},
      {"index a fraction", R"({"List": [{"Index": 1.5}]})", "\"Index\" is a number"},
      {"index too large", R"({"List": [{"Index": 2147483648}]})", "not a 32-bit integer"},
      {"id a bool", R"({"ID": true, "List": []})", "\"ID\" is a boolean"},
      // The parser itself throws another kind of error for these.
      {"id a number too large for any type", R"({"ID":4444444444444444444444444444444E4444444444444444444u)",
       "number out of range"},
      {"index a number too large for any type", R"({"List": [{"Index": 1e999}]})", "number out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop so that a reason left by an earlier case cannot satisfy this one.
    std::string error;
    // A refusal has to come back as an empty result; an exception leaving FromJson would fail the
    // test, including for the numbers that are out of range.
    EXPECT_FALSE(DataPack::FromJson(c.text, error));
    EXPECT_NE(error.find(c.reasonHas), std::string::npos) << error;
    EXPECT_EQ(error.find("Bad gateway"), std::string::npos) << "the answer's text stays out of the log";
  }
}

TEST(DataPackTest, DeepNestingWithinTheSizeLimitIsReadWithoutExhaustingTheStack) {
  // The 400000 nested arrays sit under a key the pack does not use, yet they have to be parsed to
  // reach the end of the game. Code that spent a stack frame per level, in parsing or in freeing
  // the result, could overflow here.
  const std::string deep =
      R"({"List": [{"Name": "A", "Junk": )" + std::string(400000, '[') + std::string(400000, ']') + "}]}";
  std::string error;
  const auto pack = DataPack::FromJson(deep, error);
  ASSERT_TRUE(pack) << error;
  // at() throws on an empty list where [] would be undefined.
  EXPECT_EQ(pack->List.at(0).Name, "A");
}

TEST(DataPackTest, TheCachedListHasTheRecordFormAndReadsBack) {
  std::vector<VortanyGameData> list(2);
  list[0].Index = 0;
  list[0].ID = "com.vortany.a";
  // Holds the characters XML must escape, so the round trip covers both escaping and unescaping.
  list[0].Name = "A & <B>";
  list[0].MarketUrl = "market://details?id=com.vortany.a";
  list[1].Index = 1;
  // Set but empty, unlike this game's ID, which is never set: the first is written as an empty
  // element, the second is left out.
  list[1].Name = "";
  const std::string text = brikora::Helpers::XmlSerializeObject(list);
  // Comparing the whole text pins the order of the elements, the indentation and the missing final
  // newline, so any change to the stored form shows up here.
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
            "<ArrayOfVortanyGameData xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
            "  <VortanyGameData>\n"
            "    <Index>0</Index>\n"
            "    <ID>com.vortany.a</ID>\n"
            "    <Name>A &amp; &lt;B&gt;</Name>\n"
            "    <MarketUrl>market://details?id=com.vortany.a</MarketUrl>\n"
            "  </VortanyGameData>\n"
            "  <VortanyGameData>\n"
            "    <Index>1</Index>\n"
            "    <Name />\n"
            "  </VortanyGameData>\n"
            "</ArrayOfVortanyGameData>");
  const auto back = brikora::Helpers::XmlDeSerializeObject<std::vector<VortanyGameData>>(text);
  ASSERT_EQ(back.size(), 2U);
  EXPECT_EQ(back[0].Name, "A & <B>");
  EXPECT_EQ(back[0].MarketUrl, list[0].MarketUrl);
  EXPECT_FALSE(back[0].Platform) << "a null field has no element and reads back null";
  EXPECT_EQ(back[1].Name, "") << "an empty field stays empty, not null";
}

}  // namespace
