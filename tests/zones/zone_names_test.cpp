/*
 * Reads zone names from text held in memory and checks the resulting map or the exact message of
 * the failure. namesOf passes a string through a line source to readZoneNames, and failureOf turns
 * the RunFailure it throws into text. The rules for a single name are also tested directly:
 * zoneNameFault and compositeNameFault return a message, or nullopt for a good name. The reader's
 * messages add the quoted line, the form a line must have and its place in the file.
 */
#include "zones/zone_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "common/run_failure.h"

namespace varnostelk {
namespace {

// With noUnit the messages give the file name and line but no unit number. The default highest
// zone is 25, which the expected "0 to 25" relies on.
ZoneNames namesOf(const std::string& text, std::int32_t highest = 25) {
  auto source = makeStringLineSource(text, noUnit, "names.txt");
  return readZoneNames(*source, highest);
}

// Text that reads without failure gives an empty string, so comparing with an expected message
// then fails. Exceptions of other types pass through and fail the test as well.
std::string failureOf(const std::string& text, std::int32_t highest = 25) {
  try {
    namesOf(text, highest);
  } catch (const RunFailure& failure) {
    return failure.what();
  }
  return "";
}

TEST(ZoneNames, ReadsNumberAndNameSkippingBlankAndCommentLines) {
  // A "#" starts a comment only as the first character that is not blank, so "north #3" keeps its
  // number sign. Blanks, tabs and a CR around a name are cut, and both ends of the range, 0 and
  // 25, are valid.
  const ZoneNames names = namesOf(
      "# zones of the valley model\n"
      "\n"
      "1 river strip\n"
      "   \t\n"
      "  2\twell field  \r\n"
      "   # an indented comment\n"
      "0 outside the model\n"
      "25   drain corridor, north #3\n");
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

TEST(ZoneNames, ANameHasAtMostTwoHundredCharacters) {
  // These 200 characters take 400 bytes, so a limit counted in bytes would refuse the name.
  const std::string e200 = [] {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "\xC3\xA9";  // é, two bytes, one character
    return text;
  }();
  EXPECT_EQ(namesOf("1 " + std::string(200, 'x') + "\n").at(1), std::string(200, 'x'));
  // The blanks at the end are cut before the name is measured; counted, they would make 203
  // characters.
  EXPECT_EQ(namesOf("1 " + e200 + "   \n").at(1), e200);
  const struct {
    std::string name;
    std::string count;
  } cases[] = {
      {std::string(201, 'x'), "201"},
      {e200 + "x", "201"},
      // A byte that is no part of UTF-8 is one character, as the report shows it.
      {std::string(201, '\xE9'), "201"},
      {std::string(100000, 'x'), "100000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const std::string message = failureOf("# names\n3 " + c.name + "\n");
    EXPECT_THAT(message, ::testing::StartsWith("the name of zone 3 has " + c.count +
                                               " characters; a name has at most 200: \"3 "));
    // The line is quoted in part: the message stays short.
    EXPECT_THAT(message, ::testing::EndsWith("...; a line holds a zone number and a name (file "
                                             "names.txt, line 2)"));
    EXPECT_LT(message.size(), 400u);
  }
}

TEST(ZoneNames, AFileThatBeginsWithAByteOrderMarkGetsTheMessageOfTheZoneFile) {
  const std::string mark = "\xEF\xBB\xBF";
  // The mark is looked for before lines are sorted into comments and names: it is reported in
  // front of a "#" line, and also when nothing follows it, although an empty file is valid.
  for (const std::string& text : {mark + "1 river\n", mark + "# names\n1 river\n", mark}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(failureOf(text),
              "the file begins with a UTF-8 byte-order mark (the bytes EF BB BF), which is no part "
              "of a number: save it as plain text without the mark (file names.txt, line 1)");
  }
  // The same bytes later in the file are part of a name.
  EXPECT_EQ(namesOf("1 river\n2 " + mark + "well\n").at(2), mark + "well");
}

// The rules a names file keeps are those of names given in other ways (the Python module's
// names= and composite zones): stated once, in zoneNameFault and compositeNameFault.
TEST(ZoneNames, TheRulesOfNamesHoldWhereverANameComesFrom) {
  EXPECT_EQ(zoneNameFault(0, "outside", 25), std::nullopt);
  EXPECT_EQ(zoneNameFault(25, std::string(200, 'x'), 25), std::nullopt);
  EXPECT_EQ(zoneNameFault(26, "x", 25), "zone 26 is outside 0 to 25");
  EXPECT_EQ(zoneNameFault(-1, "x", 25), "zone -1 is outside 0 to 25");
  // 2 to the power 40 is 1099511627776, whose low 32 bits are all zero. Narrowed to 32 bits before
  // the check, it would pass as zone 0.
  EXPECT_EQ(zoneNameFault(std::int64_t{1} << 40, "x", 999),
            "zone 1099511627776 is outside 0 to 999");
  EXPECT_EQ(zoneNameFault(3, " \t ", 25), "zone 3 has no name");
  EXPECT_EQ(zoneNameFault(3, std::string(201, 'x'), 25),
            "the name of zone 3 has 201 characters; a name has at most 200");

  // A composite name is refused when all of it reads as an integer. "3.5", "1 2" and a lone sign
  // do not, and "#3" is accepted because "#" marks a comment only in a names file.
  for (const char* name : {"A", "aquifers", "A1", "1A", "3.5", "1 2", "#3", "-", "+"}) {
    EXPECT_EQ(compositeNameFault(name), std::nullopt) << name;
  }
  const struct {
    std::string name;
    std::string fault;
  } cases[] = {
      {"", "the composite zone \"\" has no name"},
      {"  ", "the composite zone \"  \" has no name"},
      {"3",
       "the composite zone \"3\" is named like a zone number; give it a name that does not "
       "read as one"},
      {" 07 ",
       "the composite zone \" 07 \" is named like a zone number; give it a name that does "
       "not read as one"},
      {"+3",
       "the composite zone \"+3\" is named like a zone number; give it a name that does not "
       "read as one"},
      {"-1",
       "the composite zone \"-1\" is named like a zone number; give it a name that does not "
       "read as one"},
      {std::string(201, 'y'), "the name of the composite zone \"" + std::string(20, 'y') +
                                  "\"... has 201 characters; a name has at most 200"},
  };
  // Blanks around the digits, a leading zero or a sign do not make a number a name, as " 07 " and
  // "+3" show. The message quotes the name with its blanks, but cuts a name of 201 characters to
  // its first 20.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(compositeNameFault(c.name), c.fault);
  }
}

TEST(ZoneNames, TheHighestNumberFollowsTheRunsCapacity) {
  // The same line is valid with a highest zone of 100 and refused with 99, so the limit is
  // inclusive and comes from the argument.
  EXPECT_EQ(namesOf("100 far zone\n", 100).at(100), "far zone");
  EXPECT_THAT(failureOf("100 far zone\n", 99), ::testing::HasSubstr("outside 0 to 99"));
}

}  // namespace
}  // namespace varnostelk
