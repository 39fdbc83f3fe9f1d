#include "budget/newer_layout_records.h"

#include "common/stop_request.h"

namespace varnostelk {

NewerLayoutRecords::NewerLayoutRecords(NewerBudgetReader& reader, const BinaryGrid& grid,
                                       ZoneGrid& zones, std::int32_t highestZone,
                                       ZoneFlowTally& tally)
    : reader_(reader), budget_(grid, zones, highestZone) {
  tally.exchangesFromBothSides = true;
  tally.setExchangePartners(budget_.exchangePartners());
}

std::optional<RecordStart> NewerLayoutRecords::next() {
  auto record = reader_.readRecord();
  if (!record) return std::nullopt;
  stopIfRequested();
  record_ = *record;
  return RecordStart{record_.header, record_.totalTime};
}

void NewerLayoutRecords::refuse(std::string_view what) {
  // Before its data part is read: the slots it would take are known from its header.
  reader_.fail(what, record_.offset);
}

}  // namespace varnostelk
