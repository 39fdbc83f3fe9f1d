#pragma once

#include "budget/connection_budget.h"
#include "budget/layout_records.h"
#include "budgetfile/binary_grid.h"
#include "budgetfile/newer_budget_reader.h"
#include "common/zone_grid.h"

namespace varnostelk {

// The records of a budget file of the newer layout, added by ConnectionBudget over the grid of
// the binary grid file. Made once the zone grid is final (the removed and pass-through cells
// are put in zone 0); tells `tally` that it holds both halves of the exchanges and the zones
// that share a connection.
class NewerLayoutRecords final : public LayoutRecords {
 public:
  NewerLayoutRecords(NewerBudgetReader& reader, const BinaryGrid& grid, ZoneGrid& zones,
                     std::int32_t highestZone, ZoneFlowTally& tally);

  std::optional<RecordStart> next() override;
  int slotsWanted() const override { return slotsTakenBy(classifyNewerRecord(record_)); }
  void add(ZoneFlowTally& tally) override { budget_.add(tally, record_, reader_); }
  void skip() override { reader_.skipData(); }
  [[noreturn]] void refuse(std::string_view what) override;
  void finishTimeStep(ZoneFlowTally& tally) override { budget_.finishTimeStep(tally, reader_); }

 private:
  NewerBudgetReader& reader_;
  ConnectionBudget budget_;
  NewerRecord record_;
};

}  // namespace varnostelk
