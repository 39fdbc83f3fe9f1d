// Whole runs on budget files of layouts the program does not read: written with record-length
// markers or in big-endian byte order, or text. Each is read as the format has it, with the
// listing and the status of that reading; only the message of its failure adds what the file
// looks like.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "damaged_run_support.h"

namespace varnostelk::testing {
namespace {

using Writer = BudgetFileWriter;

std::string budgetFileIn(Writer::Layout layout) {
  Writer w({3, 2, 2}, layout);
  const std::vector<float> values{1.5f, -2.0f, 0.0f,  4.0f,  -0.5f, 3.0f,
                                  2.0f, 0.0f,  -1.0f, 0.25f, 5.0f,  -3.0f};
  w.writeCompactGrid(1, 1, "         STORAGE", values);
  w.writeList(1, 1, "           WELLS", std::vector<Writer::Entry>{{2, {-4.0f}}, {9, {1.0f}}});
  w.writePlainGrid(2, 1, "         STORAGE", values);
  return w.bytes();
}

TEST(ForeignLayout, IsReadAsTheFormatHasItAndNamedInTheMessage) {
  const std::string reads =
      "; this program reads budget files without record markers, in little-endian byte order, "
      "with 4-byte or 8-byte reals (unit 12, file M2.BUD, byte offset 24)\n";
  const std::string markers = "with record-length markers (4 bytes before and after every record)";
  // The sizes of the first header as read without markers, in little-endian order.
  const struct {
    Writer::Layout layout;
    std::string looks;
    std::string gridLine;
  } cases[] = {
      {{.recordMarkers = true}, markers, "   2 layers         3 rows1162297682 columns"},
      {{.realBytes = 8, .recordMarkers = true},
       markers,
       "   2 layers         3 rows1162297682 columns"},
      {{.bigEndian = true, .recordMarkers = true},
       markers + ", in big-endian byte order",
       " *** layers  50331648 rows1162297682 columns"},
      {{.bigEndian = true},
       "in big-endian byte order (with 4-byte reals)",
       " *** layers  33554432 rows  50331648 columns"},
      {{.realBytes = 8, .bigEndian = true},
       "in big-endian byte order (with 8-byte reals)",
       " *** layers  33554432 rows  50331648 columns"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.looks);
    const RunResult result =
        runProgram(budgetFileIn(c.layout), "2 2 3\nCONSTANT           1\nCONSTANT           2\n");
    EXPECT_EQ(result.status, 1);
    // The failure of the reading, then what the file looks like.
    EXPECT_NE(result.errors.find("cells exceeds the limit of 1000000 cells"), std::string::npos)
        << result.errors;
    EXPECT_TRUE(result.errors.ends_with("layers; the file looks like a budget file written " +
                                        c.looks + reads))
        << result.errors;
    EXPECT_EQ(result.listing, bannerLines() +
                                  fileNameLines(" The cell-by-cell budget file is:", "M2.BUD") +
                                  crlfLines({" ", c.gridLine}));
  }
}

// The zone file given as the budget file: its first "header" is text, whose sizes are no grid.
TEST(ForeignLayout, TextIsSaidNotToBeABudgetFile) {
  const std::string zoneFile = "2 2 3\nCONSTANT           1\nCONSTANT           2\n";
  for (const std::string& text : {zoneFile, "\xEF\xBB\xBF" + zoneFile}) {
    const RunResult result = runProgram(text, zoneFile);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.errors.starts_with(
        "varnostelk: the file does not look like a budget file: it begins with text (\""))
        << result.errors;
    EXPECT_TRUE(result.errors.ends_with(
        "where a budget file begins with the binary header of its first record (were the budget "
        "file and the zone file swapped?) (unit 12, file M2.BUD, byte offset 0)\n"))
        << result.errors;
    // The grid line of the reading stays.
    EXPECT_TRUE(result.listing.starts_with(
        bannerLines() + fileNameLines(" The cell-by-cell budget file is:", "M2.BUD") +
        crlfLines({" "})));
  }
}

// A file of 8-byte reals whose later record gives another grid is damaged, not of the newer
// layout: the message names the record and its offset, as for any file of the older layouts,
// also where the record's sizes are those of a record of connection flows.
TEST(ForeignLayout, DamagedFileOfEightByteRealsIsReportedAtItsRecord) {
  const std::vector<double> values{1.5, -2.0, 0.0, 4.0, -0.5, 3.0, 2.0, 0.0, -1.0, 0.25, 5.0, -3.0};
  const struct {
    std::int32_t columns, rows, layerCount;
    std::string fault;
  } cases[] = {
      {4, 2, -2, "has 4 columns where the grid has 3"},
      {3, 2, -3, "has 3 layers where the grid has 2"},
      {12, 1, -1, "has 12 columns where the grid has 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    Writer w({3, 2, 2}, {.realBytes = 8});
    w.writeCompactGrid(1, 1, "         STORAGE", values);
    w.writeCompactGrid(1, 1, "   CONSTANT HEAD", values);
    const std::size_t damaged = w.bytes().size();
    Writer other({c.columns, c.rows, -c.layerCount}, {.realBytes = 8});
    other.writeCompactGrid(
        1, 1, "FLOW RIGHT FACE ",
        std::vector<double>(static_cast<std::size_t>(c.columns * c.rows * -c.layerCount)));
    const RunResult result = runProgram(w.bytes() + other.bytes(),
                                        "2 2 3\nCONSTANT           1\nCONSTANT           2\n");
    EXPECT_TRUE(failsWith(result, "record \"FLOW RIGHT FACE \" (time step 1, stress period 1) " +
                                      c.fault + " (unit 12, file M2.BUD, byte offset " +
                                      std::to_string(damaged + (c.columns != 3 ? 24 : 32)) + ")"));
  }
}

}  // namespace
}  // namespace varnostelk::testing
