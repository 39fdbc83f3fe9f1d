// The example pages of zone 1 and of composite zone A, produced end to end from a budget file
// and a zone file.
#include "tests/worked_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/conformance/whole_run_support.h"

namespace varnostelk::testing {
namespace {

using Writer = BudgetFileWriter;

// Two rows of six cells. Row 1 is the zone 1 example: zone 0, then zone 1 with a
// constant-head cell at the end of the row, zone 2 in column 4. Row 2 adds zone 3 below and
// beside them, and zone 2 in column 5.
Writer compositeExampleBudget() {
  Writer budget(Writer::Grid{6, 2, 1});
  const auto rows = [](std::vector<float> first, const std::vector<float>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
  };
  const std::vector<float> nothing(6, 0.0f);
  budget.writeCompactGrid(1, 1, storageLabel, rows({0, -12.75f, 0, 5, 0, 0}, nothing));
  budget.writeCompactGrid(1, 1, constantHeadLabel, rows({0, 0, 0, 0, 0, 1}, nothing));
  budget.writeCompactGrid(1, 1, wellsLabel, rows({0, 0, -2000, -100, 0, 0}, nothing));
  budget.writeCompactGrid(1, 1, "FLOW RIGHT FACE ",
                          rows({-3.5f, 0, 79, 845.25f, -1250.5f, 9}, {0, 0, 0, 0, 15.5f, 0}));
  budget.writeCompactGrid(1, 1, "FLOW FRONT FACE ", rows({0, -40, 0, -10, 0, 0}, nothing));
  return budget;
}

TEST(WorkedPages, ZonePageFromBudgetRecords) {
  Writer budget(Writer::Grid{6, 1, 1});
  budget.writeCompactGrid(1, 1, storageLabel, std::vector<float>{0, -12.75f, 0, 0, 0, 0});
  budget.writeCompactGrid(1, 1, constantHeadLabel, std::vector<float>{0, 0, 0, 0, 0, 1});
  budget.writeCompactGrid(1, 1, wellsLabel, std::vector<float>{0, 0, -2000, 0, 0, 0});
  budget.writeCompactGrid(1, 1, "FLOW RIGHT FACE ",
                          std::vector<float>{-3.5f, 0, 79, 845.25f, -1250.5f, 9});

  const RunResult result = runProgram(budget.bytes(), "1 1 6\nINTERNAL\n0 1 1 2 1 1\n");

  const std::string expected =
      bannerLines() + fileNameLines(" The cell-by-cell budget file is:", "M2.BUD") +
      gridLines("   1 layers         1 rows         6 columns") +
      fileNameLines(" The zone file is:", "M2.ZON") +
      crlfLines({" ", " Zone Array for layer  1 will be read from the Zone File",
                 " Zone Array for layer  1 will be read using free format.",
                 " " + std::string(55, '-'), "", "       1  2  3  4  5  6",
                 " " + std::string(79, '-'), "   1   0  1  1  2  1  1"}) +
      listingText(worked_pages::zoneOneAndMirrorPages());
  EXPECT_EQ(result.listing, expected);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.console, "");
}

TEST(WorkedPages, CompositePageFromBudgetRecords) {
  // Zone 1 as in the zone 1 example, also receiving 40 from zone 3 across a front face;
  // zone 2 with STORAGE in 5, WELLS out 100, 10 in from zone 0 and 15.5 out to zone 3.
  const Writer budget = compositeExampleBudget();
  const RunResult result =
      runProgram(budget.bytes(), "1 2 6\nINTERNAL\n0 1 1 2 1 1\n3 3 3 0 2 3\n   1   2\n");
  ASSERT_EQ(result.status, 0) << result.errors;

  EXPECT_EQ(pageHeadings(result.listing),
            (std::vector<std::string>{
                "     Flow Budget for Zone  1 at Time Step  1 of Stress Period  1",
                "     Flow Budget for Zone  2 at Time Step  1 of Stress Period  1",
                "     Flow Budget for Zone  3 at Time Step  1 of Stress Period  1",
                "     Flow Budget for Composite Zone A at Time Step  1 of Stress Period  1"}));
  const std::string page = listingText(worked_pages::compositeAPage());
  EXPECT_EQ(pageWithHeading(result.listing, worked_pages::compositeHeading('A', 1, 1)), page);
  // The composite page is the last thing in the listing.
  EXPECT_TRUE(result.listing.ends_with(page));
}

// Zones 1, 2, 2 along one direction, the third cell constant-head, face values 5, -2 and 7:
// zone 1 sends 5 to zone 2, and the constant-head cell sends 2 into its neighbour.
TEST(WorkedPages, FaceFlowExampleAlongEachDirection) {
  struct Case {
    const char* label;
    Writer::Grid grid;
    std::string zoneFile;
  };
  const std::string constant = "CONSTANT  ";
  const std::vector<Case> cases = {
      {"FLOW RIGHT FACE ", {3, 1, 1}, "1 1 3\nINTERNAL\n1 2 2\n"},
      {"FLOW FRONT FACE ", {1, 3, 1}, "1 3 1\nINTERNAL\n1\n2\n2\n"},
      {"FLOW LOWER FACE ",
       {1, 1, 3},
       "3 1 1\n" + constant + "         1\n" + constant + "         2\n" + constant +
           "         2\n"},
  };
  const std::vector<std::string> zoneOne = {
      "                     CONSTANT HEAD =    0.0000    ",
      "                     Zone  2 to  1 =    0.0000    ",
      " ",
      "                          Total IN =    0.0000    ",
      " ",
      "             OUT:",
      "             ----",
      "                     CONSTANT HEAD =    0.0000    ",
      "                     Zone  1 to  2 =    5.0000    ",
      " ",
      "                         Total OUT =    5.0000    ",
      " ",
      "                          IN - OUT =   -5.0000    ",
      " ",
      "               Percent Discrepancy =             -200.00",
  };
  const std::vector<std::string> zoneTwo = {
      "                     CONSTANT HEAD =    2.0000    ",
      "                     Zone  1 to  2 =    5.0000    ",
      " ",
      "                          Total IN =    7.0000    ",
      " ",
      "             OUT:",
      "             ----",
      "                     CONSTANT HEAD =    0.0000    ",
      "                     Zone  2 to  1 =    0.0000    ",
      " ",
      "                         Total OUT =    0.0000    ",
      " ",
      "                          IN - OUT =    7.0000    ",
      " ",
      "               Percent Discrepancy =              200.00",
  };
  std::vector<std::string> pages =
      worked_pages::zonePage(worked_pages::zoneHeading(1, 1, 1), zoneOne);
  const std::vector<std::string> zoneTwoPage =
      worked_pages::zonePage(worked_pages::zoneHeading(2, 1, 1), zoneTwo);
  pages.insert(pages.end(), zoneTwoPage.begin(), zoneTwoPage.end());
  for (const Case& c : cases) {
    Writer budget(c.grid);
    budget.writeCompactGrid(1, 1, constantHeadLabel, std::vector<float>{0, 0, 1});
    budget.writeCompactGrid(1, 1, c.label, std::vector<float>{5, -2, 7});
    const RunResult result = runProgram(budget.bytes(), c.zoneFile);
    EXPECT_EQ(result.status, 0) << c.label << result.errors;
    const std::size_t firstPage = result.listing.find("\r\n1\r\n");
    ASSERT_NE(firstPage, std::string::npos) << c.label;
    EXPECT_EQ(result.listing.substr(firstPage + 2), listingText(pages)) << c.label;
  }
}

}  // namespace
}  // namespace varnostelk::testing
