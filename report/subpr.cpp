#include "report/subpr.h"

#include <string>

#include "listing/write_statement.h"
#include "report/budget_page.h"

namespace varnostelk {

namespace {

// Accumulation fills only the pairs a < b; the report reads every pair from either side.
void mirrorExchanges(ZoneFlowTally& tally, std::int32_t highestZone) {
  auto& exchange = tally.zoneExchangeMatrix;
  for (std::int32_t a = 0; a < highestZone; ++a) {
    for (std::int32_t b = a + 1; b <= highestZone; ++b) {
      exchange[b][a].in = exchange[a][b].out;
      exchange[b][a].out = exchange[a][b].in;
    }
  }
}

bool exchangesWater(const FlowPair& pair) { return pair.in != 0.0 || pair.out != 0.0; }

void writeZonePage(std::int32_t timeStep, std::int32_t stressPeriod, const ZoneFlowTally& tally,
                   std::int32_t highestZone, LineSink& listing, BudgetCsv* table,
                   std::string_view reportTitle, std::int32_t zone, double totalIn,
                   double totalOut) {
  const auto& terms = tally.zoneTermFlows[zone];
  const auto& exchange = tally.zoneExchangeMatrix[zone];
  BudgetPage page(listing, table, PageKind::zone, std::to_string(zone));
  page.writePageStart(reportTitle);
  page.writeZoneHeading(zone, timeStep, stressPeriod);
  writeFree(listing);
  page.writeColumnHeading();
  for (std::int32_t slot = 1; slot < tally.nextTermSlot; ++slot) {
    page.writeTermLine(FlowDirection::in, labelText(tally.termLabelList[slot]), terms[slot].in);
  }
  for (std::int32_t partner = 0; partner <= highestZone; ++partner) {
    if (!exchangesWater(exchange[partner])) continue;
    page.writeZoneExchangeLine(FlowDirection::in, zone, partner, exchange[partner].in);
  }
  page.writeInflowTotal(totalIn);
  for (std::int32_t slot = 1; slot < tally.nextTermSlot; ++slot) {
    page.writeTermLine(FlowDirection::out, labelText(tally.termLabelList[slot]), terms[slot].out);
  }
  for (std::int32_t partner = 0; partner <= highestZone; ++partner) {
    if (!exchangesWater(exchange[partner])) continue;
    page.writeZoneExchangeLine(FlowDirection::out, zone, partner, exchange[partner].out);
  }
  page.writeOutflowTotalAndDiscrepancy(totalIn, totalOut);
}

}  // namespace

void SUBPR(std::int32_t timeStep, std::int32_t stressPeriod, ZoneFlowTally& tally,
           std::int32_t highestZone, LineSink& listing, std::string_view reportTitle,
           BudgetCsv* table) {
  mirrorExchanges(tally, highestZone);
  for (std::int32_t zone = 1; zone <= highestZone; ++zone) {
    double totalIn = 0.0;
    double totalOut = 0.0;
    for (std::int32_t slot = 1; slot < tally.nextTermSlot; ++slot) {
      totalIn += tally.zoneTermFlows[zone][slot].in;
      totalOut += tally.zoneTermFlows[zone][slot].out;
    }
    for (std::int32_t partner = 0; partner <= highestZone; ++partner) {
      totalIn += tally.zoneExchangeMatrix[zone][partner].in;
      totalOut += tally.zoneExchangeMatrix[zone][partner].out;
    }
    if (totalIn == 0.0 && totalOut == 0.0) continue;
    writeZonePage(timeStep, stressPeriod, tally, highestZone, listing, table, reportTitle, zone,
                  totalIn, totalOut);
  }
}

}  // namespace varnostelk
