#include "report/subpr.h"

#include <gtest/gtest.h>

#include "tests/report/report_fixture.h"
#include "tests/worked_pages.h"

namespace varnostelk {
namespace {

TEST(SUBPR, WritesTheWorkedZonePageAndTheMirrorPageOfItsPartner) {
  TallyBuilder step = workedZoneOneStep();
  StringSink listing;
  SUBPR(1, 1, step.tally, 2, listing, blankTitle);

  EXPECT_EQ(listing.text(), listingText(worked_pages::zoneOneAndMirrorPages()));
}

TEST(SUBPR, FillsTheMirrorHalfOfTheExchangeMatrix) {
  TallyBuilder step;
  step.flow(0, 2, 1.0);
  step.flow(2, 0, 2.0);
  step.flow(1, 2, 3.0);
  step.flow(2, 3, 4.0);  // zone 3 lies above highestZone
  StringSink listing;
  SUBPR(1, 1, step.tally, 2, listing, blankTitle);

  const auto& matrix = step.tally.zoneExchangeMatrix;
  EXPECT_EQ(matrix[2][0], (FlowPair{1.0, 2.0}));
  EXPECT_EQ(matrix[0][2], (FlowPair{2.0, 1.0}));
  EXPECT_EQ(matrix[2][1], (FlowPair{3.0, 0.0}));
  EXPECT_EQ(matrix[1][0], FlowPair{});
  EXPECT_EQ(matrix[2][2], FlowPair{});
  EXPECT_EQ(matrix[3][2], FlowPair{});
}

TEST(SUBPR, PercentDiscrepancyReachesPlusAndMinusTwoHundred) {
  struct Case {
    double in, out;
    const char* line;
  };
  const Case cases[] = {
      {5.0, 0.0, "               Percent Discrepancy =              200.00"},
      {0.0, 5.0, "               Percent Discrepancy =             -200.00"},
      {1.0, 3.0, "               Percent Discrepancy =             -100.00"},
      {1e-300, 0.0, "               Percent Discrepancy =              200.00"},
  };
  for (const Case& c : cases) {
    TallyBuilder step;
    step.term(1, step.slot("WELLS"), c.in, c.out);
    StringSink listing;
    SUBPR(1, 1, step.tally, 1, listing, blankTitle);
    EXPECT_EQ(linesContaining(listing.text(), "Percent"), std::vector<std::string>{c.line});
  }
}

TEST(SUBPR, TotalsAddTheTermsInSlotOrderBeforeTheExchanges) {
  // 1 + 1 + 1e16 keeps both ones; 1e16 + 1 + 1 loses them (1e16 is 10000000272564224).
  const double big = 1e16f;
  TallyBuilder step;
  step.term(1, step.slot("WELLS"), 1.0, 0.0);
  step.term(1, step.slot("RECHARGE"), 1.0, 0.0);
  step.flow(2, 1, big);
  step.flow(1, 0, big);
  StringSink listing;
  SUBPR(1, 1, step.tally, 2, listing, blankTitle);
  EXPECT_EQ(linesContaining(listing.text(), "IN - OUT")[0],
            "                          IN - OUT =    2.0000    ");
}

TEST(SUBPR, ZonesWithoutFlowWriteNothing) {
  TallyBuilder step;
  const std::int32_t wells = step.slot("WELLS");
  step.term(1, wells, 1.0, 0.0);
  step.term(3, wells, 0.0, 2.0);
  step.term(4, wells, 0.0, 0.0);
  StringSink listing;
  SUBPR(7, 2, step.tally, 4, listing, blankTitle);
  EXPECT_EQ(linesContaining(listing.text(), "Flow Budget"),
            (std::vector<std::string>{
                "     Flow Budget for Zone  1 at Time Step  7 of Stress Period  2",
                "     Flow Budget for Zone  3 at Time Step  7 of Stress Period  2"}));
  const std::vector<std::string> lines = listingLines(listing.text());
  EXPECT_EQ(lines.size(), 2 * 24u) << "two pages of one term and no exchange";
  EXPECT_EQ(lines[24], "1") << "the second page follows the first directly";
}

TEST(SUBPR, NothingToReportWritesNothing) {
  TallyBuilder noTerms;  // no slot taken, no exchange
  StringSink listing;
  SUBPR(1, 1, noTerms.tally, 3, listing, blankTitle);

  TallyBuilder noZones;
  noZones.term(1, noZones.slot("WELLS"), 1.0, 0.0);
  noZones.flow(0, 1, 5.0);
  SUBPR(1, 1, noZones.tally, 0, listing, blankTitle);
  EXPECT_EQ(listing.text(), "");
  EXPECT_EQ(noZones.tally.zoneExchangeMatrix[1][0], FlowPair{}) << "no mirror step";
}

TEST(SUBPR, WithoutTermsAPageHoldsOnlyItsExchangeLines) {
  TallyBuilder step;
  step.flow(0, 1, 2.5);
  StringSink listing;
  SUBPR(1, 1, step.tally, 1, listing, blankTitle);
  EXPECT_EQ(linesContaining(listing.text(), " = "),
            (std::vector<std::string>{"                     Zone  0 to  1 =    2.5000    ",
                                      "                          Total IN =    2.5000    ",
                                      "                     Zone  1 to  0 =    0.0000    ",
                                      "                         Total OUT =    0.0000    ",
                                      "                          IN - OUT =    2.5000    ",
                                      "               Percent Discrepancy =              200.00"}));
}

TEST(SUBPR, NumbersBeyondThreeColumnsShowAsAsterisks) {
  TallyBuilder step;
  step.term(1, step.slot("WELLS"), 1.0, 0.0);
  StringSink listing;
  SUBPR(1000, -100, step.tally, 1, listing, blankTitle);
  EXPECT_EQ(linesContaining(listing.text(), "Flow Budget")[0],
            "     Flow Budget for Zone  1 at Time Step*** of Stress Period***");
}

}  // namespace
}  // namespace varnostelk
