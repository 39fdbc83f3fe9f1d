#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "budgetfile/budget_file_format.h"
#include "varnostelk/budget_statement.h"

namespace varnostelk {

// The 16-character name of a budget term, compared byte for byte.
using TermLabel = std::array<char, budgetFileFormat::labelBytes>;

inline std::string_view labelText(const TermLabel& label) {
  return std::string_view(label.data(), label.size());
}

// The 36 bytes that open every record of the budget file.
struct BudgetRecordHeader {
  std::int32_t timeStep = 0;
  std::int32_t stressPeriod = 0;
  TermLabel termLabel{};
  std::int32_t columnCount = 0;
  std::int32_t rowCount = 0;
  std::int32_t layerCount = 0;  // negative: a compact header follows

  bool operator==(const BudgetRecordHeader&) const = default;
};

// The one decoder of a record header: its 36 bytes at `bytes`, in the file's little-endian
// order or, to tell what a foreign file looks like, in big-endian order.
BudgetRecordHeader decodeRecordHeader(const std::byte* bytes, bool bigEndian = false);

// A time value of a compact header, in the precision the file stores it in, so that it can be
// shown as the file holds it: the statements' TotalTime, under the name the readers give it.
using StoredTime = TotalTime;

// The compact header: the storage form, then three time values of the model (the length of
// the time step, the time in the stress period, the total simulation time), in the file's
// precision.
struct CompactHeader {
  std::int32_t storageForm = 0;
  std::array<StoredTime, budgetFileFormat::timeValueCount> times{};
};
// The one decoder of a compact header: its bytes at `bytes`, with reals of `realBytes` (4 or
// 8) bytes.
CompactHeader decodeCompactHeader(const std::byte* bytes, std::size_t realBytes);

// How a record's data part is stored. storageForm is the number the compact header holds (0
// without one), one of StorageForm once the reader has accepted it.
struct RecordForm {
  std::int32_t storageForm = 0;
  std::int32_t valuesPerEntry = 1;
  std::int32_t listEntryCount = 0;
  // The last of the compact header's three time values, the model's total simulation time;
  // none for a record without a compact header.
  std::optional<StoredTime> totalTime;

  bool operator==(const RecordForm&) const = default;
};

// One list entry: its cell number and its first value (further values carry no meaning).
template <typename Value>
struct BasicListEntry {
  std::int32_t cellNumber = 0;
  Value value = 0;

  bool operator==(const BasicListEntry&) const = default;
};
// The entries of the budget file, whose values are 4-byte reals.
using ListEntry = BasicListEntry<float>;

}  // namespace varnostelk
