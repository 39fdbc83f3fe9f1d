/*
 * Handles budget files of the newer layout in two separate ways. The probes looksLikeNewerLayout
 * and packageBudgetFileOf read at given offsets and answer a mismatch or a failed read with false
 * or nothing, while NewerBudgetReader moves a cursor through the file and throws on a fault. Its
 * readRecord decodes a header and sets the count of values or entries still to come; the next and
 * skip methods count it down, and the following readRecord refuses to start until it is zero. The
 * record being decoded is kept in record_ from its header on, because the fault messages take the
 * record's name from there.
 */
#include "budgetfile/newer_budget_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "budgetfile/record_messages.h"
#include "common/limits.h"
#include "common/message_text.h"
#include "common/run_failure.h"

namespace varnostelk {

// The loads below copy file bytes straight into numbers, and nextValues hands out the source's own
// bytes as doubles, so a big-endian machine would get wrong numbers without any error.
static_assert(std::endian::native == std::endian::little,
              "the budget file holds little-endian numbers and is read without conversion");

namespace {

using budgetFileFormat::headerBytes;
using budgetFileFormat::integerBytes;
using budgetFileFormat::valueNameBytes;
using budgetFileFormat::newer::compactHeaderBytes;
using budgetFileFormat::newer::entryNumberBytes;
using budgetFileFormat::newer::listForm;
using budgetFileFormat::newer::ownerNameBytes;
using budgetFileFormat::newer::valuesForm;
// The probe computes a record's end with realBytes and the reader counts with sizeof(double); the
// assertion keeps the two in agreement.
constexpr std::size_t realBytes = budgetFileFormat::newer::realBytes;
static_assert(realBytes == sizeof(double));
// The most values one call of nextValues returns, whatever the caller asks for: 65536 values, or
// 512 KiB.
constexpr std::size_t valueBufferValues = 1 << 16;
// An entry longer than this does not fit the buffer and takes the one-at-a-time path of
// nextEntries.
constexpr std::size_t entryBufferBytes = 1 << 16;

// Copied with memcpy because the bytes may lie at any address; reading through a cast pointer
// would need alignment to 4.
std::int32_t loadInt(const std::byte* bytes) {
  std::int32_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

double loadReal(const std::byte* bytes) {
  double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Needs the two numbers and the flow to be readable at `entry`. Auxiliary values behind the flow
// are not touched, so the caller has to step by the record's full entry length.
NewerListEntry entryAt(const std::byte* entry) {
  return {loadInt(entry), loadInt(entry + integerBytes), loadReal(entry + entryNumberBytes)};
}

// The counts of a record header of the newer layout at `offset` that matter here.
struct RecordShape {
  BudgetRecordHeader header;
  std::int32_t form = 0;
  // Form 6: the four names, where they begin, and the entry count.
  std::array<RecordName, budgetFileFormat::newer::ownerNameCount> names{};
  // Set for form 6 only.
  unsigned __int128 namesAt = 0;
  std::int32_t entries = 0;
  // The first byte after the record, where the next header is expected. It is 128 bits wide
  // because three damaged dimensions can multiply past 64 bits, and a wrapped end would send the
  // probe back into the file.
  unsigned __int128 end = 0;

  std::string_view label() const { return labelText(header.termLabel); }
};

// Bytes from 0x80 up fail whether char is signed or not: they are then either below 0x20 or above
// 0x7e. An empty text passes.
bool printable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

// Removes blanks at both ends: "  GWF_1 " has its first other character at 2 and its last at 6,
// which gives the 5 characters from 2. A name of blanks alone has no such position and must leave
// early, since substr would throw.
std::string_view trimmedName(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string_view nameText(const RecordName& name) { return {name.data(), name.size()}; }

// What no budget file of the older layouts holds: a list naming model and package (form 6,
// with a label and names of text), or the connection flows ("FLOW-JA-FACE" of one value per
// connection, whose dimensions are (NJA, 1, -1)). A record of the older layouts that is damaged
// may give any other dimensions.
bool onlyOfTheNewerLayout(const RecordShape& record) {
  // A label that is not text rules the record out before its form is considered, as damaged bytes
  // can give any form.
  if (!printable(record.label())) return false;
  if (record.form == listForm) {
    // All four names must be text, but only the first must be more than blanks.
    return std::all_of(record.names.begin(), record.names.end(),
                       [](const RecordName& name) { return printable(nameText(name)); }) &&
           !trimmedName(nameText(record.names[0])).empty();
  }
  return trimmedName(record.label()) == "FLOW-JA-FACE" && record.header.rowCount == 1 &&
         record.header.layerCount == -1;
}

// The record at `offset` read in the newer layout, or nothing when the bytes there are no such
// record (a time step or stress period below 1, a layer count that is not negative, a storage
// form other than 1 and 6, a negative count).
std::optional<RecordShape> newerRecordAt(const ByteSource& file, unsigned __int128 offset) {
  // Checked before the offset is narrowed to 64 bits. The end computed for a damaged record can
  // lie far beyond this, and cut to 64 bits it could point at an unrelated place in the file.
  if (offset > (std::uint64_t{1} << 62)) return std::nullopt;
  const auto at = static_cast<std::uint64_t>(offset);
  RecordShape shape;
  // The header and the storage form.
  std::array<std::byte, headerBytes + integerBytes> raw;
  // Too few bytes for a header also covers the regular end of the file, so a walk that reaches it
  // ends here.
  if (file.readAt(at, raw.data(), raw.size()) < raw.size()) return std::nullopt;
  shape.header = decodeRecordHeader(raw.data());
  const BudgetRecordHeader& header = shape.header;
  // The array holds one integer behind the header, so the form has to be the first number of the
  // compact header.
  shape.form = loadInt(raw.data() + headerBytes + budgetFileFormat::storageFormOffset);
  if (header.timeStep < 1 || header.stressPeriod < 1 || header.columnCount < 0 ||
      header.rowCount < 0 || header.layerCount >= 0) {
    return std::nullopt;
  }
  const unsigned __int128 data = offset + headerBytes + compactHeaderBytes;
  if (shape.form == valuesForm) {
    // The layer count is widened before its sign is changed, because the negative of -2^31 does
    // not fit 32 bits. Dimensions 10, 1 and -1 give 10 values, so the record ends 80 bytes after
    // `data`.
    shape.end =
        data + static_cast<unsigned __int128>(header.columnCount) *
                   static_cast<unsigned __int128>(header.rowCount) *
                   static_cast<unsigned __int128>(-static_cast<std::int64_t>(header.layerCount)) *
                   realBytes;
    return shape;
  }
  if (shape.form != listForm) return std::nullopt;
  shape.namesAt = data;
  auto* names = reinterpret_cast<std::byte*>(shape.names.data());
  if (file.readAt(static_cast<std::uint64_t>(data), names, sizeof shape.names) <
      sizeof shape.names) {
    return std::nullopt;
  }
  std::array<std::byte, integerBytes> count{};
  const unsigned __int128 valuesAt = data + sizeof shape.names;
  if (file.readAt(static_cast<std::uint64_t>(valuesAt), count.data(), count.size()) <
      count.size()) {
    return std::nullopt;
  }
  const std::int32_t valuesPerEntry = loadInt(count.data());
  // Must come before the subtraction below: a count of 0 would turn into -1 and then into a huge
  // unsigned number of names.
  if (valuesPerEntry < 1) return std::nullopt;
  // The flow is counted among the values but has no name, so a count of 3 means two names to pass
  // over before the entry count.
  const unsigned __int128 entriesAt =
      valuesAt + integerBytes + static_cast<unsigned __int128>(valuesPerEntry - 1) * valueNameBytes;
  if (entriesAt > (std::uint64_t{1} << 62)) return std::nullopt;
  if (file.readAt(static_cast<std::uint64_t>(entriesAt), count.data(), count.size()) <
      count.size()) {
    return std::nullopt;
  }
  const std::int32_t entries = loadInt(count.data());
  if (entries < 0) return std::nullopt;
  shape.entries = entries;
  shape.end =
      entriesAt + integerBytes +
      static_cast<unsigned __int128>(entries) * budgetFileFormat::newer::entryBytes(valuesPerEntry);
  return shape;
}

// Records looked at before the file is taken for one of another layout.
constexpr int recordsLookedAt = 64;

}  // namespace

// Goes from record to record by their computed ends, without reading values or entries. A record
// that could belong to either layout settles nothing and the walk goes on. Even a record without
// values has its headers, so the offset grows at every step.
bool looksLikeNewerLayout(const ByteSource& file) {
  try {
    unsigned __int128 offset = 0;
    for (int k = 0; k < recordsLookedAt; ++k) {
      const std::optional<RecordShape> record = newerRecordAt(file, offset);
      if (!record) return false;
      if (onlyOfTheNewerLayout(*record)) return true;
      offset = record->end;
    }
    return false;
  } catch (const RunFailure&) {
    return false;
  }
}

std::optional<PackageBudgetFile> packageBudgetFileOf(const ByteSource& file) {
  try {
    const std::optional<RecordShape> first = newerRecordAt(file, 0);
    if (!first || first->form != listForm || !onlyOfTheNewerLayout(*first)) return std::nullopt;
    const std::string_view model = trimmedName(nameText(first->names[0]));
    const std::string_view owner = trimmedName(nameText(first->names[1]));
    const BudgetRecordHeader& header = first->header;
    // A list of 5 entries must have the dimensions 5, 1 and -1. An owner equal to the model means
    // that the list is about the model itself.
    if (owner.empty() || owner == model || header.columnCount != first->entries ||
        header.rowCount != 1 || header.layerCount != -1) {
      return std::nullopt;
    }
    // The names are copied into strings because the views point into `first`, which ends with this
    // function. The package is the second name, so it begins one name's width after the first.
    return PackageBudgetFile{std::string(owner), std::string(model),
                             static_cast<std::uint64_t>(first->namesAt) + ownerNameBytes};
  } catch (const RunFailure&) {
    return std::nullopt;
  }
}

NewerBudgetReader::NewerBudgetReader(ByteSource& source)
    : cursor_(source, budgetFileUnit),
      values_(valueBufferValues),
      entryBytesBuffer_(entryBufferBytes) {}

std::optional<NewerRecord> NewerBudgetReader::readRecord() {
  // A mistake of the caller, hence a logic_error and not a fault of the file. A record without
  // values or entries may be followed at once by the next call.
  if (inRecord_ && (valuesLeft_ > 0 || entriesLeft_ > 0)) {
    throw std::logic_error("the data part of the previous record was not read");
  }
  // A fault found in bytes that turned out lost is the loss, not the fault.
  cursor_.source().checkHandedOutBytes();
  inRecord_ = false;
  NewerRecord record;
  record.offset = cursor_.offset();
  std::array<std::byte, headerBytes + compactHeaderBytes> raw{};
  const std::size_t got = cursor_.readAvailable(raw.data(), headerBytes);
  // No byte at all is the regular end of the file, while a part of a header is a fault. record_ is
  // left alone here and still describes the last record.
  if (got == 0) return std::nullopt;
  record_ = NewerRecord{};
  record_.offset = record.offset;
  if (got < headerBytes) {
    fail("the budget file ends inside the header of a record: " + std::to_string(got) + " of " +
             std::to_string(headerBytes) + " bytes present",
         record.offset);
  }
  record.header = decodeRecordHeader(raw.data());
  const BudgetRecordHeader& header = record.header;
  // Set before the first check that uses recordName(), which would otherwise name an empty record.
  record_ = record;
  if (header.layerCount >= 0) {
    fail("record " + recordName() + " has a layer count of " + std::to_string(header.layerCount) +
             "; every record of a budget file read with a binary grid file has a negative one",
         record.offset + budgetFileFormat::layerCountOffset);
  }
  readExactly(raw.data() + headerBytes, compactHeaderBytes, recordMessage::compactHeader);
  const CompactHeader compact = decodeCompactHeader(raw.data() + headerBytes, realBytes);
  record.storageForm = compact.storageForm;
  record.totalTime = compact.times.back();
  record_ = record;
  if (record.storageForm == valuesForm) {
    const std::int64_t a = header.columnCount;
    const std::int64_t b = header.rowCount;
    const std::int64_t c = -static_cast<std::int64_t>(header.layerCount);
    if (a < 0 || b < 0) {
      fail("record " + recordName() + " has the dimensions " + std::to_string(a) + ", " +
               std::to_string(b) + " and " + std::to_string(header.layerCount),
           record.offset + budgetFileFormat::columnCountOffset);
    }
    // At most about 2^93: no overflow in 128 bits.
    const unsigned __int128 count = static_cast<unsigned __int128>(a) *
                                    static_cast<unsigned __int128>(b) *
                                    static_cast<unsigned __int128>(c);
    // Capped at 2^60 so that the byte count, eight times as large, stays within 64 bits at 2^63.
    // No real file is that long, so reading such a record ends in the end-of-file fault.
    record.valueCount = count > (std::uint64_t{1} << 60) ? (std::uint64_t{1} << 60)
                                                         : static_cast<std::uint64_t>(count);
    valuesLeft_ = record.valueCount;
  } else if (record.storageForm == listForm) {
    for (RecordName& name : record.names) {
      readExactly(reinterpret_cast<std::byte*>(name.data()), name.size(), "the names");
    }
    record_ = record;
    // Taken before the read, which moves the cursor, so that a fault points at the count and not
    // behind it.
    const std::uint64_t countOffset = cursor_.offset();
    record.valuesPerEntry = readInt(recordMessage::valuesPerEntryCount);
    record_ = record;
    if (record.valuesPerEntry < 1) {
      fail(recordMessage::tooFewValuesPerEntry(recordName(), record.valuesPerEntry), countOffset);
    }
    const std::uint64_t nameCount = static_cast<std::uint64_t>(record.valuesPerEntry - 1);
    const std::uint64_t namesOffset = cursor_.offset();
    const std::uint64_t skipped = cursor_.skipAvailable(nameCount * valueNameBytes);
    if (skipped < nameCount * valueNameBytes) {
      // With names of 16 bytes, 20 bytes passed over of two names mean that one is whole and 4
      // bytes of the second are present; the fault gives the offset of that second name.
      const std::uint64_t shortName = skipped / valueNameBytes;
      failEndOfFile(recordMessage::valueName(shortName + 1, nameCount),
                    namesOffset + shortName * valueNameBytes, valueNameBytes,
                    skipped % valueNameBytes);
    }
    const std::uint64_t entriesCountOffset = cursor_.offset();
    record.entryCount = readInt(recordMessage::listEntryCount);
    record_ = record;
    if (record.entryCount < 0) {
      fail(recordMessage::negativeEntryCount(recordName(), record.entryCount), entriesCountOffset);
    }
    entriesLeft_ = record.entryCount;
    entryBytes_ = budgetFileFormat::newer::entryBytes(record.valuesPerEntry);
  } else {
    fail(recordMessage::unknownStorageForm(recordName(), record.storageForm, "the newer layout",
                                           "forms 1 and 6"),
         record.offset + headerBytes + budgetFileFormat::storageFormOffset);
  }
  // The base from which the end-of-file messages for values measure, and from which
  // readValuesAgain finds a value.
  record.dataOffset = cursor_.offset();
  record_ = record;
  // Set last, so a header that fails leaves the reader outside any record.
  inRecord_ = true;
  return record;
}

std::span<const double> NewerBudgetReader::nextValues(std::size_t most) {
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::uint64_t>({valuesLeft_, most, values_.size()}));
  // Also the answer to `most` of 0, so a caller that takes empty for the end must ask for at least
  // one value.
  if (count == 0) return {};
  const std::uint64_t start = cursor_.offset();
  const std::size_t bytes = count * sizeof(double);
  // Values where the source holds them, when they lie in line there; else copied.
  const std::span<const std::byte> view = cursor_.peekAvailable(bytes);
  // Doubles may be used in place only at an address divisible by their alignment, which the
  // headers before them do not ensure.
  if (view.size() >= sizeof(double) &&
      reinterpret_cast<std::uintptr_t>(view.data()) % alignof(double) == 0) {
    // Only whole values are taken. If 20 bytes lie in line, 2 values are handed out and 16 bytes
    // consumed; the 4 bytes left over belong to a value that a later call can put together by
    // copying.
    const std::size_t whole = view.size() / sizeof(double);
    cursor_.takeAvailable(whole * sizeof(double));
    valuesLeft_ -= whole;
    return {reinterpret_cast<const double*>(view.data()), whole};
  }
  const std::size_t present =
      cursor_.readAvailable(reinterpret_cast<std::byte*>(values_.data()), bytes);
  if (present < bytes) {
    // The message counts over the whole data part, not this call. For 1000 values, a call that
    // starts 4096 bytes in and gets 904 reports 5000 of 8000 bytes.
    const std::uint64_t needed = record_.valueCount * sizeof(double);
    failEndOfFile(recordMessage::data, record_.dataOffset, needed,
                  start - record_.dataOffset + present);
  }
  valuesLeft_ -= count;
  // This span points into the reader's buffer, which a later call may overwrite.
  return {values_.data(), count};
}

void NewerBudgetReader::skipValues(std::uint64_t count) {
  // Limited to the values left, so too large a count cannot run into the next record's header.
  const std::uint64_t skipping = std::min(count, valuesLeft_);
  const std::uint64_t start = cursor_.offset();
  const std::uint64_t bytes = skipping * sizeof(double);
  const std::uint64_t skipped = cursor_.skipAvailable(bytes);
  if (skipped < bytes) {
    failEndOfFile(recordMessage::data, record_.dataOffset, record_.valueCount * sizeof(double),
                  start - record_.dataOffset + skipped);
  }
  valuesLeft_ -= skipping;
}

std::size_t NewerBudgetReader::nextEntries(std::span<NewerListEntry> entries) {
  const std::size_t wanted =
      std::min<std::size_t>(entries.size(), static_cast<std::size_t>(entriesLeft_));
  if (wanted == 0) return 0;
  // Kept for entryOffset, which therefore refers to the latest call that handed out entries.
  entriesOffset_ = cursor_.offset();
  const auto entryFailure = [&](std::uint64_t at, std::uint64_t present) {
    failEndOfFile(recordMessage::aListEntry, at, entryBytes_, present);
  };
  if (entryBytes_ <= entryBufferBytes) {
    // Whole entries only: of 24 bytes each, at most 2730 fit into the 65536 of the buffer, so a
    // caller with more room has to call again.
    const std::size_t count = std::min<std::size_t>(wanted, entryBufferBytes / entryBytes_);
    const std::size_t bytes = count * static_cast<std::size_t>(entryBytes_);
    const std::size_t present = cursor_.readAvailable(entryBytesBuffer_.data(), bytes);
    if (present < bytes) {
      // Names the entry that is cut off. With entries of 24 bytes and 60 present, two are whole,
      // and the fault lies 48 bytes on with 12 bytes present. The whole ones are not handed out.
      const std::size_t whole = present / static_cast<std::size_t>(entryBytes_);
      entryFailure(entriesOffset_ + whole * entryBytes_, present - whole * entryBytes_);
    }
    for (std::size_t k = 0; k < count; ++k) {
      const std::byte* entry = entryBytesBuffer_.data() + k * entryBytes_;
      entries[k] = entryAt(entry);
    }
    entriesLeft_ -= static_cast<std::int32_t>(count);
    return count;
  }
  // An entry of very many auxiliary values: the flow read, the rest passed over.
  std::array<std::byte, entryNumberBytes + realBytes> raw{};
  const std::size_t present = cursor_.readAvailable(raw.data(), raw.size());
  if (present < raw.size()) entryFailure(entriesOffset_, present);
  const std::uint64_t rest = entryBytes_ - raw.size();
  const std::uint64_t skipped = cursor_.skipAvailable(rest);
  if (skipped < rest) entryFailure(entriesOffset_, raw.size() + skipped);
  // Stored after the auxiliary values were passed over, so an entry cut short in them is never
  // given to the caller.
  entries[0] = entryAt(raw.data());
  entriesLeft_ -= 1;
  return 1;
}

// May be called at any point of a record, even when nothing is left. A record has either values or
// entries, so at most one of the two parts does any work.
void NewerBudgetReader::skipData() {
  if (valuesLeft_ > 0) {
    const std::uint64_t start = cursor_.offset();
    const std::uint64_t bytes = valuesLeft_ * sizeof(double);
    const std::uint64_t skipped = cursor_.skipAvailable(bytes);
    if (skipped < bytes) {
      failEndOfFile(recordMessage::data, record_.dataOffset, record_.valueCount * sizeof(double),
                    start - record_.dataOffset + skipped);
    }
    valuesLeft_ = 0;
  }
  if (entriesLeft_ > 0) {
    const std::uint64_t start = cursor_.offset();
    const std::uint64_t bytes = static_cast<std::uint64_t>(entriesLeft_) * entryBytes_;
    const std::uint64_t skipped = cursor_.skipAvailable(bytes);
    if (skipped < bytes) {
      const std::uint64_t whole = skipped / entryBytes_;
      failEndOfFile(recordMessage::aListEntry, start + whole * entryBytes_, entryBytes_,
                    skipped - whole * entryBytes_);
    }
    entriesLeft_ = 0;
  }
}

// Reads through the source and not the cursor, so it can be used in the middle of another record.
// The range is not checked against the record's value count; that is up to the caller.
void NewerBudgetReader::readValuesAgain(const NewerRecord& record, std::uint64_t first,
                                        std::span<double> values) const {
  const std::uint64_t at = record.dataOffset + first * sizeof(double);
  const std::size_t got =
      cursor_.source().readAt(at, reinterpret_cast<std::byte*>(values.data()), values.size_bytes());
  // These bytes were there when the record was first read, so a short read means the file has
  // shrunk. The message names the record passed in, since record_ may already be a later one.
  if (got < values.size_bytes()) {
    cursor_.fail("the budget file became shorter while it was being read: record " +
                     quotedForMessage(labelText(record.header.termLabel)) +
                     " can no longer be read again",
                 at + got);
  }
}

// The counts must be cleared too: after a record read in part, readRecord would otherwise take
// over what was left of it.
void NewerBudgetReader::rewind() {
  cursor_.rewind();
  inRecord_ = false;
  valuesLeft_ = 0;
  entriesLeft_ = 0;
  record_ = NewerRecord{};
}

void NewerBudgetReader::fail(std::string_view what, std::uint64_t atOffset) const {
  cursor_.fail(what, atOffset);
}

void NewerBudgetReader::readExactly(std::byte* destination, std::size_t count,
                                    std::string_view item) {
  // The fault gives the start of the item, which the cursor has left once the read returns.
  const std::uint64_t start = cursor_.offset();
  const std::size_t present = cursor_.readAvailable(destination, count);
  if (present < count) failEndOfFile(item, start, count, present);
}

std::int32_t NewerBudgetReader::readInt(std::string_view item) {
  std::array<std::byte, integerBytes> raw{};
  readExactly(raw.data(), raw.size(), item);
  return loadInt(raw.data());
}

void NewerBudgetReader::failEndOfFile(std::string_view item, std::uint64_t itemOffset,
                                      std::uint64_t needed, std::uint64_t present) const {
  // endsInside takes the bytes present before those needed, the reverse of this method's own
  // parameters.
  fail(recordMessage::endsInside(item, recordName(), present, needed), itemOffset);
}

std::string NewerBudgetReader::recordName() const {
  return recordMessage::recordForMessage(record_.header);
}

}  // namespace varnostelk
