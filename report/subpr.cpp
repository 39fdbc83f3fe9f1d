/*
 * Turns the tally of a time step into budget statements, one per zone with flow. The first
 * function completes the exchange matrix, sums each zone's flows and passes on one statement
 * object that it refills from zone to zone. The second wraps the listing and the optional table as
 * sinks and calls the first. Neither calls startTimeStep or finishTimeStep on the sinks.
 */
#include "report/subpr.h"

#include <vector>

#include "report/listing_pages.h"
#include "report/percent_discrepancy.h"
#include "report/statement_fan_out.h"

namespace varnostelk {

namespace {

bool exchangesWater(const FlowPair& pair) { return pair.in != 0.0 || pair.out != 0.0; }

}  // namespace

void SUBPR(const TimeStepIdentity& step, ZoneFlowTally& tally, std::int32_t highestZone,
           StatementSink& pages) {
  // Accumulation fills only the pairs a < b, unless each zone counted its own side; the report
  // reads every pair from either side.
  if (!tally.exchangesFromBothSides) tally.mirrorExchanges(highestZone);
  // The labels are the same on every page; the flows are filled in zone by zone.
  std::vector<TermFlow> terms;
  // Slots count from 1 and nextTermSlot is the first free one, so terms[0] belongs to slot 1.
  for (std::int32_t slot = 1; slot < tally.nextTermSlot; ++slot) {
    terms.push_back({labelText(tally.termLabelList[slot]), 0.0, 0.0});
  }
  std::vector<ZoneExchange> exchanges;
  BudgetStatement statement;
  statement.step = step;
  statement.kind = PageKind::zone;
  for (std::int32_t zone = 1; zone <= highestZone; ++zone) {
    const auto& termFlows = tally.zoneTermFlows[zone];
    double totalIn = 0.0;
    double totalOut = 0.0;
    for (std::int32_t slot = 1; slot < tally.nextTermSlot; ++slot) {
      totalIn += termFlows[slot].in;
      totalOut += termFlows[slot].out;
    }
    tally.forEachExchange(zone, highestZone, [&](std::int32_t, const FlowPair& flow) {
      totalIn += flow.in;
      totalOut += flow.out;
    });
    // Only a zone with both totals at zero is left out; in 3 and out 0 still gives a statement.
    if (totalIn == 0.0 && totalOut == 0.0) continue;

    for (std::size_t term = 0; term < terms.size(); ++term) {
      const FlowPair& flow = termFlows[static_cast<std::int32_t>(term) + 1];
      terms[term].in = flow.in;
      terms[term].out = flow.out;
    }
    // The vector is shared by all zones; without this a zone would also list the partners of the
    // one before.
    exchanges.clear();
    tally.forEachExchange(zone, highestZone, [&](std::int32_t partner, const FlowPair& flow) {
      if (!exchangesWater(flow)) return;
      exchanges.push_back({partner, flow.in, flow.out});
    });
    statement.zone = zone;
    statement.terms = terms;
    statement.exchanges = exchanges;
    statement.totalIn = totalIn;
    statement.totalOut = totalOut;
    statement.inMinusOut = totalIn - totalOut;
    statement.percentDiscrepancy = percentDiscrepancy(totalIn, totalOut);
    pages.statement(statement);
  }
}

void SUBPR(std::int32_t timeStep, std::int32_t stressPeriod, ZoneFlowTally& tally,
           std::int32_t highestZone, LineSink& listing, std::string_view reportTitle,
           BudgetCsv* table) {
  ListingPages listingPages(listing, reportTitle);
  StatementFanOut pages;
  pages.add(listingPages);
  if (table != nullptr) pages.add(*table);
  // The identity takes the stress period first, the reverse of this function's parameters; both
  // are integers, so a swap would compile unnoticed.
  SUBPR(TimeStepIdentity{stressPeriod, timeStep, std::nullopt}, tally, highestZone, pages);
}

}  // namespace varnostelk
