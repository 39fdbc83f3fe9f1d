#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "budget/zone_flow_tally.h"
#include "budgetfile/budget_record.h"

namespace varnostelk {

// A record as the run's record loop sees it, in either layout.
struct RecordStart {
  BudgetRecordHeader header;
  // The compact header's total simulation time; none for a record without one.
  std::optional<StoredTime> totalTime;
};

// The records of a budget file of one layout, read and added into the tally one at a time:
// the one record loop of the run (driver/varnos.cpp) takes either layout through this.
class LayoutRecords {
 public:
  virtual ~LayoutRecords() = default;

  // The next record up to its data part, or nothing at the end of the file. A stop request is
  // seen here, once the record's header is read.
  virtual std::optional<RecordStart> next() = 0;
  // The term slots the record may take: it is refused when fewer are free.
  virtual int slotsWanted() const = 0;
  // Adds the record into the tally of its time step, reading its data part.
  virtual void add(ZoneFlowTally& tally) = 0;
  // Reads the record's data part and drops it.
  virtual void skip() = 0;
  // Refuses the record with `what`, named at the record's start.
  [[noreturn]] virtual void refuse(std::string_view what) = 0;
  // Completes the tally of a time step once its last record is added, before it is reported.
  virtual void finishTimeStep(ZoneFlowTally& tally) = 0;
};

}  // namespace varnostelk
