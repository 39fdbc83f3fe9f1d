/*
 * Runs INCOMP on composite records held in memory and checks the zones it stores, its listing and
 * its failures. Record text goes through readComposites, which puts two lines in front of it,
 * moves the source past them, calls INCOMP and packs the outcome into a CompositeInput. Those two
 * lines must be consumed first because INCOMP reads from the source's current position. The last
 * test calls compositeZoneName directly, without a zone file.
 */
#include "zones/incomp.h"

#include <stdexcept>
#include <vector>

#include "zone_input_support.h"

namespace varnostelk {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::varnostelk::testing::crlfLines;
using ::varnostelk::testing::remainingLines;

struct CompositeInput {
  CompositeZoneList composites;
  std::string listing;
  std::string failure;  // empty when INCOMP returned
  std::vector<std::string> zoneFileLinesLeft;

  // Both indexes count from 1: slot 0 of a member row is skipped, and memberCount[c] says how many
  // slots follow it. For the record "   1   2   3" the count is 3 and slots 1 to 3 are copied.
  std::vector<std::int32_t> members(int c) const {
    return {composites.members[c].begin() + 1,
            composites.members[c].begin() + 1 + composites.memberCount[c]};
  }
};

// Composite records after a zone file's first two lines (the grid size and one CONSTANT layer).
CompositeInput readComposites(const std::string& records, std::int32_t highestZone) {
  auto zoneFile =
      makeStringLineSource("    1    1    1\nCONSTANT           1\n" + records, 10, "M2.ZON");
  zoneFile->nextLine();
  zoneFile->nextLine();
  CompositeInput input;
  StringSink listing;
  try {
    INCOMP(input.composites, *zoneFile, highestZone, listing);
  } catch (const RunFailure& failure) {
    input.failure = failure.what();
  }
  // Collected after the catch, so a failed run also shows what was listed and which lines were
  // left.
  input.listing = listing.text();
  input.zoneFileLinesLeft = remainingLines(*zoneFile);
  return input;
}

TEST(IncompTest, ABlankRecordEndsTheListOfCompositeZones) {
  // With a highest zone of 6, the members 5 and 6 would be valid; the blank record alone keeps the
  // count at 2.
  const CompositeInput input = readComposites(
      "   1   2   3\n"
      "   4\n"
      "\n"
      "   5   6\n",
      6);
  EXPECT_EQ(input.failure, "");
  EXPECT_EQ(input.composites.compositeCount, 2);
  EXPECT_THAT(input.members(1), ElementsAre(1, 2, 3));
  EXPECT_THAT(input.members(2), ElementsAre(4));
  EXPECT_EQ(input.listing, crlfLines({" ", "   2 Composite Zones:",
                                      " Composite Zone A:   1   2   3", " Composite Zone B:   4"}));
}

TEST(IncompTest, MembersEndAtTheFirstValueThatIsNoZone) {
  // A record has ten fields of 4 columns. Further numbers are dropped, and the word "junk" starts
  // in column 41, so it cannot fail as a bad integer.
  const struct {
    const char* record;
    std::vector<std::int32_t> members;
  } cases[] = {
      {"   1   2  13   3   4   5   6   7   8   1", {1, 2}},  // 13 is above the highest zone
      {"   1   2   0   3", {1, 2}},
      {"   3  -1   4", {3}},  // a negative member ends the list like 0
      {"   3   3", {3, 3}},   // a member may repeat
      {"1 2", {12}},          // blanks inside a 4-column field are ignored
      {"   1   2   3   4   5   6   7   8   1   2   3   4", {1, 2, 3, 4, 5, 6, 7, 8, 1, 2}},
      {"   8   8   8   8   8   8   8   8   8   8junk", {8, 8, 8, 8, 8, 8, 8, 8, 8, 8}},
  };
  for (const auto& c : cases) {
    // A highest zone of 12 makes 13 the first number refused and still accepts "1 2", which reads
    // as 12.
    const CompositeInput input = readComposites(std::string(c.record) + "\n", 12);
    EXPECT_EQ(input.failure, "") << c.record;
    EXPECT_EQ(input.composites.compositeCount, 1) << c.record;
    EXPECT_EQ(input.members(1), c.members) << c.record;
  }
}

TEST(IncompTest, TenMembersTakeOneLine) {
  const CompositeInput input = readComposites("  10   9   8   7   6   5   4   3   2   1\n", 10);
  EXPECT_EQ(input.listing,
            crlfLines({" ", "   1 Composite Zones:",
                       " Composite Zone A:  10   9   8   7   6   5   4   3   2   1"}));
}

TEST(IncompTest, NoValidFirstMemberMeansNoCompositeZonesAndNoLines) {
  // Valid records after the first one do not help, and not even the heading is listed.
  const struct {
    const char* records;
    std::int32_t highestZone;
  } cases[] = {
      {"", 5},          // the zone file ends after the zone arrays
      {"\n   1\n", 5},  // a blank first record
      {"   0   1\n", 5}, {"  -2   1\n", 5}, {"   1   2\n   3\n", 0},  // every cell is in zone 0
  };
  for (const auto& c : cases) {
    const CompositeInput input = readComposites(c.records, c.highestZone);
    EXPECT_EQ(input.failure, "") << c.records;
    EXPECT_EQ(input.composites.compositeCount, 0) << c.records;
    EXPECT_EQ(input.listing, "") << c.records;
  }
}

TEST(IncompTest, ATrailingBlankLineLeavesTheRecordsBeforeIt) {
  const CompositeInput input = readComposites("   1\n   2   1\n\n", 2);
  EXPECT_EQ(input.composites.compositeCount, 2);
  EXPECT_THAT(input.members(2), ElementsAre(2, 1));
}

TEST(IncompTest, AtMost25RecordsAreReadAndNamedAToY) {
  std::string records;
  for (int c = 1; c <= 25; ++c) records += "   1\n";
  // This line would fail as an integer field if it were read, so an empty failure shows that
  // reading stopped at 25.
  records += "junk that is never read\n";
  const CompositeInput input = readComposites(records, 1);
  EXPECT_EQ(input.failure, "");
  EXPECT_EQ(input.composites.compositeCount, 25);
  EXPECT_THAT(input.listing, HasSubstr("\r\n  25 Composite Zones:\r\n Composite Zone A:   1\r\n"));
  EXPECT_THAT(input.listing, HasSubstr(" Composite Zone X:   1\r\n Composite Zone Y:   1\r\n"));
  EXPECT_THAT(input.zoneFileLinesLeft, ElementsAre("junk that is never read"));
}

TEST(IncompTest, EveryRecordIsReadBeforeAnyIsJudged) {
  // The blank second record would end the list, but the bad field after it is read first.
  const CompositeInput input = readComposites("   1\n\n   2   x\n", 2);
  EXPECT_EQ(
      input.failure,
      "integer field in columns 5-8 holds \"   x\", which is not a whole number (unit 10, file "
      "M2.ZON, line 5)");
  EXPECT_EQ(input.listing, "");
}

TEST(CompositeZoneNameTest, NamesComeFromTheEightyCharacterTable) {
  // Apart from 25, the positions are the ends of runs of ASCII characters: '!' to '%' fills 53 to
  // 57, then '(' takes 58, leaving out '&' and the apostrophe.
  const std::pair<int, char> names[] = {{1, 'A'},  {25, 'Y'}, {26, 'Z'}, {27, 'a'}, {52, 'z'},
                                        {53, '!'}, {57, '%'}, {58, '('}, {65, '/'}, {66, ':'},
                                        {72, '@'}, {73, '['}, {76, '^'}, {77, '{'}, {80, '~'}};
  for (const auto& [c, name] : names) EXPECT_EQ(compositeZoneName(c), name) << c;
  EXPECT_THROW(compositeZoneName(0), std::logic_error);
  EXPECT_THROW(compositeZoneName(81), std::logic_error);
}

}  // namespace
}  // namespace varnostelk
