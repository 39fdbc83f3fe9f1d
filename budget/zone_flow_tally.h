#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "budget/large_table_allocator.h"
#include "common/limits.h"
#include "budgetfile/budget_record.h"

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
  // Kept across time steps: the slot and the cells of the latest constant-head record.
  std::int32_t constantHeadSlot = 0;
  std::vector<std::int32_t, LargeTableAllocator<std::int32_t>> constantHeadFlags =
      std::vector<std::int32_t, LargeTableAllocator<std::int32_t>>(maxCells);  // all 0
  std::int32_t constantHeadCellCount = 0;  // cells flagged in constantHeadFlags
  // Changes whenever accumulation changes the flags, to a number no set of flags of any tally
  // had before, so that what was found from one set of flags is known to be stale.
  std::uint64_t constantHeadFlagsVersion = 0;
  // While constantHeadCellsListed: the flagged cells (index 0 = cell 1), each once, so that a
  // list-form constant-head record can clear and compare the flags without a pass over the
  // grid. A grid-form record that changes the flags leaves the list unknown. Accumulation keeps
  // the version and the list in step with the flags; code that writes the flags itself must
  // set constantHeadCellsListed to false and constantHeadFlagsVersion to a new version.
  std::vector<std::int32_t> constantHeadCells;
  std::vector<std::int32_t> previousConstantHeadCells;  // scratch of the list-form marking
  bool constantHeadCellsListed = true;

  // Starts a time step: nextTermSlot 1, term flows of zones 1..highestZone and exchanges
  // among zones 0..highestZone zero. Labels and constant-head state stay.
  void clearTimeStep(std::int32_t highestZone);
};

// A constantHeadFlagsVersion that no tally has used yet.
std::uint64_t newConstantHeadFlagsVersion();

}  // namespace varnostelk
