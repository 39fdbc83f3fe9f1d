/*
 * Runs IZREAD on zone files held in memory and checks the grid it fills, the highest zone number,
 * the exact listing text and the failure messages. Tests write control records and rows as text
 * and pass them to readZones, which moves past the grid-size line, calls IZREAD and gathers the
 * outcome in a ZoneInput. Tests that need external files to exist, or to see them opened and
 * closed, pass in their own MemoryFiles and inspect it afterwards. The dash lines and the echo
 * helpers rebuild the expected listing column by column.
 */
#include "zones/izread.h"

#include <filesystem>
#include <vector>

#include "common/limits.h"
#include "zone_input_support.h"

namespace varnostelk {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::varnostelk::testing::crlfLines;
using ::varnostelk::testing::i3;
using ::varnostelk::testing::MemoryFiles;
using ::varnostelk::testing::remainingLines;
using ::varnostelk::testing::repeated;

// The arguments run from the slowest-varying index to the fastest, but GridSize is filled as
// columns, rows, layers, cells per layer, total cells. gridOf(1, 2, 3) gives {3, 2, 1, 6, 6}.
GridSize gridOf(std::int32_t layers, std::int32_t rows, std::int32_t columns) {
  return {columns, rows, layers, rows * columns, layers * rows * columns};
}

std::string rightAligned(const std::string& text, std::size_t width) {
  // The sizes are unsigned, so std::min keeps the subtraction from wrapping around when the text
  // is wider than the field. Such text comes back whole and would push later fields to the right.
  return std::string(width - std::min(width, text.size()), ' ') + text;
}

// A control record with its fields in columns 1-10, 11-20, 21-40 and 41-50.
std::string controlRecord(const std::string& method, const std::string& constantZone = "",
                          const std::string& rowFormat = "", const std::string& echoFlag = "") {
  // The padding assumes a method of at most 10 characters and a row layout of at most 20.
  // controlRecord("CONSTANT", "3") puts two blanks after the word and the 3 in column 20; fields
  // left empty become blanks.
  std::string line = method + repeated(10 - method.size(), ' ') + rightAligned(constantZone, 10);
  line += rowFormat + repeated(20 - rowFormat.size(), ' ') + rightAligned(echoFlag, 10);
  return line + "\n";
}

struct ZoneInput {
  std::vector<std::int32_t> zoneGrid;
  std::int32_t highestZone = 0;
  std::string listing;
  std::string failure;  // empty when zone input completed
  std::vector<std::string> zoneFileLinesLeft;
};

// Zone input from a zone file whose first line (the grid size) the run has read already.
ZoneInput readZones(const GridSize& grid, const std::string& layers, MemoryFiles& files) {
  auto zoneFile = makeStringLineSource("    1    1    1\n" + layers, 10, "M2.ZON");
  zoneFile->nextLine();
  ZoneInput input;
  ZoneGrid zones(static_cast<std::size_t>(grid.cellCount));
  StringSink listing;
  try {
    // highestZone is bound straight to the result, so a value that IZREAD sets before it throws is
    // still there for the test to check.
    IZREAD(zones, grid, maxZoneNumber, *zoneFile, files, listing, input.highestZone);
  } catch (const RunFailure& failure) {
    input.failure = failure.what();
  }
  // The grid is copied in storage order: the column varies fastest, then the row, then the layer.
  for (std::size_t cell = 0; cell < zones.size(); ++cell) input.zoneGrid.push_back(zones[cell]);
  input.listing = listing.text();
  input.zoneFileLinesLeft = remainingLines(*zoneFile);
  return input;
}

// For tests that do not look at external files afterwards: this MemoryFiles is gone when the call
// returns, so its open and close counts cannot be checked.
ZoneInput readZones(const GridSize& grid, const std::string& layers) {
  MemoryFiles files;
  return readZones(grid, layers, files);
}

// The first two rules are as long as the listing line above them: the free-format line has 1 + 55
// = 56 characters, and the row-layout line with its 20 layout columns has 1 + 71 = 72.
const std::string freeFormatDashes = " " + repeated(55, '-');
const std::string layoutDashes = " " + repeated(71, '-');
// A full echo line has 5 characters for the row number and 25 zones of 3, which makes 80, the same
// as the blank and 79 dashes here.
const std::string echoDashes = " " + repeated(79, '-');

TEST(IzreadTest, ABareInternalRecordReadsFreeFormatAndEchoes) {
  // The record ends after column 8, and the columns it lacks count as blank: a blank layout
  // selects free format and a blank echo flag turns the echo on. The line after the two rows must
  // stay unread, because composite records follow the zone arrays.
  const ZoneInput input = readZones(gridOf(1, 2, 3), "INTERNAL\n1 1 2\n3 2 2\n   1   2\n");
  EXPECT_EQ(input.failure, "");
  EXPECT_THAT(input.zoneGrid, ElementsAre(1, 1, 2, 3, 2, 2));
  EXPECT_EQ(input.highestZone, 3);
  EXPECT_EQ(input.listing,
            crlfLines({" ", " Zone Array for layer  1 will be read from the Zone File",
                       " Zone Array for layer  1 will be read using free format.", freeFormatDashes,
                       "", "       1  2  3", echoDashes, "   1   1  1  2", "   2   3  2  2"}));
  EXPECT_THAT(input.zoneFileLinesLeft, ElementsAre("   1   2"));
}

TEST(IzreadTest, TheMethodIsNormalisedBeforeItIsCompared) {
  enum Outcome { accepted, unknownMethod, badZoneField };
  // Leading blanks and letter case do not matter, but a tab is no blank and the word must fit in
  // columns 1-10. In "   INTERNAL" the final L falls in column 11, so the integer field fails
  // before the method is compared. In "INTERNAL  -1" the -1 is a readable zone field that an
  // INTERNAL layer does not use, so its sign does no harm.
  const struct {
    std::string record;
    Outcome outcome;
  } cases[] = {
      {"INTERNAL", accepted},
      {"internal", accepted},
      {"  InTeRnAl", accepted},
      {"INTERNAL  -1", accepted},
      {"INTERNALX", unknownMethod},
      {"INTERNAL x", unknownMethod},
      {" INTER NAL", unknownMethod},
      {"", unknownMethod},
      {"\tINTERNAL", unknownMethod},
      {"INTERNAL.", unknownMethod},
      {"INTERNO", unknownMethod},
      {"   INTERNAL", badZoneField},  // its last letter stands in the zone field
  };
  for (const auto& c : cases) {
    const ZoneInput input = readZones(gridOf(1, 1, 1), c.record + "\n7\n");
    if (c.outcome == accepted) {
      EXPECT_EQ(input.failure, "") << c.record;
      EXPECT_THAT(input.listing, HasSubstr("will be read from the Zone File")) << c.record;
      EXPECT_THAT(input.zoneGrid, ElementsAre(7)) << c.record;
      continue;
    }
    EXPECT_EQ(input.listing, "") << "nothing is written for the layer: " << c.record;
    EXPECT_THAT(input.failure, EndsWith("(unit 10, file M2.ZON, line 2)")) << c.record;
    if (c.outcome == unknownMethod) {
      EXPECT_THAT(input.failure, HasSubstr("layer 1: columns 1-10 of the control record hold"))
          << c.record;
      EXPECT_THAT(input.failure, HasSubstr("which is none of CONSTANT, INTERNAL and EXTERNAL"))
          << c.record;
    } else {
      // The record ends in column 11, so the message quotes the field as the single letter and
      // does not fill it to ten columns.
      EXPECT_THAT(input.failure, HasSubstr("integer field in columns 11-20 holds \"L\""));
    }
  }
}

TEST(IzreadTest, ConstantLayersFillTheLayerAndNeverEcho) {
  // The second record also carries a row layout and the echo flag 0. Neither has an effect on a
  // CONSTANT layer: no row is read, nothing is echoed, and the following line is left in the file.
  const ZoneInput input =
      readZones(gridOf(2, 2, 2), controlRecord("constant", "3") +
                                     controlRecord("  CONSTANT", "0", "(F5.1)", "0") + "   1\n");
  EXPECT_EQ(input.failure, "");
  EXPECT_THAT(input.zoneGrid, ElementsAre(3, 3, 3, 3, 0, 0, 0, 0));
  EXPECT_EQ(input.highestZone, 3);
  EXPECT_EQ(input.listing, crlfLines({" ", "             Zone Array =  3 for layer  1", " ",
                                      "             Zone Array =  0 for layer  2"}));
  EXPECT_THAT(input.zoneFileLinesLeft, ElementsAre("   1"));
}

TEST(IzreadTest, AllCellsInZoneZeroGiveHighestZoneZero) {
  // The bare CONSTANT has a blank zone field, which reads as 0, so both layers hold zone 0. That
  // is valid input, not a failure.
  const ZoneInput input = readZones(gridOf(2, 1, 2), "CONSTANT\nINTERNAL\n0 0\n");
  EXPECT_EQ(input.failure, "");
  EXPECT_EQ(input.highestZone, 0);
}

TEST(IzreadTest, FreeFormatRowsSpanLinesRepeatAndStopAtASlash) {
  // Row 1 gathers ten values from three lines, and the 99 left on the third is dropped because the
  // next row starts on a new line. "10*3" is ten threes. The slash ends row 3 after two values, so
  // its other eight cells stay 0 and "5 5" is ignored. Echo flag -1 turns the echo off.
  const ZoneInput input = readZones(gridOf(1, 3, 10), controlRecord("INTERNAL", "", "", "-1") +
                                                          "1 2 3\n4 5\n6 7 8 9 10 99\n"
                                                          "10*3\n"
                                                          "1 2/ 5 5\n"
                                                          "composite\n");
  EXPECT_EQ(input.failure, "");
  EXPECT_THAT(input.zoneGrid, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10,  //
                                          3, 3, 3, 3, 3, 3, 3, 3, 3, 3,   //
                                          1, 2, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(input.highestZone, 10);
  EXPECT_EQ(
      input.listing,
      crlfLines({" ", " Zone Array for layer  1 will be read from the Zone File",
                 " Zone Array for layer  1 will be read using free format.", freeFormatDashes}));
  EXPECT_THAT(input.zoneFileLinesLeft, ElementsAre("composite"));
}

TEST(IzreadTest, RowLayoutsAreListedWithTheirTwentyColumns) {
  // The layout starts afresh on a new line for each row. The listing shows the whole 20-column
  // field, so 15 blanks follow "(3I3)".
  const ZoneInput input =
      readZones(gridOf(1, 2, 3), controlRecord("INTERNAL", "", "(3I3)") + "  1  2  3\n  4  5  6\n");
  EXPECT_EQ(input.failure, "");
  EXPECT_THAT(input.zoneGrid, ElementsAre(1, 2, 3, 4, 5, 6));
  EXPECT_EQ(input.listing,
            crlfLines({" ", " Zone Array for layer  1 will be read from the Zone File",
                       " Zone Array for layer  1 will be read using format: (3I3)               ",
                       layoutDashes, "", "       1  2  3", echoDashes, "   1   1  2  3",
                       "   2   4  5  6"}));
}

TEST(IzreadTest, ASlashAfterTheLastValueOfARowSkipsALine) {
  // The slash is still carried out once both values are read: row 1 uses its own line and the one
  // after it, and row 2 starts on the third. Stopping at the last value would make row 2 read
  // "skipped" as numbers.
  const ZoneInput input = readZones(gridOf(1, 2, 2), controlRecord("INTERNAL", "", "(2I2/)", "-1") +
                                                         " 1 2\nskipped\n 3 4\nskipped\nnext\n");
  EXPECT_EQ(input.failure, "");
  EXPECT_THAT(input.zoneGrid, ElementsAre(1, 2, 3, 4));
  EXPECT_THAT(input.zoneFileLinesLeft, ElementsAre("next"));
}

// Rare clauses settled as they are: r* in free format leaves r cells as they were, r/ in a row
// layout is the slash r times, a slash after the last value of the last layer may meet the end
// of the file, and a count above 2^31 - 1 makes a row layout malformed.
TEST(IzreadTest, SettledCasesOfRareClauses) {
  // The grid is one row of three cells. "2* 7" passes over two cells and puts 7 in the third.
  // "(2/3I2)" skips two lines before it reads. The third case has no line after its values for the
  // slash to move to, and still succeeds. 2147483648 is one above the largest count, so no cell is
  // filled.
  const struct {
    std::string layers;
    std::vector<std::int32_t> zoneGrid;
    const char* failure;  // a part of the message, or empty
  } cases[] = {
      {controlRecord("INTERNAL", "", "", "-1") + "2* 7\n", {0, 0, 7}, ""},
      {controlRecord("INTERNAL", "", "(2/3I2)", "-1") + "skipped\nskipped\n 1 2 3\n",
       {1, 2, 3},
       ""},
      {controlRecord("INTERNAL", "", "(3I2/)", "-1") + " 4 5 6", {4, 5, 6}, ""},
      {controlRecord("INTERNAL", "", "(2147483648I2)", "-1") + " 1 2 3\n",
       {0, 0, 0},
       "the row layout \"(2147483648I2)      \" is not valid: number too large"},
  };
  for (const auto& c : cases) {
    const ZoneInput input = readZones(gridOf(1, 1, 3), c.layers);
    EXPECT_EQ(input.zoneGrid, c.zoneGrid) << c.layers;
    // An empty string is found in any message, so a search would pass even when the run failed;
    // success needs the exact comparison.
    if (*c.failure == '\0') {
      EXPECT_EQ(input.failure, "") << c.layers;
    } else {
      EXPECT_NE(input.failure.find(c.failure), std::string::npos) << input.failure;
    }
  }
}

TEST(IzreadTest, AnExternalFileStaysOpenAcrossLayers) {
  MemoryFiles files;
  files.files["zones.txt"] = "1 2\n3 4\n";
  const std::string name = "zones.txt";
  // Layer 2 comes from the zone file in between, yet layer 3 goes on with "3 4", the second line
  // of zones.txt, because the external source keeps its own position.
  const ZoneInput input = readZones(gridOf(3, 1, 2),
                                    controlRecord("EXTERNAL", "", "", "-1") + name + "\n" +
                                        controlRecord("INTERNAL", "", "", "-1") + "5 6\n" +
                                        controlRecord("EXTERNAL", "", "", "-1") + name + "\n",
                                    files);
  EXPECT_EQ(input.failure, "");
  EXPECT_THAT(input.zoneGrid, ElementsAre(1, 2, 5, 6, 3, 4));
  const std::string nameLine = " " + name + repeated(80 - name.size(), ' ');
  EXPECT_EQ(
      input.listing,
      crlfLines({" ", " Zone Array for layer  1 will be read from file:", nameLine,
                 " The file was opened successfully.",
                 " Zone Array for layer  1 will be read using free format.", freeFormatDashes, " ",
                 " Zone Array for layer  2 will be read from the Zone File",
                 " Zone Array for layer  2 will be read using free format.", freeFormatDashes, " ",
                 " Zone Array for layer  3 will be read from file:", nameLine,
                 " This file is already open -- will continue reading from the current "
                 "location.",
                 " Zone Array for layer  3 will be read using free format.", freeFormatDashes}));
  // One entry for two EXTERNAL layers shows that the second use did not open the file again.
  EXPECT_THAT(files.opened, ElementsAre("zones.txt"));
  EXPECT_EQ(files.openNow, 0) << "closed when zone input ends";
}

TEST(IzreadTest, ANameThatDiffersInLetterCaseClosesAndReopens) {
  MemoryFiles files;
  files.files["zones.txt"] = "1 2\n3 4\n";
  // The two names differ in letter case, so the second counts as another file and the first is
  // closed. MemoryFiles holds just zones.txt yet also opens ZONES.TXT, so both layers read the
  // same first line, 1 2.
  const ZoneInput input =
      readZones(gridOf(2, 1, 2), "EXTERNAL\nzones.txt     \nEXTERNAL\nZONES.TXT\n", files);
  EXPECT_EQ(input.failure, "");
  EXPECT_THAT(input.zoneGrid, ElementsAre(1, 2, 1, 2)) << "read again from its first line";
  EXPECT_THAT(files.opened, ElementsAre("zones.txt", "ZONES.TXT"))
      << "opened with trailing blanks removed";
  EXPECT_EQ(files.mostOpenAtOnce, 1) << "closed before it is opened again";
  EXPECT_THAT(input.listing, Not(HasSubstr("already open")));
  EXPECT_EQ(files.openNow, 0);
}

// Appends the values for columns first to last, both included, each three characters wide. Taking
// the value as a function lets the header and the rows share the same column spans.
std::string echoLine(const std::string& start, int first, int last, int (*value)(int)) {
  std::string line = start;
  for (int j = first; j <= last; ++j) line += i3(value(j));
  return line;
}

int columnNumber(int j) { return j; }
// 7 and 26 share no factor, so columns 1 to 25 get 25 different zones and a shifted or swapped
// column shows up. Column 4, for example, gets 28 % 26 = 2. The values stay within 0 to 25, so the
// zone limit is not exceeded.
int zoneOfColumn(int j) { return (j * 7) % 26; }

// With exactly 25 columns the slash of the row layout gives every row line an empty line.
TEST(IzreadTest, TheEchoContinuesRowsOfMoreThan25Columns) {
  const struct {
    int columns;
    std::vector<std::pair<int, int>> lineSpans;  // columns on each line of the header and rows
    bool emptyLineAfterRow;
  } cases[] = {
      {25, {{1, 25}}, true},
      {26, {{1, 25}, {26, 26}}, false},
      {50, {{1, 25}, {26, 50}}, false},
      {51, {{1, 25}, {26, 50}, {51, 51}}, false},
  };
  for (const auto& c : cases) {
    std::string row;
    for (int j = 1; j <= c.columns; ++j) row += std::to_string(zoneOfColumn(j)) + " ";
    const ZoneInput input =
        readZones(gridOf(1, 2, c.columns), "INTERNAL\n" + row + "\n" + row + "\n");
    ASSERT_EQ(input.failure, "");
    std::string echo = crlfLines({""});
    // The header breaks at the same columns as the rows, but the empty line for exactly 25 columns
    // follows the row lines alone; the dashes come straight after the header.
    for (const auto& [first, last] : c.lineSpans) {
      echo += crlfLines({echoLine("     ", first, last, columnNumber)});
    }
    echo += crlfLines({echoDashes});
    for (int i = 1; i <= 2; ++i) {
      for (const auto& [first, last] : c.lineSpans) {
        // Only the first line of a row carries its number. Continuation lines start with five
        // blanks, so their zones stand under the same columns.
        const std::string start = first == 1 ? " " + i3(i) + " " : "     ";
        echo += crlfLines({echoLine(start, first, last, zoneOfColumn)});
      }
      if (c.emptyLineAfterRow) echo += crlfLines({""});
    }
    // Including the dashes of the free-format line pins down where the echo starts, so an extra
    // line before it would fail the test.
    EXPECT_THAT(input.listing, EndsWith(freeFormatDashes + "\r\n" + echo)) << c.columns;
  }
}

TEST(IzreadTest, AZoneOf1000EchoesAsAsterisksAndStopsAfterTheLastLayer) {
  // 1000 does not fit the three echo columns and prints as ***. The limit is checked after the
  // last layer, so layer 2 is still listed. Since 1000 is also above the 999 that --max-zones
  // accepts, the message does not suggest raising it.
  const ZoneInput input = readZones(gridOf(2, 1, 2), "INTERNAL\n1000 2\nCONSTANT           1\n");
  EXPECT_THAT(
      input.listing,
      EndsWith(crlfLines({"   1 ***  2", " ", "             Zone Array =  1 for layer  2"})));
  EXPECT_EQ(input.failure,
            "the highest zone number, 1000 in layer 1, row 1, column 1, exceeds the limit of 25 "
            "(--max-zones takes at most 999); "
            "the row is read from line 3 on (unit 10, file M2.ZON)");
}

TEST(IzreadTest, Zone26InTheLastLayerStopsAfterEveryLayerIsEchoed) {
  // 26 is the first number above the limit. The failure waits for the echo of layer 3, and the
  // message names the cell with the highest zone, passing over the 5 in layer 2.
  const ZoneInput input =
      readZones(gridOf(3, 1, 1), "CONSTANT           1\nINTERNAL\n5\nINTERNAL\n26\n");
  EXPECT_THAT(input.listing,
              EndsWith(crlfLines({" Zone Array for layer  3 will be read using free format.",
                                  freeFormatDashes, "", "       1", echoDashes, "   1  26"})));
  EXPECT_THAT(input.failure, HasSubstr("the highest zone number, 26 in layer 3, row 1, column 1, "
                                       "exceeds the limit of 25"));
  EXPECT_EQ(input.highestZone, 26);
}

TEST(IzreadTest, AConstantZoneAbove25NamesItsControlRecord) {
  const ZoneInput input = readZones(gridOf(1, 1, 1), controlRecord("CONSTANT", "30"));
  EXPECT_EQ(input.failure,
            "the highest zone number, 30 in layer 1 (CONSTANT), exceeds the limit of 25 (use "
            "--max-zones to raise it) (unit 10, "
            "file M2.ZON, line 2)");
}

TEST(IzreadTest, NegativeZonesStopTheRun) {
  // The constant is listed before its sign is checked, so its line appears although the run stops.
  // Layer 2 is not reached.
  const ZoneInput constant =
      readZones(gridOf(2, 1, 1), controlRecord("CONSTANT", "-3") + "INTERNAL\n1\n");
  EXPECT_EQ(constant.listing, crlfLines({" ", "             Zone Array = -3 for layer  1"}));
  EXPECT_EQ(constant.failure,
            "the zone number -3 of layer 1 (CONSTANT) is negative (unit 10, file M2.ZON, line 2)");

  // Rows are checked after the whole layer is read, before the echo.
  const ZoneInput rows = readZones(gridOf(1, 2, 2), "INTERNAL\n1 -2\n-5 1\n");
  EXPECT_THAT(rows.listing, EndsWith(freeFormatDashes + "\r\n"));
  // Both -2 and -5 are negative; the message names the one met first in row order, not the lowest.
  EXPECT_EQ(rows.failure,
            "the zone number -2 at layer 1, row 1, column 2 is negative; the row is read from line "
            "3 on (unit 10, file M2.ZON)");
  EXPECT_TRUE(rows.zoneFileLinesLeft.empty());
}

TEST(IzreadTest, TheWholeControlRecordIsReadBeforeTheMethod) {
  // A bad field fails even where its value would not matter: the echo flag of a CONSTANT layer,
  // the zone field of an INTERNAL one. For "UNKNOWN" with 1.5 the number is reported, not the
  // method, because the fields are converted before the method is compared.
  const struct {
    std::string record;
    const char* failure;
  } cases[] = {
      {controlRecord("EXTERNAL", "abc"), "integer field in columns 11-20 holds \"       abc\""},
      {controlRecord("CONSTANT", "1", "", "x"),
       "integer field in columns 41-50 holds \"         x\""},
      {controlRecord("UNKNOWN", "1.5"), "integer field in columns 11-20"},
      {controlRecord("INTERNAL", "99999999999"), "outside 32 bits"},
  };
  for (const auto& c : cases) {
    const ZoneInput input = readZones(gridOf(1, 1, 1), c.record + "1\n");
    EXPECT_EQ(input.listing, "") << c.record;
    EXPECT_THAT(input.failure, HasSubstr(c.failure)) << c.record;
    EXPECT_THAT(input.failure, HasSubstr("(unit 10, file M2.ZON, line 2)")) << c.record;
  }
}

TEST(IzreadTest, TheZoneFileEndingEarlyIsAReadFailure) {
  const struct {
    std::string layers;
    const char* failure;
  } cases[] = {
      {"",
       "the zone file ends before the control record of layer 1 (unit 10, file M2.ZON, line 1)"},
      {"CONSTANT\n",
       "the zone file ends before the control record of layer 2 (unit 10, file M2.ZON, "
       "line 2)"},
      {"CONSTANT\nEXTERNAL\n",
       "the zone file ends before the file-name line of layer 2 (unit 10, file M2.ZON, line 3)"},
      {"CONSTANT\nINTERNAL\n1 2\n",
       "layer 2, row 2: the file ends after 0 of 2 values of a free-format read (unit 10, file "
       "M2.ZON, line 4)"},
      {"CONSTANT\nINTERNAL\n1 x\n",
       "layer 2, row 1: free-format value \"x\" is not a whole number (unit 10, file M2.ZON, line "
       "4)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readZones(gridOf(2, 2, 2), c.layers).failure, c.failure) << c.layers;
  }
}

TEST(IzreadTest, ExternalFileFailuresNameUnit11) {
  MemoryFiles files;
  files.files["short.txt"] = "1 2\n";
  const std::string missingName = "  missing.txt";
  // Leading blanks belong to the name: they appear in the listing and again in the message. The
  // name is listed before the file is opened, so a failed open leaves that line as the last.
  const ZoneInput missing = readZones(gridOf(1, 1, 2), "EXTERNAL\n" + missingName + "\n", files);
  EXPECT_EQ(missing.listing,
            crlfLines({" ", " Zone Array for layer  1 will be read from file:",
                       " " + missingName + repeated(80 - missingName.size(), ' ')}));
  // The opener's message, then the line that gave the name and where names are found.
  EXPECT_EQ(missing.failure,
            "cannot open the file for reading: No such file or directory; the name is given for "
            "layer 1 on line 3 of M2.ZON, and zone-array names are found from the working "
            "directory, " +
                std::filesystem::current_path().string() + " (unit 11, file   missing.txt)");

  // The single line of short.txt serves row 1, so row 2 meets the end. The message names unit 11
  // and the external file, not the zone file.
  const ZoneInput ended = readZones(gridOf(1, 2, 2), "EXTERNAL\nshort.txt\n", files);
  EXPECT_EQ(
      ended.failure,
      "layer 1, row 2: the file ends after 0 of 2 values of a free-format read (unit 11, file "
      "short.txt, line 1)");
  // The external file is closed even when a failure ends zone input early.
  EXPECT_EQ(files.openNow, 0);
}

TEST(IzreadTest, ABlankFileNameWithNoFileOpenFailsTheFirstRowRead) {
  const ZoneInput input =
      readZones(gridOf(1, 1, 2), controlRecord("EXTERNAL", "", "(2I3)") + "   \n");
  EXPECT_EQ(
      input.listing,
      crlfLines({" ", " Zone Array for layer  1 will be read from file:", " " + repeated(80, ' '),
                 " This file is already open -- will continue reading from the current "
                 "location.",
                 " Zone Array for layer  1 will be read using format: (2I3)               ",
                 layoutDashes}));
  EXPECT_THAT(input.failure, HasSubstr("layer 1, row 1: no zone-array file is open"));
  EXPECT_THAT(input.failure, HasSubstr("line 3 of M2.ZON"));
  EXPECT_THAT(input.failure, HasSubstr("(unit 11,"));
}

TEST(IzreadTest, BadRowLayoutsFailWhenTheFirstRowIsRead) {
  MemoryFiles files;
  files.files["zones.txt"] = " 1 2\n";
  // The layout field starts in column 21, so column n of the layout is column 20 + n of the
  // record: in "  (2I2,,I2)" the second comma is the 8th character, hence column 28. Malformed
  // layouts are reported at the control record's line. The F and A layouts are well formed and
  // fail when a value is to be read, so those messages name the row and its line.
  const struct {
    std::string layers;
    std::string listed;  // the row layout as the listing shows it
    const char* failure;
  } cases[] = {
      {controlRecord("INTERNAL", "", "(3I3") + " 1 2\n", "(3I3                ",
       "layer 1: the row layout \"(3I3                \" is not valid: missing ')' for the '(' "
       "opened at column 1 (column 21 of the control record) (unit 10, file M2.ZON, line 2)"},
      {controlRecord("INTERNAL", "", "  (2I2,,I2)") + " 1 2\n", "  (2I2,,I2)         ",
       "(column 28 of the control record) (unit 10, file M2.ZON, line 2)"},
      {controlRecord("INTERNAL", "", "(2F4.1)") + " 1 2\n", "(2F4.1)             ",
       "layer 1, row 1: the row layout holds a real-number field (F), which cannot read whole "
       "numbers (unit 10, file M2.ZON, line 3)"},
      {controlRecord("EXTERNAL", "", "(2A2)") + "zones.txt\n", "(2A2)               ",
       "layer 1, row 1: the row layout holds a text field (A), which cannot read whole numbers "
       "(unit 11, file zones.txt, line 1)"},
  };
  for (const auto& c : cases) {
    const ZoneInput input = readZones(gridOf(1, 1, 2), c.layers, files);
    // The layout and its dashes end the listing in these cases, so they are written before the
    // layout is found unusable.
    EXPECT_THAT(
        input.listing,
        EndsWith(crlfLines(
            {" Zone Array for layer  1 will be read using format: " + c.listed, layoutDashes})))
        << c.layers;
    EXPECT_THAT(input.failure, HasSubstr(c.failure)) << c.layers;
  }
}

TEST(IzreadTest, LayerNumbersAbove999AreWrittenAsAsterisks) {
  // Layer numbers get three columns: 999 still fits, with no blank after the word "layer", and
  // 1000 becomes ***. This affects the listing alone, so the run succeeds.
  std::string layers;
  for (int k = 1; k <= 1000; ++k) layers += "CONSTANT           1\n";
  const ZoneInput input = readZones(gridOf(1000, 1, 1), layers);
  EXPECT_EQ(input.failure, "");
  EXPECT_THAT(input.listing, EndsWith(crlfLines({"             Zone Array =  1 for layer999", " ",
                                                 "             Zone Array =  1 for layer***"})));
}

}  // namespace
}  // namespace varnostelk
