/*
 * Runs SUBPR on prepared tallies and compares the listing text it writes, and in places the
 * exchange matrix it leaves behind. SUBPR takes the time step, the stress period, the tally, the
 * highest zone, the sink and a title. The tally enters with exchanges only at pairs lo < hi, and
 * the call itself fills the mirrored entries. TallyBuilder gives the small cases; the last test
 * fills a larger tally directly and compares two ways of storing its exchanges.
 */
#include "report/subpr.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "tests/report/report_fixture.h"
#include "tests/worked_pages.h"

namespace varnostelk {
namespace {

TEST(SUBPR, WritesTheWorkedZonePageAndTheMirrorPageOfItsPartner) {
  TallyBuilder step = workedZoneOneStep();
  StringSink listing;
  // Zone 1 takes in 1250.5 + 845.25 = 2095.75 and gives off 12.75 + 2000 + 3.5 + 79 = 2095.25.
  // Zone 2 has no terms of its own; its page comes from the mirrored exchange, 79 in and 845.25
  // out.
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
  // flow(0, 2, 1.0) and flow(2, 0, 2.0) leave in 2 and out 1 at [0][2]; the mirror swaps them,
  // since what leaves zone 0 enters zone 2.
  EXPECT_EQ(matrix[2][0], (FlowPair{1.0, 2.0}));
  EXPECT_EQ(matrix[0][2], (FlowPair{2.0, 1.0}));
  EXPECT_EQ(matrix[2][1], (FlowPair{3.0, 0.0}));
  EXPECT_EQ(matrix[1][0], FlowPair{});
  EXPECT_EQ(matrix[2][2], FlowPair{});
  // Stays empty though [2][3] holds 4 out, since mirroring stops at the highest zone.
  EXPECT_EQ(matrix[3][2], FlowPair{});
}

// The difference is taken as a percentage of the mean of both totals: 1 in and 3 out give -2
// against a mean of 2, so -100. With one side zero the size is 200 whatever the amount, even
// 1e-300.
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
  // Equal inflow and outflow cancel, leaving only the ones in IN - OUT. Doubles of this size lie 2
  // apart, so a single 1 added to big would be rounded away.
  step.flow(2, 1, big);
  step.flow(1, 0, big);
  StringSink listing;
  SUBPR(1, 1, step.tally, 2, listing, blankTitle);
  // Index 0 picks the page of zone 1; zone 2 has a page too, for its side of the exchange.
  EXPECT_EQ(linesContaining(listing.text(), "IN - OUT")[0],
            "                          IN - OUT =    2.0000    ");
}

TEST(SUBPR, ZonesWithoutFlowWriteNothing) {
  TallyBuilder step;
  const std::int32_t wells = step.slot("WELLS");
  step.term(1, wells, 1.0, 0.0);
  step.term(3, wells, 0.0, 2.0);
  // A taken slot with zero flows counts as no flow, just like zone 2, which is given nothing.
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
  // Mirroring the entry at [0][1] would have put 5 in here.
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
  // Both numbers need four characters in a field of three.
  SUBPR(1000, -100, step.tally, 1, listing, blankTitle);
  EXPECT_EQ(linesContaining(listing.text(), "Flow Budget")[0],
            "     Flow Budget for Zone  1 at Time Step*** of Stress Period***");
}

TEST(SUBPR, PagesThroughTheKnownExchangePartnersAreThoseOfEveryPairBitForBit) {
  // Zones 0, 1, ..., 120 along one row: each shares a face with the zones beside it. Amounts
  // over 30 decades, either direction or both empty, so that the order of the additions shows.
  constexpr std::int32_t highestZone = 120;
  std::vector<std::int32_t> row(highestZone + 1);
  for (std::int32_t zone = 0; zone <= highestZone; ++zone)
    row[static_cast<std::size_t>(zone)] = zone;
  ZoneFlowTally whole(highestZone, 50);
  whole.clearTimeStep(highestZone);
  std::mt19937 random(20261221);
  // About one amount in four is zero; the others lie between 2 to the -51 and 2 to the 50.
  const auto amount = [&] {
    const std::int32_t pick = std::uniform_int_distribution<std::int32_t>(0, 3)(random);
    if (pick == 0) return 0.0;
    return std::ldexp(std::uniform_real_distribution<double>(0.5, 1.0)(random),
                      std::uniform_int_distribution<std::int32_t>(-50, 50)(random));
  };
  const std::int32_t slot = whole.nextTermSlot++;
  whole.termLabelList[slot] = rightAlignedLabel("WELLS");
  for (std::int32_t zone = 0; zone < highestZone; ++zone) {
    if (zone > 0) whole.zoneTermFlows[zone][slot] = {amount(), amount()};
    whole.zoneExchangeMatrix[zone][zone + 1] = {amount(), amount()};
  }
  // Copied before SUBPR runs, since each run writes mirror entries into its own tally.
  ZoneFlowTally sparse = whole;
  sparse.setExchangePartners(
      ExchangePartners::find(row, GridSize{highestZone + 1, 1, 1, highestZone + 1, highestZone + 1},
                             highestZone),
      0);
  // Without these two checks both runs might take the same path and agree trivially.
  ASSERT_TRUE(sparse.exchangePartners().has_value());
  ASSERT_TRUE(sparse.zoneExchangeMatrix.holdsPartnersOnly());

  StringSink wholeListing;
  StringSink sparseListing;
  SUBPR(1, 1, whole, highestZone, wholeListing, blankTitle);
  SUBPR(1, 1, sparse, highestZone, sparseListing, blankTitle);

  EXPECT_EQ(sparseListing.text(), wholeListing.text());
  EXPECT_NE(wholeListing.text().find("Zone 57 to 58"), std::string::npos);
  for (std::size_t a = 0; a <= highestZone; ++a) {
    for (std::size_t b = 0; b <= highestZone; ++b) {
      const FlowPair& x = sparse.zoneExchangeMatrix[a][b];
      const FlowPair& y = whole.zoneExchangeMatrix[a][b];
      // Bits are compared because == would take 0.0 and -0.0 as equal.
      EXPECT_TRUE(std::bit_cast<std::uint64_t>(x.in) == std::bit_cast<std::uint64_t>(y.in) &&
                  std::bit_cast<std::uint64_t>(x.out) == std::bit_cast<std::uint64_t>(y.out))
          << "exchange " << a << ", " << b;
    }
  }
}

}  // namespace
}  // namespace varnostelk
