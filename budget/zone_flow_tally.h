#pragma once

#include <array>
#include <cstdint>

#include "budgetfile/budget_record.h"
#include "common/limits.h"

namespace varnostelk {

// Inflow and outflow, both sums of non-negative amounts.
struct FlowPair {
  double in = 0.0;
  double out = 0.0;
  friend bool operator==(const FlowPair&, const FlowPair&) = default;
};

// The budget of the current time step. Slots and zones are numbered from 1 as in the
// listing; index 0 of the slot and of the term-zone dimensions is unused.
struct ZoneFlowTally {
  std::array<TermLabel, maxTermSlots + 1> termLabelList{};
  std::int32_t nextTermSlot = 0;
  // zoneTermFlows[zone 1..25][slot 1..50]
  std::array<std::array<FlowPair, maxTermSlots + 1>, maxZoneNumber + 1> zoneTermFlows{};
  // zoneExchangeMatrix[a 0..25][b 0..25]: in = water from b into a, out = from a into b
  std::array<std::array<FlowPair, maxZoneNumber + 1>, maxZoneNumber + 1> zoneExchangeMatrix{};
  // Kept across time steps: the slot of the latest constant-head record.
  std::int32_t constantHeadSlot = 0;

  // Starts a time step: nextTermSlot 1, term flows of zones 1..highestZone and exchanges
  // among zones 0..highestZone zero. Labels and the constant-head slot stay.
  void clearTimeStep(std::int32_t highestZone);
};

}  // namespace varnostelk
