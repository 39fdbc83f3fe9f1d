#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "budget/accm.h"
#include "budget/accumulation_state.h"
#include "budget/term_labels.h"
#include "budget/zone_flow_tally.h"
#include "budgetfile/record_in_memory.h"
#include "common/grid_size.h"
#include "common/run_failure.h"

namespace varnostelk {

inline void PrintTo(const FlowPair& pair, std::ostream* out) {
  *out << std::setprecision(17) << "{in " << pair.in << ", out " << pair.out << "}";
}

inline GridSize makeGrid(std::int32_t columns, std::int32_t rows, std::int32_t layers) {
  return {columns, rows, layers, columns * rows, columns * rows * layers};
}

// A label padded with blanks to 16 characters.
inline TermLabel makeLabel(std::string_view text) {
  TermLabel label;
  label.fill(' ');
  for (std::size_t i = 0; i < text.size() && i < label.size(); ++i) label[i] = text[i];
  return label;
}

// A tally at the start of a time step on a small grid, fed grid-form records held in memory.
class AccmTest : public ::testing::Test {
 protected:
  AccmTest() { tally.clearTimeStep(maxZoneNumber); }

  void useGrid(GridSize size, std::vector<std::int32_t> zoneNumbers) {
    grid = size;
    zones = std::move(zoneNumbers);
    ASSERT_EQ(zones.size(), static_cast<std::size_t>(grid.cellCount));
    state = std::make_unique<AccumulationState>(zones, grid);
  }

  void add(std::string_view label, const std::vector<float>& values, std::int32_t storageForm = 1) {
    ASSERT_EQ(values.size(), zones.size());
    RecordForm form;
    form.storageForm = storageForm;
    auto data = RecordInMemory<float>::grid(values);
    ACCM(tally, makeLabel(label), form, data, *state);
  }

  // A constant-head record flagging the cells whose value is not zero.
  void addConstantHead(const std::vector<float>& flags) { add("   CONSTANT HEAD", flags); }

  // The constant-head flag of every cell.
  std::vector<std::int32_t> flags() const {
    const ConstantHeadFlag* f = state->constantHead().flags();
    return {f, f + grid.cellCount};
  }

  const FlowPair& term(std::int32_t zone, std::int32_t slot) const {
    return tally.zoneTermFlows[zone][slot];
  }
  const FlowPair& exchange(std::int32_t lo, std::int32_t hi) const {
    return tally.zoneExchangeMatrix[lo][hi];
  }

  // Every exchange entry zero except those listed as (lo, hi, in, out).
  struct Exchange {
    std::int32_t lo, hi;
    double in, out;
  };
  void expectExchanges(const std::vector<Exchange>& expected) const {
    for (std::int32_t a = 0; a <= maxZoneNumber; ++a) {
      for (std::int32_t b = 0; b <= maxZoneNumber; ++b) {
        FlowPair want;
        for (const Exchange& e : expected) {
          if (e.lo == a && e.hi == b) want = {e.in, e.out};
        }
        EXPECT_EQ(exchange(a, b), want) << "exchange (" << a << ", " << b << ")";
      }
    }
  }
  // Every term flow zero except those listed as (zone, slot, in, out).
  struct Term {
    std::int32_t zone, slot;
    double in, out;
  };
  void expectTerms(const std::vector<Term>& expected) const {
    for (std::int32_t zone = 0; zone <= maxZoneNumber; ++zone) {
      for (std::int32_t slot = 0; slot <= maxTermSlots; ++slot) {
        FlowPair want;
        for (const Term& t : expected) {
          if (t.zone == zone && t.slot == slot) want = {t.in, t.out};
        }
        EXPECT_EQ(term(zone, slot), want) << "zone " << zone << ", slot " << slot;
      }
    }
  }

  GridSize grid;
  std::vector<std::int32_t> zones;
  ZoneFlowTally tally;
  std::unique_ptr<AccumulationState> state;  // made by useGrid
};

}  // namespace varnostelk
