/*
 * Gives BudgetReader's members their bodies. readRecordHeader returns no header, so a loop that
 * reads until there is none ends at once; setGrid stores the grid, and fail throws RunFailure with
 * the text it is handed.
 */
#include "driver/budgetfile/budget_reader.h"
#include "common/run_failure.h"

namespace varnostelk {
BudgetReader::BudgetReader(ByteSource& s) : source_(s) {}
std::optional<BudgetRecordHeader> BudgetReader::readRecordHeader() { return std::nullopt; }
void BudgetReader::setGrid(const GridSize& g) { grid_ = g; }
void BudgetReader::readRecordForm(const BudgetRecordHeader&, RecordForm&) {}
void BudgetReader::readGridValues(std::int32_t, std::span<float>, std::span<std::int32_t>) {}
ListEntry BudgetReader::readListEntry(std::int32_t) { return {}; }
void BudgetReader::skipListEntries(std::int32_t, std::int32_t) {}
void BudgetReader::rewind() {}
std::uint64_t BudgetReader::offset() const { return consumed_; }
void BudgetReader::fail(std::string_view w, std::uint64_t) const { throw RunFailure(std::string(w)); }
}  // namespace varnostelk
