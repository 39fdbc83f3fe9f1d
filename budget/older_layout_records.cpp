#include "budget/older_layout_records.h"

#include "budget/accm.h"
#include "budget/exchange_partners.h"
#include "common/stop_request.h"

namespace varnostelk {

OlderLayoutRecords::OlderLayoutRecords(BudgetReader& reader, const ZoneGrid& zones,
                                       const GridSize& grid, std::int32_t highestZone,
                                       ZoneFlowTally& tally)
    : reader_(reader), accumulation_(zones, grid) {
  tally.setExchangePartners(ExchangePartners::find(zones, grid, highestZone));
}

std::optional<RecordStart> OlderLayoutRecords::next() {
  const auto header = reader_.readRecordHeader();
  if (!header) return std::nullopt;
  stopIfRequested();
  header_ = *header;
  recordStart_ = reader_.offset() - budgetFileFormat::headerBytes;
  reader_.readRecordForm(header_, form_);
  return RecordStart{header_, form_.totalTime};
}

void OlderLayoutRecords::add(ZoneFlowTally& tally) {
  // Read and accumulated at once, its grid values piece by piece.
  reader_.startGridValues(form_.storageForm);
  ACCM(tally, header_.termLabel, form_, reader_, accumulation_);
}

void OlderLayoutRecords::skip() {
  reader_.skipGridValues(form_.storageForm);
  if (isListForm(form_.storageForm) && form_.listEntryCount > 0) {
    reader_.skipListEntries(form_.listEntryCount, form_.valuesPerEntry);
  }
}

void OlderLayoutRecords::refuse(std::string_view what) {
  // Once its grid values are read, as a record cut short is reported before the refusal; and
  // through the reader, which reports bytes lost under the record before its fault.
  reader_.skipGridValues(form_.storageForm);
  reader_.fail(what, recordStart_);
}

}  // namespace varnostelk
