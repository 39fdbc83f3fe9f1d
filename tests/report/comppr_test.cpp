/*
 * Tests the composite pages that COMPPR writes. Each case fills a TallyBuilder with terms and
 * flows, lists its composites with compositesOf and has compositePages write the time step. The
 * result is compared as a whole page, as the lines containing some text, or with the pages from
 * another tally holding the same amounts.
 */
#include "report/comppr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

#include "budget/exchange_partners.h"
#include "report/subpr.h"
#include "tests/report/report_fixture.h"
#include "tests/worked_pages.h"

namespace varnostelk {
namespace {

// Turns plain member lists into the counted arrays. Both counters are raised before they are used
// as an index, so storage starts at 1: {{1, 2}, {7}} gives two composites, with 7 at
// members[2][1]. Members keep their order and repeats, and nothing here checks the capacity of the
// arrays.
CompositeZoneList compositesOf(std::initializer_list<std::vector<std::int32_t>> memberLists) {
  CompositeZoneList list;
  for (const std::vector<std::int32_t>& members : memberLists) {
    const std::int32_t c = ++list.compositeCount;
    for (const std::int32_t member : members) {
      list.members[c][++list.memberCount[c]] = member;
    }
  }
  return list;
}

// The composite pages of a time step, written as the run does: after the zone pages.
std::string compositePages(TallyBuilder& step, std::int32_t highestZone,
                           const CompositeZoneList& composites) {
  // The zone pages go to a sink of their own and are dropped, so the returned text starts with the
  // first composite page.
  StringSink zonePages;
  SUBPR(1, 1, step.tally, highestZone, zonePages, blankTitle);
  StringSink listing;
  COMPPR(1, 1, step.tally, highestZone, listing, blankTitle, composites);
  return listing.text();
}

TEST(COMPPR, WritesTheWorkedCompositePage) {
  // The zone 1 example with a zone 3 added; zone 2 gets flows of its own.
  TallyBuilder step = workedZoneOneStep();
  step.flow(3, 1, 40.0);
  step.term(2, WorkedSlots::storage, 5.0, 0.0);
  step.term(2, WorkedSlots::wells, 0.0, 100.0);
  step.flow(0, 2, 10.0);
  // This flow leaves the composite, as zone 3 is no member. The exchanges between zones 1 and 2 in
  // the worked example stay inside and must not appear on the page.
  step.flow(2, 3, 15.5);

  EXPECT_EQ(compositePages(step, 3, compositesOf({{1, 2}})),
            listingText(worked_pages::compositeAPage()));
}

TEST(COMPPR, CompositesWithoutOutsideFlowWriteNothing) {
  TallyBuilder step;
  step.slot("WELLS");
  step.flow(1, 2, 6.0);  // internal to composite A
  step.flow(2, 1, 1.0);
  step.term(3, 1, 0.0, 4.0);
  // Composite A holds both ends of the flows between zones 1 and 2, so nothing crosses its border.
  // Composite B is zone 1 alone, for which the same flows come from and go to an outside zone, and
  // C has the well of zone 3.
  const std::string text = compositePages(step, 3, compositesOf({{1, 2}, {1}, {3}}));
  EXPECT_EQ(linesContaining(text, "Flow Budget"),
            (std::vector<std::string>{
                "     Flow Budget for Composite Zone B at Time Step  1 of Stress Period  1",
                "     Flow Budget for Composite Zone C at Time Step  1 of Stress Period  1"}));
  // The text opens with the page start of B, so the skipped composite A has not left even a page
  // start behind.
  EXPECT_EQ(listingLines(text)[0], "1");
}

TEST(COMPPR, ARepeatedMemberCountsTwice) {
  TallyBuilder step;
  step.term(1, step.slot("WELLS"), 1.5, 0.25);
  step.flow(0, 1, 2.0);
  step.flow(1, 2, 3.0);
  const std::string text = compositePages(step, 2, compositesOf({{1, 1}}));
  // Every amount of zone 1 is doubled: 1.5 becomes 3 and the 2 from zone 0 becomes 4, for a total
  // of 7 in, against 0.5 + 6 = 6.5 out. The discrepancy is 0.5 over the mean of 6.75, or 7.41
  // percent.
  EXPECT_EQ(linesContaining(text, " = "),
            (std::vector<std::string>{"                             WELLS =    3.0000    ",
                                      "                      Zone  0 to A =    4.0000    ",
                                      "                      Zone  2 to A =    0.0000    ",
                                      "                          Total IN =    7.0000    ",
                                      "                             WELLS =   0.50000    ",
                                      "                      Zone A to  0 =    0.0000    ",
                                      "                      Zone A to  2 =    6.0000    ",
                                      "                         Total OUT =    6.5000    ",
                                      "                          IN - OUT =   0.50000    ",
                                      "               Percent Discrepancy =                7.41"}));
  EXPECT_EQ(linesContaining(text, "   1   1"), std::vector<std::string>{"        1   1"});
}

TEST(COMPPR, ACompositeOfEveryZoneHasOnlyZoneZeroAsPartner) {
  TallyBuilder step;
  step.flow(1, 2, 8.0);
  step.flow(3, 0, 2.0);
  step.flow(0, 2, 1.0);
  const std::string text = compositePages(step, 3, compositesOf({{3, 1, 2}}));
  // The 8 from zone 1 to zone 2 is internal and vanishes. What remains is the trade with zone 0,
  // which is never one of the members here.
  EXPECT_EQ(linesContaining(text, " to "),
            (std::vector<std::string>{"                      Zone  0 to A =    1.0000    ",
                                      "                      Zone A to  0 =    2.0000    "}));
  // Members are printed in the order they were given, not sorted.
  EXPECT_EQ(linesContaining(text, "   3   1   2"), std::vector<std::string>{"        3   1   2"});
}

TEST(COMPPR, TotalsRunOverSlotsThenMembers) {
  // Slot by slot the ones come first and survive next to 1e16 (10000000272564224); member by
  // member one of them would be added after it and lost.
  const double big = 1e16f;
  TallyBuilder step;
  const std::int32_t first = step.slot("WELLS");
  const std::int32_t second = step.slot("RECHARGE");
  step.term(1, first, 1.0, 0.0);
  step.term(2, first, 1.0, 0.0);
  // Doubles of this size lie 2 apart, so adding 1 to it changes nothing while adding 2 does. With
  // the two ones summed first, the inflow is larger than this amount by exactly 2.
  step.term(1, second, big, 0.0);
  // An outflow of the same size cancels the large inflow, so that IN - OUT shows what is left of
  // the ones: 2 in this order of additions, 0 member by member.
  step.flow(1, 0, big);
  const std::string text = compositePages(step, 2, compositesOf({{1, 2}}));
  EXPECT_EQ(linesContaining(text, "IN - OUT"),
            std::vector<std::string>{"                          IN - OUT =    2.0000    "});
}

TEST(COMPPR, PagesThroughTheKnownExchangePartnersAreThoseOfEveryPairBitForBit) {
  // Zones 0, 1, ..., 120 along one row, each sharing a face with the zones beside it; amounts
  // over 100 decades, either direction or both empty, so that the order of the additions shows.
  // Composites of neighbours, of zones apart, with a repeated member and with zone 120.
  constexpr std::int32_t highestZone = 120;
  std::vector<std::int32_t> row(highestZone + 1);
  for (std::int32_t zone = 0; zone <= highestZone; ++zone) {
    row[static_cast<std::size_t>(zone)] = zone;
  }
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(20261222);
  const auto amount = [&] {
    // About one amount in four is exactly zero, so that some partners have flow in one direction
    // only and some in neither.
    if (std::uniform_int_distribution<std::int32_t>(0, 3)(random) == 0) return 0.0;
    return std::ldexp(std::uniform_real_distribution<double>(0.5, 1.0)(random),
                      std::uniform_int_distribution<std::int32_t>(-50, 50)(random));
  };
  TallyBuilder whole;
  // The larger tally has to be in place before the slot and the amounts are added, since replacing
  // it later would throw them away.
  whole.tally = ZoneFlowTally(highestZone, 50);
  whole.tally.clearTimeStep(highestZone);
  const std::int32_t slot = whole.slot("WELLS");
  for (std::int32_t zone = 0; zone < highestZone; ++zone) {
    if (zone > 0) whole.term(zone, slot, amount(), amount());
    whole.flow(zone, zone + 1, amount());
    whole.flow(zone + 1, zone, amount());
  }
  // Copied while it holds the amounts but before any partners are set, so the two tallies differ
  // only in how they keep the exchanges.
  TallyBuilder sparse = whole;
  sparse.tally.setExchangePartners(
      ExchangePartners::find(row, GridSize{highestZone + 1, 1, 1, highestZone + 1, highestZone + 1},
                             highestZone),
      0);
  // Without this check the test could compare two full matrices and pass without touching the
  // partner lists.
  ASSERT_TRUE(sparse.tally.zoneExchangeMatrix.holdsPartnersOnly());
  const CompositeZoneList composites =
      compositesOf({{3, 4, 5}, {10, 30, 20}, {57, 58, 57}, {120, 1}, {7}});

  const std::string expected = compositePages(whole, highestZone, composites);
  EXPECT_EQ(compositePages(sparse, highestZone, composites), expected);
  // Zone 31 borders member 30 of the second composite, and zone 8 borders zone 7, the only member
  // of the fifth. Finding both lines shows that the compared text really holds exchanges with
  // neighbouring zones.
  EXPECT_NE(expected.find("Zone 31 to B"), std::string::npos);
  EXPECT_NE(expected.find("Zone E to  8"), std::string::npos);
}

}  // namespace
}  // namespace varnostelk
