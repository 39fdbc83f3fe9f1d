/*
 * Composes the wording of budget record faults as plain strings, testing nothing itself: the
 * caller finds the fault and passes the numbers. The record text is inserted as given, so any
 * quoting must already be done, as recordForMessage does. The strings carry no file name or byte
 * offset.
 */
#include "budgetfile/record_messages.h"

#include "common/message_text.h"

namespace varnostelk::recordMessage {

// The index is printed unchanged, so a count from 1 gives "value name 1 of 3".
std::string valueName(std::uint64_t index, std::uint64_t count) {
  return "value name " + std::to_string(index) + " of " + std::to_string(count);
}

std::string listEntry(std::uint64_t index, std::uint64_t count) {
  return "list entry " + std::to_string(index) + " of " + std::to_string(count);
}

std::string recordForMessage(const BudgetRecordHeader& header) {
  // Quoting escapes unprintable label bytes and shows at most 40 bytes of the label.
  return quotedForMessage(labelText(header.termLabel)) + " (time step " +
         std::to_string(header.timeStep) + ", stress period " +
         std::to_string(header.stressPeriod) + ")";
}

std::string endsInside(std::string_view item, std::string_view record, std::uint64_t present,
                       std::uint64_t needed) {
  // The views become strings first because before C++26 operator+ does not join a std::string and
  // a std::string_view. With item "list entry 3 of 20", present 2 and needed 8, the text ends "2
  // of 8 bytes present".
  return "the budget file ends inside " + std::string(item) + " of record " + std::string(record) +
         ": " + std::to_string(present) + " of " + std::to_string(needed) + " bytes present";
}

std::string unknownStorageForm(std::string_view record, std::int32_t storageForm,
                               std::string_view format, std::string_view forms) {
  return "record " + std::string(record) + " has storage form " + std::to_string(storageForm) +
         ", which " + std::string(format) + " does not provide for (" + std::string(forms) + ")";
}

std::string tooFewValuesPerEntry(std::string_view record, std::int32_t valuesPerEntry) {
  return "record " + std::string(record) + " has " + std::to_string(valuesPerEntry) +
         " values per list entry; an entry needs at least 1";
}

std::string negativeEntryCount(std::string_view record, std::int32_t entryCount) {
  return "record " + std::string(record) + " has a negative list entry count (" +
         std::to_string(entryCount) + ")";
}

std::string otherSize(std::string_view record, std::int64_t count, std::string_view what,
                      std::string_view grid, std::int64_t gridCount) {
  // For example, count 12, what "columns", grid "the grid" and gridCount 10 end as "has 12 columns
  // where the grid has 10".
  return "record " + std::string(record) + " has " + std::to_string(count) + " " +
         std::string(what) + " where " + std::string(grid) + " has " + std::to_string(gridCount);
}

std::string cellOutsideGrid(std::string_view record, std::int64_t cell, std::int64_t cellCount) {
  return "list entry of record " + std::string(record) + " names cell " + std::to_string(cell) +
         ", outside the grid of " + std::to_string(cellCount) + " cells";
}

}  // namespace varnostelk::recordMessage
