#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "budgetfile/budget_record.h"
#include "budgetfile/byte_cursor.h"
#include "budgetfile/byte_source.h"
#include "common/large_table.h"

namespace varnostelk {

// A name of a list record's owner: a model or a package, left-justified.
using RecordName = std::array<char, budgetFileFormat::newer::ownerNameBytes>;

// One record of a budget file of the newer layout, up to its data part.
struct NewerRecord {
  BudgetRecordHeader header;
  std::int32_t storageForm = 0;  // 1 (values) or 6 (list)
  // The last time value of the compact header (the other two are not used).
  StoredTime totalTime{0.0, true};
  // Form 1: the product of the header's three dimensions.
  std::uint64_t valueCount = 0;
  // Form 6: the model and package of the record, then those of the other side.
  std::array<RecordName, budgetFileFormat::newer::ownerNameCount> names{};
  std::int32_t valuesPerEntry = 1;  // the flow and the auxiliary values
  std::int32_t entryCount = 0;
  std::uint64_t offset = 0;      // of the header
  std::uint64_t dataOffset = 0;  // of the first value or entry
};

// An entry of a list record: the cell (ID1), the second number (ID2: an index into the
// package's list, or a cell of the other model) and the flow, positive into the cell.
struct NewerListEntry {
  std::int32_t cell = 0;
  std::int32_t other = 0;
  double flow = 0.0;
};

// Whether the file begins as a budget file of the newer layout: its first records read as
// records of that layout (storage form 1 or 6, 8-byte reals, time step and stress period of at
// least 1) up to one that no budget file of the older layouts holds: a list naming model and
// package (form 6), or the connection flows ("FLOW-JA-FACE" of dimensions NJA, 1, -1). Records
// of other dimensions alone are no sign of it: a damaged file of the older layouts with 8-byte
// reals has them. Looks at a few dozen records at most, with reads at offsets; a file that
// cannot be read so does not.
bool looksLikeNewerLayout(const ByteSource& file);

// A package's own budget file (of a stream, lake, well, unsaturated-zone or mover package): of
// the newer layout, but about the package's features, not the model's cells. Its first record
// is a list whose first owner (the second name) is the package, not the model (the first name),
// and whose dimensions are its entry count, 1 and -1.
struct PackageBudgetFile {
  std::string package;
  std::string model;
  std::uint64_t packageNameOffset = 0;  // of the package's name in the first record
};
std::optional<PackageBudgetFile> packageBudgetFileOf(const ByteSource& file);

// Reads a budget file of the newer layout (unit 12, budgetFileFormat::newer): every record a
// header and a compact header; form 1 a list of values, form 6 a list of entries. Faults throw
// RunFailure naming unit 12, the file and the byte offset, and the record by its label, time
// step and stress period, in the older reader's words (budgetfile/record_messages.h).
class NewerBudgetReader {
 public:
  explicit NewerBudgetReader(ByteSource& source);

  // The next record up to its data part, or nothing at the end of the file. A file that ends
  // inside a record, or a storage form other than 1 and 6, is a fault. The data part of the
  // previous record must have been read or skipped.
  std::optional<NewerRecord> readRecord();

  // Form 1: the next values of the data part, in order, as many as the source holds at once
  // (at most `most`); empty once all are read. The end of the file inside them is a fault.
  std::span<const double> nextValues(std::size_t most = 1 << 16);
  // Form 1: passes over the next `count` values (at most those left).
  void skipValues(std::uint64_t count);
  // Form 6: the next entries, at least one and at most entries.size(), within those the record
  // has left; returns how many. The auxiliary values are read and dropped.
  std::size_t nextEntries(std::span<NewerListEntry> entries);
  // Where entry `index` of those last handed out began.
  std::uint64_t entryOffset(std::size_t index) const {
    return entriesOffset_ + index * entryBytes_;
  }
  // Reads the rest of the current record's data part and drops it.
  void skipData();

  // Values first .. first + values.size() - 1 of the form-1 record whose data begins at
  // dataOffset, read again from the file without moving the position.
  void readValuesAgain(const NewerRecord& record, std::uint64_t first,
                       std::span<double> values) const;

  const NewerRecord& record() const { return record_; }
  std::string recordName() const;
  std::uint64_t offset() const { return cursor_.offset(); }
  const std::string& fileName() const { return cursor_.source().name(); }
  void rewind();
  [[noreturn]] void fail(std::string_view what, std::uint64_t atOffset) const;

 private:
  void readExactly(std::byte* destination, std::size_t count, std::string_view item);
  std::int32_t readInt(std::string_view item);
  [[noreturn]] void failEndOfFile(std::string_view item, std::uint64_t itemOffset,
                                  std::uint64_t needed, std::uint64_t present) const;

  ByteCursor cursor_;
  NewerRecord record_;
  bool inRecord_ = false;
  std::uint64_t valuesLeft_ = 0;
  std::int32_t entriesLeft_ = 0;
  std::uint64_t entryBytes_ = 0;
  std::uint64_t entriesOffset_ = 0;
  LargeTable<double> values_;
  LargeTable<std::byte> entryBytesBuffer_;
};

}  // namespace varnostelk
