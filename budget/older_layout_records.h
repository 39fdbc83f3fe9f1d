#pragma once

#include "budget/accumulation_state.h"
#include "budget/layout_records.h"
#include "budgetfile/budget_reader.h"
#include "common/zone_grid.h"

namespace varnostelk {

// The records of a budget file of the older layouts, added by ACCM. Made once the zone grid is
// final; tells `tally` the zones that share a face.
class OlderLayoutRecords final : public LayoutRecords {
 public:
  OlderLayoutRecords(BudgetReader& reader, const ZoneGrid& zones, const GridSize& grid,
                     std::int32_t highestZone, ZoneFlowTally& tally);

  std::optional<RecordStart> next() override;
  // Every record may take a slot, and is refused when none is free.
  int slotsWanted() const override { return 1; }
  void add(ZoneFlowTally& tally) override;
  void skip() override;
  [[noreturn]] void refuse(std::string_view what) override;
  void finishTimeStep(ZoneFlowTally&) override {}

 private:
  BudgetReader& reader_;
  AccumulationState accumulation_;
  BudgetRecordHeader header_;
  RecordForm form_;
  std::uint64_t recordStart_ = 0;
};

}  // namespace varnostelk
