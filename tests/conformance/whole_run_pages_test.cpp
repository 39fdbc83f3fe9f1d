// Whole runs whose pages are checked line for line: every storage form, numbers whose texts
// are easy to get wrong, composite pages across time steps, constant-head cells across time
// steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/conformance/whole_run_support.h"

namespace varnostelk::testing {
namespace {

using Writer = BudgetFileWriter;

// Two columns, two rows, three layers: layer 1 zones 1 2 / 0 3, layer 2 all zone 2, layer 3
// zones 3 3 / 1 0. One record of each storage form; the layer-indicator record places 10, 20,
// 30, 40 in layers 1, 3, 2, 1.
TEST(WholeRunPages, EveryStorageFormReachesThePage) {
  // Counting cells from 1 through the layers, zone 3 holds cells 4, 9 and 10. Only these three
  // feed the page checked below.
  Writer budget(Writer::Grid{2, 2, 3});
  std::vector<float> ramp;
  // The ramp runs from -6 to 5, so cells 4, 9 and 10 hold -3, 2 and 3: storage brings 5 in and 3
  // out.
  for (int cell = 0; cell < 12; ++cell) ramp.push_back(static_cast<float>(cell - 6));
  budget.writePlainGrid(1, 1, storageLabel, ramp);
  budget.writeCompactGrid(1, 1, "        RECHARGE", std::vector<float>(12, 0.5f));
  // Cell 4 gives 100 out and cell 9 gives 25 in. Cell 12 lies in zone 0, so its 7 must not show up
  // on the page.
  budget.writeList(1, 1, wellsLabel,
                   std::vector<Writer::Entry>{{4, {-100.0f}}, {9, {25.0f}}, {12, {7.0f}}});
  // Each value goes to the layer named for its row and column: 20 lands in layer 3 as cell 10 and
  // 40 in layer 1 as cell 4, which makes 60 for zone 3. The 10 and the 30 fall in zones 1 and 2.
  budget.writeLayerIndicatorGrid(1, 1, "              ET", std::vector<std::int32_t>{1, 3, 2, 1},
                                 std::vector<float>{10, 20, 30, 40});
  // The values belong to layer 1 only, so zone 3 gets just the -4 of cell 4.
  budget.writeLayerOneGrid(1, 1, " HEAD DEP BOUNDS", std::vector<float>{1, 2, 3, -4});
  // Only the first value of an entry is flow. The 9s that follow -2.5 would change the page if
  // they were added; cell 5 lies in zone 2.
  budget.writeMultiValueList(1, 1, "   RIVER LEAKAGE", std::vector<std::string>{"A", "B"},
                             std::vector<Writer::Entry>{{10, {-2.5f, 9, 9}}, {5, {8, 1, 1}}});
  const RunResult result = runProgram(
      budget.bytes(), "3 2 2\nINTERNAL\n1 2\n0 3\nCONSTANT           2\nINTERNAL\n3 3\n1 0\n");
  ASSERT_EQ(result.status, 0) << result.errors;

  const std::string heading = "     Flow Budget for Zone  3 at Time Step  1 of Stress Period  1";
  // The expected lines start at the first term. No face-flow record was written, so no exchange
  // lines appear. The totals are 91.5 and 109.5, and -18 over their mean of 100.5 gives -17.91
  // percent.
  const std::vector<std::string> flows = {
      "                           STORAGE =    5.0000    ",
      "                          RECHARGE =    1.5000    ",
      "                             WELLS =    25.000    ",
      "                                ET =    60.000    ",
      "                   HEAD DEP BOUNDS =    0.0000    ",
      "                     RIVER LEAKAGE =    0.0000    ",
      " ",
      "                          Total IN =    91.500    ",
      " ",
      "             OUT:",
      "             ----",
      "                           STORAGE =    3.0000    ",
      "                          RECHARGE =    0.0000    ",
      "                             WELLS =    100.00    ",
      "                                ET =    0.0000    ",
      "                   HEAD DEP BOUNDS =    4.0000    ",
      "                     RIVER LEAKAGE =    2.5000    ",
      " ",
      "                         Total OUT =    109.50    ",
      " ",
      "                          IN - OUT =   -18.000    ",
      " ",
      "               Percent Discrepancy =              -17.91",
  };
  EXPECT_EQ(pageWithHeading(result.listing, heading),
            listingText(worked_pages::zonePage(heading, flows)));
}

// With a single cell, each record's value becomes one printed line unchanged, so the page shows
// how individual numbers are rounded and when they switch to exponent form.
TEST(WholeRunPages, HalfWayValuesExponentsAndANegativeDifference) {
  Writer budget(Writer::Grid{1, 1, 1});
  // The first four values lie exactly half way between two five-digit results and are exact in
  // binary, so the tie rule alone decides: 10000.5 goes down to 10000 and 10001.5 up to 10002,
  // both to the even digit. 99999.5 rounds up to 100000, which needs the exponent form.
  // -0.09999949 must stay 0.99999E-01 and not be rounded up to 0.1.
  const std::vector<std::pair<std::string, float>> terms = {
      {"         STORAGE", 99999.5f},    {"           WELLS", 10000.5f},
      {"        RECHARGE", 10001.5f},    {"          DRAINS", 1.03125f},
      {"              ET", -123456.0f},  {"   RIVER LEAKAGE", -1.0e-5f},
      {" HEAD DEP BOUNDS", -0.09999949f}};
  for (const auto& [label, value] : terms) {
    budget.writeCompactGrid(1, 1, label, std::vector<float>{value});
  }
  const RunResult result = runProgram(budget.bytes(), "1 1 1\nCONSTANT           1\n");
  ASSERT_EQ(result.status, 0) << result.errors;

  const std::string heading = "     Flow Budget for Zone  1 at Time Step  1 of Stress Period  1";
  // The difference comes from the unrounded totals: 120002.53 - 123456.10 is -3453.6, whereas the
  // printed totals would give -3460.
  const std::vector<std::string> flows = {
      "                           STORAGE =   0.10000E+06",
      "                             WELLS =    10000.    ",
      "                          RECHARGE =    10002.    ",
      "                            DRAINS =    1.0312    ",
      "                                ET =    0.0000    ",
      "                     RIVER LEAKAGE =    0.0000    ",
      "                   HEAD DEP BOUNDS =    0.0000    ",
      " ",
      "                          Total IN =   0.12000E+06",
      " ",
      "             OUT:",
      "             ----",
      "                           STORAGE =    0.0000    ",
      "                             WELLS =    0.0000    ",
      "                          RECHARGE =    0.0000    ",
      "                            DRAINS =    0.0000    ",
      "                                ET =   0.12346E+06",
      "                     RIVER LEAKAGE =   0.10000E-04",
      "                   HEAD DEP BOUNDS =   0.99999E-01",
      " ",
      "                         Total OUT =   0.12346E+06",
      " ",
      "                          IN - OUT =   -3453.6    ",
      " ",
      "               Percent Discrepancy =               -2.84",
  };
  EXPECT_EQ(pageWithHeading(result.listing, heading),
            listingText(worked_pages::zonePage(heading, flows)));
}

// Zones 0 1 2 2 in one row; composite A lists zone 1 twice, B holds every zone, C zone 2
// alone. Time step 2 has flow only in zone 0 and writes no page at all; in time step 3 only
// zone 1 has flow.
TEST(WholeRunPages, CompositePagesFollowTheZonePagesOfEachTimeStep) {
  // In step 1, zone 1 takes 1 from storage and zone 2 loses 2 to it. The face value -1.5 runs from
  // zone 1 back to zone 0, and 0.5 runs from zone 1 to zone 2. The 3 crosses a face inside zone 2
  // and makes no exchange.
  Writer budget(Writer::Grid{4, 1, 1});
  budget.writeCompactGrid(1, 1, storageLabel, std::vector<float>{0, 1, -2, 0});
  budget.writeCompactGrid(1, 1, "FLOW RIGHT FACE ", std::vector<float>{-1.5f, 0.5f, 3, 0});
  budget.writeCompactGrid(2, 1, storageLabel, std::vector<float>{5, 0, 0, 0});
  budget.writeCompactGrid(3, 1, wellsLabel, std::vector<float>{0, 4, 0, 0});
  // The composite lines follow the zone rows, with members in columns four characters wide. They
  // are lettered A, B and C in the order given.
  const RunResult result =
      runProgram(budget.bytes(), "1 1 4\nINTERNAL\n0 1 2 2\n   1   1\n   1   2\n   2\n");
  ASSERT_EQ(result.status, 0) << result.errors;

  EXPECT_NE(
      result.listing.find(crlfLines({" ", "   3 Composite Zones:", " Composite Zone A:   1   1",
                                     " Composite Zone B:   1   2", " Composite Zone C:   2"})),
      std::string::npos);
  const std::string step1 = " at Time Step  1 of Stress Period  1";
  const std::string step3 = " at Time Step  3 of Stress Period  1";
  // Step 3 has no page for zone 2, nor for composite C, whose only member is zone 2. A and B keep
  // theirs because both contain zone 1.
  EXPECT_EQ(
      pageHeadings(result.listing),
      (std::vector<std::string>{
          "     Flow Budget for Zone  1" + step1, "     Flow Budget for Zone  2" + step1,
          "     Flow Budget for Composite Zone A" + step1,
          "     Flow Budget for Composite Zone B" + step1,
          "     Flow Budget for Composite Zone C" + step1, "     Flow Budget for Zone  1" + step3,
          "     Flow Budget for Composite Zone A" + step3,
          "     Flow Budget for Composite Zone B" + step3}));

  const std::string headingA = "     Flow Budget for Composite Zone A" + step1;
  // Zone 1 counts once for each time it is listed, so everything doubles: storage 1 becomes 2, and
  // the outflows 1.5 and 0.5 become 3 and 1. The partner lines also appear under IN, at zero,
  // because the opposite direction has flow.
  const std::vector<std::string> flowsA = {
      "                           STORAGE =    2.0000    ",
      "                      Zone  0 to A =    0.0000    ",
      "                      Zone  2 to A =    0.0000    ",
      " ",
      "                          Total IN =    2.0000    ",
      " ",
      "             OUT:",
      "             ----",
      "                           STORAGE =    0.0000    ",
      "                      Zone A to  0 =    3.0000    ",
      "                      Zone A to  2 =    1.0000    ",
      " ",
      "                         Total OUT =    4.0000    ",
      " ",
      "                          IN - OUT =   -2.0000    ",
      " ",
      "               Percent Discrepancy =              -66.67",
  };
  EXPECT_EQ(pageWithHeading(result.listing, headingA),
            listingText(worked_pages::compositePage('A', 1, 1, {"        1   1"}, flowsA)));
  // Every zone is a member of B: its exchange between zones 1 and 2 is internal.
  const std::string headingB = "     Flow Budget for Composite Zone B" + step1;
  // Outflow is 2 to storage and 1.5 to zone 0. The 0.5 from zone 1 to zone 2 appears nowhere, and
  // -2.5 over the mean of 1 and 3.5 gives -111.11 percent.
  const std::vector<std::string> flowsB = {
      "                           STORAGE =    1.0000    ",
      "                      Zone  0 to B =    0.0000    ",
      " ",
      "                          Total IN =    1.0000    ",
      " ",
      "             OUT:",
      "             ----",
      "                           STORAGE =    2.0000    ",
      "                      Zone B to  0 =    1.5000    ",
      " ",
      "                         Total OUT =    3.5000    ",
      " ",
      "                          IN - OUT =   -2.5000    ",
      " ",
      "               Percent Discrepancy =             -111.11",
  };
  EXPECT_EQ(pageWithHeading(result.listing, headingB),
            listingText(worked_pages::compositePage('B', 1, 1, {"        1   2"}, flowsB)));
}

// Zones 1 2 2 in one row. A leading (0, 0) constant-head record is never accumulated, so it
// flags nothing; the constant-head slot follows the record order of each time step; the
// flags of time step 3 lie in zone 1.
TEST(WholeRunPages, ConstantHeadCellsAcrossTimeSteps) {
  Writer budget(Writer::Grid{3, 1, 1});
  // 5 runs from zone 1 to zone 2 and -2 from cell 3 back to cell 2, both in zone 2. The 7 belongs
  // to the last column, which has no face to its right, so it must not reach any page.
  const std::vector<float> faces{5, -2, 7};
  budget.writeCompactGrid(0, 0, constantHeadLabel, std::vector<float>{0, 0, 1});
  budget.writeCompactGrid(1, 1, "FLOW RIGHT FACE ", faces);
  budget.writeCompactGrid(2, 1, storageLabel, std::vector<float>{1, 0, 0});
  // Here the constant-head record comes second, after storage, while in step 3 it comes first. The
  // term lines have to follow each step's own order.
  budget.writeCompactGrid(2, 1, constantHeadLabel, std::vector<float>{0, 0, 1});
  budget.writeCompactGrid(2, 1, "FLOW RIGHT FACE ", faces);
  budget.writeCompactGrid(3, 1, constantHeadLabel, std::vector<float>{1, 0, 0});
  budget.writeCompactGrid(3, 1, "FLOW RIGHT FACE ", faces);
  const RunResult result = runProgram(budget.bytes(), "1 1 3\nINTERNAL\n1 2 2\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  // Three time steps with flow in both zones give six pages; the leading (0, 0) record gives none.
  EXPECT_EQ(pageHeadings(result.listing).size(), 6u);

  const std::string step1 = "     Flow Budget for Zone  1 at Time Step  1 of Stress Period  1";
  // The page opens with an exchange line and has no CONSTANT HEAD line, which shows that the
  // leading record took no slot in step 1.
  const std::vector<std::string> step1Flows = {
      "                     Zone  2 to  1 =    0.0000    ",
      " ",
      "                          Total IN =    0.0000    ",
      " ",
      "             OUT:",
      "             ----",
      "                     Zone  1 to  2 =    5.0000    ",
      " ",
      "                         Total OUT =    5.0000    ",
      " ",
      "                          IN - OUT =   -5.0000    ",
      " ",
      "               Percent Discrepancy =             -200.00",
  };
  EXPECT_EQ(pageWithHeading(result.listing, step1),
            listingText(worked_pages::zonePage(step1, step1Flows)));
  const std::string step2 = "     Flow Budget for Zone  2 at Time Step  2 of Stress Period  1";
  // Cell 3 is flagged and sends 2 to cell 2, so the constant head supplies 2 although the face
  // lies inside zone 2. With 5 from zone 1, the total is 7.
  const std::vector<std::string> step2Flows = {
      "                           STORAGE =    0.0000    ",
      "                     CONSTANT HEAD =    2.0000    ",
      "                     Zone  1 to  2 =    5.0000    ",
      " ",
      "                          Total IN =    7.0000    ",
      " ",
      "             OUT:",
      "             ----",
      "                           STORAGE =    0.0000    ",
      "                     CONSTANT HEAD =    0.0000    ",
      "                     Zone  2 to  1 =    0.0000    ",
      " ",
      "                         Total OUT =    0.0000    ",
      " ",
      "                          IN - OUT =    7.0000    ",
      " ",
      "               Percent Discrepancy =              200.00",
  };
  EXPECT_EQ(pageWithHeading(result.listing, step2),
            listingText(worked_pages::zonePage(step2, step2Flows)));
  const std::string step3 = "     Flow Budget for Zone  1 at Time Step  3 of Stress Period  1";
  // The flagged cell is now cell 1. The 5 leaving it counts as constant-head inflow to zone 1 and
  // also as outflow to zone 2, so the page balances. No STORAGE line is left over from step 2.
  const std::vector<std::string> step3Flows = {
      "                     CONSTANT HEAD =    5.0000    ",
      "                     Zone  2 to  1 =    0.0000    ",
      " ",
      "                          Total IN =    5.0000    ",
      " ",
      "             OUT:",
      "             ----",
      "                     CONSTANT HEAD =    0.0000    ",
      "                     Zone  1 to  2 =    5.0000    ",
      " ",
      "                         Total OUT =    5.0000    ",
      " ",
      "                          IN - OUT =    0.0000    ",
      " ",
      "               Percent Discrepancy =                0.00",
  };
  EXPECT_EQ(pageWithHeading(result.listing, step3),
            listingText(worked_pages::zonePage(step3, step3Flows)));
}

}  // namespace
}  // namespace varnostelk::testing
