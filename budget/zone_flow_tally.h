#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "budget/exchange_matrix.h"
#include "budget/exchange_partners.h"
#include "budget/flow_table.h"
#include "budgetfile/budget_record.h"
#include "common/limits.h"

namespace varnostelk {

// The budget of the current time step. Slots and zones are numbered from 1 as in the
// listing; index 0 of the slot and of the term-zone dimensions is unused. The tables are
// sized once for the run: slots 1..maxTermSlots, zones 1..highestZone (the highest zone
// present in the zone grid), exchanges among zones 0..highestZone.
struct ZoneFlowTally {
  // Sized for the default capacities: zones up to 25, 50 slots.
  ZoneFlowTally() : ZoneFlowTally(varnostelk::maxZoneNumber, varnostelk::maxTermSlots) {}
  ZoneFlowTally(std::int32_t highestZone, std::int32_t maxTermSlots);

  std::vector<TermLabel> termLabelList;  // slots 0..maxTermSlots
  std::int32_t nextTermSlot = 0;
  // zoneTermFlows[zone 1..highestZone][slot 1..maxTermSlots]
  FlowTable zoneTermFlows;
  // zoneExchangeMatrix[a 0..highestZone][b 0..highestZone]: in = water from b into a, out =
  // from a into b
  ExchangeMatrix zoneExchangeMatrix;
  // Kept across time steps: the slot of the latest constant-head record.
  std::int32_t constantHeadSlot = 0;
  // When known, the only pairs of zones the exchange matrix holds water for (those whose cells
  // share a face); every other entry stays zero. Without them every pair is looked at. With
  // many zones the matrix then holds only their entries (wholeBytes: see ExchangeMatrix).
  void setExchangePartners(std::optional<ExchangePartners> partners,
                           std::size_t wholeBytes = ExchangeMatrix::wholeMatrixBytes) {
    zoneExchangeMatrix.setPartners(std::move(partners), wholeBytes);
  }
  const std::optional<ExchangePartners>& exchangePartners() const {
    return zoneExchangeMatrix.partners();
  }
  // Set when accumulation fills both halves of the exchange matrix, each zone its own side
  // (budget files whose connection flows are stored per cell); otherwise only the pairs a < b
  // are filled and the report mirrors them.
  bool exchangesFromBothSides = false;

  // The highest zone and the slot count the tables are sized for.
  std::int32_t highestZone() const {
    return static_cast<std::int32_t>(zoneExchangeMatrix.rows()) - 1;
  }
  std::int32_t maxTermSlots() const { return static_cast<std::int32_t>(termLabelList.size()) - 1; }

  // Starts a time step: nextTermSlot 1, term flows of zones 1..highestZone and exchanges
  // among zones 0..highestZone zero (highestZone at most the one the tables are sized for), the
  // exchanges of only the partners when they are known. Labels and the constant-head slot stay.
  void clearTimeStep(std::int32_t highestZone);
  // The exchanges among zones 0..highestZone back to zero, only the partners' when known.
  void clearExchanges(std::int32_t highestZone);

  // Fills the mirror half of the exchange matrix among zones 0..highestZone: (b, a) from
  // (a, b) for every pair a < b, the partners' pairs only when they are known.
  void mirrorExchanges(std::int32_t highestZone);

  // Calls visit(partner) for every zone 0..highestZone, ascending, whose exchange with `zone`
  // may be other than zero: all of them unless the partners are known. Sums over them in this
  // order are those over every zone in order, the others adding +0.0.
  template <typename Visit>
  void forEachExchangePartner(std::int32_t zone, std::int32_t highestZone, Visit&& visit) const {
    if (knowsPartnersUpTo(highestZone)) {
      for (const std::uint16_t partner : exchangePartners()->of(zone)) {
        if (partner > highestZone) break;
        visit(static_cast<std::int32_t>(partner));
      }
      return;
    }
    for (std::int32_t partner = 0; partner <= highestZone; ++partner) visit(partner);
  }
  // The same partners, each with its exchange: visit(partner, exchange of zone with partner).
  template <typename Visit>
  void forEachExchange(std::int32_t zone, std::int32_t highestZone, Visit&& visit) const {
    const auto z = static_cast<std::size_t>(zone);
    if (const FlowPair* held = zoneExchangeMatrix.partnersOf(z);
        held != nullptr && knowsPartnersUpTo(highestZone)) {
      for (const std::uint16_t partner : exchangePartners()->of(zone)) {
        if (partner > highestZone) break;
        visit(static_cast<std::int32_t>(partner), *held++);
      }
      return;
    }
    forEachExchangePartner(zone, highestZone, [&](std::int32_t partner) {
      visit(partner, zoneExchangeMatrix.at(z, static_cast<std::size_t>(partner)));
    });
  }

 private:
  bool knowsPartnersUpTo(std::int32_t highestZone) const {
    return exchangePartners() && exchangePartners()->highestZone() >= highestZone;
  }
};

}  // namespace varnostelk
