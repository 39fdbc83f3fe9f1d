#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "budgetfile/budget_record.h"

namespace varnostelk {

// The texts of the faults of a budget record, one wording for every layout. `record` is the
// record as the message names it (recordForMessage, or its quoted label alone).
namespace recordMessage {

// The parts of a record that the end of the file can cut short.
inline constexpr std::string_view compactHeader = "the compact header";
inline constexpr std::string_view valuesPerEntryCount = "the values-per-entry count";
inline constexpr std::string_view listEntryCount = "the list entry count";
inline constexpr std::string_view data = "the data";
inline constexpr std::string_view aListEntry = "a list entry";
std::string valueName(std::uint64_t index, std::uint64_t count);
std::string listEntry(std::uint64_t index, std::uint64_t count);

// The record by its label, time step and stress period.
std::string recordForMessage(const BudgetRecordHeader& header);

std::string endsInside(std::string_view item, std::string_view record, std::uint64_t present,
                       std::uint64_t needed);
// `format` names the layout's format, `forms` the forms it has.
std::string unknownStorageForm(std::string_view record, std::int32_t storageForm,
                               std::string_view format, std::string_view forms);
std::string tooFewValuesPerEntry(std::string_view record, std::int32_t valuesPerEntry);
std::string negativeEntryCount(std::string_view record, std::int32_t entryCount);
// One of the header's sizes (`what`: "columns", "rows", "layers") unlike the grid's, which
// `grid` names.
std::string otherSize(std::string_view record, std::int64_t count, std::string_view what,
                      std::string_view grid, std::int64_t gridCount);
std::string cellOutsideGrid(std::string_view record, std::int64_t cell, std::int64_t cellCount);

}  // namespace recordMessage

}  // namespace varnostelk
