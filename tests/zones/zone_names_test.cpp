/*
 * Checks how lines of text become a map from zone number to name, and the exact message each kind
 * of bad line gives. Texts are held in memory: namesOf reads one and returns its names, while
 * failureOf wraps that call and returns the failure's message. Both take 25 as the highest zone
 * number unless a test passes another.
 */
#include "zones/zone_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "common/run_failure.h"

namespace varnostelk {
namespace {

ZoneNames namesOf(const std::string& text, std::int32_t highest = 25) {
  auto source = makeStringLineSource(text, noUnit, "names.txt");
  return readZoneNames(*source, highest);
}

// Returns an empty string when the read succeeds, so a bad line that is accepted shows up as a
// mismatch with the expected message.
std::string failureOf(const std::string& text, std::int32_t highest = 25) {
  try {
    namesOf(text, highest);
  } catch (const RunFailure& failure) {
    return failure.what();
  }
  return "";
}

TEST(ZoneNames, ReadsNumberAndNameSkippingBlankAndCommentLines) {
  const ZoneNames names = namesOf(
      "# zones of the valley model\n"
      "\n"
      "1 river strip\n"
      "   \t\n"
      "  2\twell field  \r\n"
      "   # an indented comment\n"
      "0 outside the model\n"
      "25   drain corridor, north #3\n");
  // The # in "north #3" stays in the name, as a comment has to start its line, apart from blanks.
  EXPECT_EQ(names, (ZoneNames{{0, "outside the model"},
                              {1, "river strip"},
                              {2, "well field"},
                              {25, "drain corridor, north #3"}}));
}

TEST(ZoneNames, AnEmptyFileNamesNoZone) { EXPECT_TRUE(namesOf("").empty()); }

TEST(ZoneNames, ABadLineStopsTheRunNamingItsLineAndTheFile) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"1 river\nriver 2\n",
       "the line does not start with a zone number: \"river 2\"; a line holds a zone number and a "
       "name (file names.txt, line 2)"},
      {"\n\n3\n",
       "zone 3 has no name: \"3\"; a line holds a zone number and a name (file "
       "names.txt, line 3)"},
      {"26 beyond\n",
       "zone 26 is outside 0 to 25: \"26 beyond\"; a line holds a zone number and "
       "a name (file names.txt, line 1)"},
      {"-1 below\n",
       "zone -1 is outside 0 to 25: \"-1 below\"; a line holds a zone number and a "
       "name (file names.txt, line 1)"},
      {"99999999999 huge\n",
       "the line does not start with a zone number: \"99999999999 huge\"; a line holds a zone "
       "number and a name (file names.txt, line 1)"},
      {"4 upper\n# c\n4 lower\n",
       "zone 4 is named a second time (first on line 1): \"4 lower\"; a line holds a zone number "
       "and a name (file names.txt, line 3)"},
      {"1.5 half\n",
       "the line does not start with a zone number: \"1.5 half\"; a line holds a "
       "zone number and a name (file names.txt, line 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(failureOf(c.text), c.message);
  }
}

// The limit is inclusive: zone 100 is accepted with 100 and refused with 99.
TEST(ZoneNames, TheHighestNumberFollowsTheRunsCapacity) {
  EXPECT_EQ(namesOf("100 far zone\n", 100).at(100), "far zone");
  EXPECT_THAT(failureOf("100 far zone\n", 99), ::testing::HasSubstr("outside 0 to 99"));
}

}  // namespace
}  // namespace varnostelk
