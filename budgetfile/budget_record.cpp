/*
 * Copies each header field out of the raw bytes at its format offset, so the input needs no
 * alignment, but it must hold the whole header because no length is checked.
 */
#include "budgetfile/budget_record.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace varnostelk {

namespace {

std::int32_t intAt(const std::byte* bytes, bool bigEndian) {
  std::array<std::byte, budgetFileFormat::integerBytes> raw;
  std::memcpy(raw.data(), bytes, raw.size());
  // The copy below takes host order, so this suits a little-endian host: 00 00 00 02 becomes 02 00
  // 00 00 and reads as 2.
  if (bigEndian) std::reverse(raw.begin(), raw.end());
  std::int32_t value;
  std::memcpy(&value, raw.data(), sizeof value);
  return value;
}

}  // namespace

BudgetRecordHeader decodeRecordHeader(const std::byte* bytes, bool bigEndian) {
  using namespace budgetFileFormat;
  BudgetRecordHeader header;
  header.timeStep = intAt(bytes + timeStepOffset, bigEndian);
  header.stressPeriod = intAt(bytes + stressPeriodOffset, bigEndian);
  // Characters have no byte order, so the label is copied unchanged and gets no terminating zero.
  std::memcpy(header.termLabel.data(), bytes + termLabelOffset, header.termLabel.size());
  header.columnCount = intAt(bytes + columnCountOffset, bigEndian);
  header.rowCount = intAt(bytes + rowCountOffset, bigEndian);
  header.layerCount = intAt(bytes + layerCountOffset, bigEndian);
  return header;
}

CompactHeader decodeCompactHeader(const std::byte* bytes, std::size_t realBytes) {
  using namespace budgetFileFormat;
  CompactHeader header;
  header.storageForm = intAt(bytes + storageFormOffset, false);
  for (std::size_t k = 0; k < timeValueCount; ++k) {
    const std::byte* time = bytes + timeValueOffset(k, realBytes);
    // Any size other than 8 is decoded as a 4-byte float.
    if (realBytes == sizeof(double)) {
      double value;
      std::memcpy(&value, time, sizeof value);
      header.times[k] = StoredTime{value, true};
    } else {
      float value;
      std::memcpy(&value, time, sizeof value);
      // Widening to double is exact; the flag keeps the stored precision known.
      header.times[k] = StoredTime{value, false};
    }
  }
  return header;
}

}  // namespace varnostelk
