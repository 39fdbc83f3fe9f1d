#include "report/comppr.h"

#include <span>

#include "listing/write_statement.h"
#include "report/budget_page.h"

namespace varnostelk {

namespace {

// The member zones of one composite zone, in list order; a zone listed twice counts twice.
struct Members {
  std::span<const std::int32_t> zones;

  bool contains(std::int32_t zone) const {
    for (const std::int32_t member : zones) {
      if (member == zone) return true;
    }
    return false;
  }
  // Sums in member order, starting from zero.
  FlowPair termSum(const ZoneFlowTally& tally, std::int32_t slot) const {
    FlowPair sum;
    for (const std::int32_t member : zones) {
      sum.in += tally.zoneTermFlows[member][slot].in;
      sum.out += tally.zoneTermFlows[member][slot].out;
    }
    return sum;
  }
  FlowPair exchangeSum(const ZoneFlowTally& tally, std::int32_t partner) const {
    FlowPair sum;
    for (const std::int32_t member : zones) {
      sum.in += tally.zoneExchangeMatrix[member][partner].in;
      sum.out += tally.zoneExchangeMatrix[member][partner].out;
    }
    return sum;
  }
};

void writeCompositePage(std::int32_t timeStep, std::int32_t stressPeriod,
                        const ZoneFlowTally& tally, std::int32_t highestZone, LineSink& listing,
                        BudgetCsv* table, std::string_view reportTitle, std::string_view name,
                        const Members& members, double totalIn, double totalOut) {
  BudgetPage page(listing, table, PageKind::composite, name);
  page.writePageStart(reportTitle);
  page.writeCompositeHeading(name, timeStep, stressPeriod);
  writeFree(listing);
  page.writeMemberLines(name, members.zones);
  writeFree(listing);
  page.writeColumnHeading();
  for (std::int32_t slot = 1; slot < tally.nextTermSlot; ++slot) {
    page.writeTermLine(FlowDirection::in, labelText(tally.termLabelList[slot]),
                       members.termSum(tally, slot).in);
  }
  for (std::int32_t partner = 0; partner <= highestZone; ++partner) {
    if (members.contains(partner)) continue;
    const FlowPair sum = members.exchangeSum(tally, partner);
    if (sum.in == 0.0 && sum.out == 0.0) continue;
    page.writeCompositeExchangeLine(FlowDirection::in, name, partner, sum.in);
  }
  page.writeInflowTotal(totalIn);
  for (std::int32_t slot = 1; slot < tally.nextTermSlot; ++slot) {
    page.writeTermLine(FlowDirection::out, labelText(tally.termLabelList[slot]),
                       members.termSum(tally, slot).out);
  }
  for (std::int32_t partner = 0; partner <= highestZone; ++partner) {
    if (members.contains(partner)) continue;
    const FlowPair sum = members.exchangeSum(tally, partner);
    if (sum.in == 0.0 && sum.out == 0.0) continue;
    page.writeCompositeExchangeLine(FlowDirection::out, name, partner, sum.out);
  }
  page.writeOutflowTotalAndDiscrepancy(totalIn, totalOut);
}

}  // namespace

void COMPPR(std::int32_t timeStep, std::int32_t stressPeriod, const ZoneFlowTally& tally,
            std::int32_t highestZone, LineSink& listing, std::string_view reportTitle,
            const CompositeZoneList& composites, BudgetCsv* table) {
  for (std::int32_t composite = 1; composite <= composites.compositeCount; ++composite) {
    const Members members{
        std::span<const std::int32_t>(composites.members[composite].data() + 1,
                                      static_cast<std::size_t>(composites.memberCount[composite]))};
    double totalIn = 0.0;
    double totalOut = 0.0;
    for (std::int32_t slot = 1; slot < tally.nextTermSlot; ++slot) {
      for (const std::int32_t member : members.zones) {
        totalIn += tally.zoneTermFlows[member][slot].in;
        totalOut += tally.zoneTermFlows[member][slot].out;
      }
    }
    for (std::int32_t partner = 0; partner <= highestZone; ++partner) {
      if (members.contains(partner)) continue;
      for (const std::int32_t member : members.zones) {
        totalIn += tally.zoneExchangeMatrix[member][partner].in;
        totalOut += tally.zoneExchangeMatrix[member][partner].out;
      }
    }
    if (totalIn == 0.0 && totalOut == 0.0) continue;
    const char nameCharacter = compositeZoneName(composite);
    writeCompositePage(timeStep, stressPeriod, tally, highestZone, listing, table, reportTitle,
                       std::string_view(&nameCharacter, 1), members, totalIn, totalOut);
  }
}

}  // namespace varnostelk
