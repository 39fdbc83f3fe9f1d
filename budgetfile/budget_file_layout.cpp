#include "budgetfile/budget_file_layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "budgetfile/budget_file_format.h"
#include "budgetfile/budget_record.h"
#include "common/message_text.h"
#include "common/run_failure.h"

namespace varnostelk {

namespace {

using budgetFileFormat::headerBytes;
using budgetFileFormat::integerBytes;
using budgetFileFormat::valueNameBytes;
constexpr std::int32_t markedHeaderLength = headerBytes;
// Records looked at for one that only the older layouts hold.
constexpr int olderRecordsLookedAt = 64;

// Offsets and lengths worked out from a record's counts: counts up to 2^31 of entries with up
// to 2^31 values of 8 bytes do not fit 64 bits.
using Extent = FileExtent;

// Integers at offsets of the file, in one byte order.
class NumberPeek {
 public:
  NumberPeek(const ByteSource& file, bool bigEndian) : file_(file), bigEndian_(bigEndian) {}

  // Up to `count` bytes at `offset`; fewer where the file ends.
  std::size_t bytesAt(Extent offset, std::byte* destination, std::size_t count) const {
    if (offset > std::numeric_limits<std::uint64_t>::max() - count) return 0;
    return file_.readAt(static_cast<std::uint64_t>(offset), destination, count);
  }

  std::optional<std::int32_t> intAt(Extent offset) const {
    std::array<std::byte, integerBytes> raw;
    if (bytesAt(offset, raw.data(), raw.size()) < raw.size()) return std::nullopt;
    return load(raw.data());
  }

  bool bigEndian() const { return bigEndian_; }

  std::int32_t load(const std::byte* bytes) const {
    std::array<std::byte, integerBytes> raw;
    std::memcpy(raw.data(), bytes, raw.size());
    if (bigEndian_) std::reverse(raw.begin(), raw.end());
    std::int32_t value;
    std::memcpy(&value, raw.data(), sizeof value);
    return value;
  }

 private:
  const ByteSource& file_;
  bool bigEndian_;
};

// The counts of a record header that matter here.
struct HeaderCounts {
  std::int32_t timeStep = 0;
  std::int32_t stressPeriod = 0;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::int32_t layerCount = 0;
  bool printableLabel = false;
  TermLabel label{};

  bool hasGrid() const { return columns > 0 && rows > 0 && layerCount != 0; }
  std::int64_t layers() const { return layerCount < 0 ? -std::int64_t{layerCount} : layerCount; }
  bool sameGridAs(const HeaderCounts& other) const {
    return columns == other.columns && rows == other.rows && layers() == other.layers();
  }
};

HeaderCounts countsOf(const NumberPeek& peek, const std::byte* bytes) {
  const BudgetRecordHeader header = decodeRecordHeader(bytes, peek.bigEndian());
  const bool printable = std::all_of(header.termLabel.begin(), header.termLabel.end(),
                                     [](char c) { return c >= 0x20 && c <= 0x7e; });
  return {header.timeStep,   header.stressPeriod, header.columnCount, header.rowCount,
          header.layerCount, printable,           header.termLabel};
}

// A record as a reader with reals of `realBytes` bytes takes it: its header's counts and where
// it ends.
struct RecordExtent {
  HeaderCounts counts;
  std::int32_t storageForm = 0;
  Extent end = 0;
};

enum class RecordFit {
  wellFormed,
  noHeader,  // fewer bytes than a header are left: the file ends here
  faulty,    // a whole header that does not begin a well-formed record
};

// The record that begins at `offset`, read with `realBytes`-byte reals in a file of the grid of
// `first` (the record is the first itself when `first` is null). Well formed: a grid of its own
// (the first) or the same sizes as the first, a storage form of 0..5, counts that are not
// negative, and the file holding its last byte.
RecordFit recordAt(const NumberPeek& peek, Extent offset, std::uint64_t realBytes,
                   const HeaderCounts* first, RecordExtent& record) {
  std::array<std::byte, headerBytes> header;
  if (peek.bytesAt(offset, header.data(), header.size()) < header.size()) {
    return RecordFit::noHeader;
  }
  record.counts = countsOf(peek, header.data());
  const HeaderCounts& counts = record.counts;
  if (first == nullptr ? !counts.hasGrid() : !counts.sameGridAs(*first)) return RecordFit::faulty;
  const HeaderCounts& grid = first == nullptr ? counts : *first;
  Extent position = offset + headerBytes;
  std::int32_t storageForm = 0;
  if (counts.layerCount < 0) {
    const auto form = peek.intAt(position);
    if (!form || !isStorageForm(*form)) return RecordFit::faulty;
    storageForm = *form;
    record.storageForm = storageForm;
    position += budgetFileFormat::compactHeaderBytes(realBytes);
  }
  std::int64_t valuesPerEntry = 1;
  if (storageForm == static_cast<std::int32_t>(StorageForm::multiValueList)) {
    const auto count = peek.intAt(position);
    if (!count || *count < 1) return RecordFit::faulty;
    valuesPerEntry = *count;
    position += integerBytes + static_cast<Extent>(valuesPerEntry - 1) * valueNameBytes;
  }
  std::int64_t entryCount = 0;
  if (isListForm(storageForm)) {
    const auto count = peek.intAt(position);
    if (!count || *count < 0) return RecordFit::faulty;
    entryCount = *count;
    position += integerBytes;
  }
  // The data part takes its size from the grid of the first record, as the reader reads it.
  record.end = position + dataPartBytes(static_cast<StorageForm>(storageForm),
                                        {grid.columns, grid.rows, grid.layers()}, realBytes,
                                        valuesPerEntry, entryCount);
  std::byte last;
  if (peek.bytesAt(record.end - 1, &last, 1) < 1) return RecordFit::faulty;
  return RecordFit::wellFormed;
}

// Whether the file starts as a budget file in this byte order with reals of `realBytes` bytes:
// its first record well formed with a printable label, then the header of a second record of
// the same grid with a printable label, or the end of the file (after fewer bytes than a header
// with 4-byte reals, whose reading ignores them; exactly, with 8-byte reals). What follows the
// second header is not looked at: a file cut there still shows how it was written.
bool startsAs(const ByteSource& file, bool bigEndian, std::uint64_t realBytes,
              bool secondRecordNeeded = false) {
  const NumberPeek peek(file, bigEndian);
  RecordExtent first;
  if (recordAt(peek, 0, realBytes, nullptr, first) != RecordFit::wellFormed ||
      !first.counts.printableLabel) {
    return false;
  }
  std::array<std::byte, headerBytes> header;
  const std::size_t present = peek.bytesAt(first.end, header.data(), header.size());
  if (present < header.size()) {
    return !secondRecordNeeded && (realBytes == 4 || present == 0);
  }
  const HeaderCounts second = countsOf(peek, header.data());
  return second.sameGridAs(first.counts) && second.printableLabel;
}

// Whether nothing but zero bytes follows the first record read with 4-byte reals, to the end
// of the file: the tail a damaged file often ends with. (Data of 8-byte reals may hold zeros
// there too, but seldom to the end.) Looks at no more than 1 MiB.
bool onlyZerosAfterFirstRecord(const ByteSource& file) {
  const NumberPeek peek(file, false);
  RecordExtent first;
  if (recordAt(peek, 0, 4, nullptr, first) != RecordFit::wellFormed) return false;
  std::array<std::byte, 4096> block;
  for (Extent offset = first.end; offset < first.end + (Extent{1} << 20); offset += block.size()) {
    const std::size_t present = peek.bytesAt(offset, block.data(), block.size());
    if (!std::all_of(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(present),
                     [](std::byte b) { return b == std::byte{0}; })) {
      return false;
    }
    if (present < block.size()) return offset + present > first.end;
  }
  return false;
}

int decide(const ByteSource& file) {
  const NumberPeek peek(file, false);
  // Read with 4-byte reals, the file must fail within its first two records (a list-form first
  // record already fails in itself: its entry count is read from the second time value)...
  RecordExtent first;
  RecordExtent second;
  switch (recordAt(peek, 0, 4, nullptr, first)) {
    case RecordFit::noHeader:
      return 4;
    case RecordFit::faulty:
      break;
    case RecordFit::wellFormed:
      if (recordAt(peek, first.end, 4, &first.counts, second) != RecordFit::faulty) return 4;
      break;
  }
  // ... and read with 8-byte reals, its first two records must be well formed.
  if (recordAt(peek, 0, 8, nullptr, first) != RecordFit::wellFormed ||
      !first.counts.printableLabel) {
    return 4;
  }
  if (recordAt(peek, first.end, 8, &first.counts, second) != RecordFit::wellFormed ||
      !second.counts.printableLabel) {
    return 4;
  }
  return 8;
}

// A 36-byte header between two markers holding 36, with a grid in it.
bool fitsRecordMarkers(const ByteSource& file, bool bigEndian) {
  const NumberPeek peek(file, bigEndian);
  std::array<std::byte, headerBytes + 2 * integerBytes> marked;
  if (peek.bytesAt(0, marked.data(), marked.size()) < marked.size()) return false;
  return peek.load(marked.data()) == markedHeaderLength &&
         peek.load(marked.data() + integerBytes + headerBytes) == markedHeaderLength &&
         countsOf(peek, marked.data() + integerBytes).hasGrid();
}

// The bytes a header would take, all of them text: printable characters, tabs and line ends,
// after a UTF-8 byte-order mark if there is one.
bool beginsWithText(const ByteSource& file, std::string& start) {
  std::array<std::byte, 3 + headerBytes> bytes;
  const std::size_t present = file.readAt(0, bytes.data(), bytes.size());
  std::size_t from = 0;
  if (present >= 3 && std::to_integer<unsigned>(bytes[0]) == 0xef &&
      std::to_integer<unsigned>(bytes[1]) == 0xbb && std::to_integer<unsigned>(bytes[2]) == 0xbf) {
    from = 3;
  }
  if (present < from + headerBytes) return false;
  const bool text =
      std::all_of(bytes.begin() + from, bytes.begin() + from + headerBytes, [](std::byte b) {
        const unsigned c = std::to_integer<unsigned>(b);
        return (c >= 0x20 && c <= 0x7e) || c == '\t' || c == '\n' || c == '\r';
      });
  if (text) start.assign(reinterpret_cast<const char*>(bytes.data()), present);
  return text;
}

// The first header line of a binary grid file: "GRID DIS" and the rest of the kind, blank
// padded to its 50 bytes, the last a line feed (a file cut short keeps what it has).
constexpr std::string_view gridHeaderStart = "GRID DIS";
constexpr std::size_t gridHeaderLineBytes = 50;

std::optional<std::string> gridHeaderOf(const ByteSource& file) {
  std::array<char, gridHeaderLineBytes> bytes;
  const std::size_t present =
      file.readAt(0, reinterpret_cast<std::byte*>(bytes.data()), bytes.size());
  std::string_view line(bytes.data(), present);
  if (!line.starts_with(gridHeaderStart)) return std::nullopt;
  line = line.substr(0, line.find('\n'));
  line = line.substr(0, line.find_last_not_of(' ') + 1);
  return std::string(line);
}

BudgetFileLook look(const ByteSource& file, int realBytesRead) {
  if (gridHeaderOf(file)) return BudgetFileLook::binaryGridFile;
  std::string start;
  if (beginsWithText(file, start)) return BudgetFileLook::text;
  if (fitsRecordMarkers(file, false)) return BudgetFileLook::recordMarkers;
  if (fitsRecordMarkers(file, true)) return BudgetFileLook::bigEndianRecordMarkers;
  // The other precision only where the precision read does not start the file as well: a file
  // of 4-byte reals cut inside its second record, or ending in zero bytes, may end where one of
  // 8-byte reals would.
  const std::uint64_t read = realBytesRead == 8 ? 8 : 4;
  const std::uint64_t other = read == 4 ? 8 : 4;
  if (startsAs(file, false, other) && !startsAs(file, false, read) &&
      !(other == 8 && onlyZerosAfterFirstRecord(file))) {
    return other == 8 ? BudgetFileLook::eightByteReals : BudgetFileLook::fourByteReals;
  }
  if (startsAs(file, true, 4)) return BudgetFileLook::bigEndianSinglePrecision;
  if (startsAs(file, true, 8)) return BudgetFileLook::bigEndianDoublePrecision;
  return BudgetFileLook::asRead;
}

}  // namespace

int decideRealBytes(const ByteSource& file) {
  try {
    return decide(file);
  } catch (const RunFailure&) {
    return 4;
  }
}

BudgetFileLook lookOfBudgetFile(const ByteSource& file, int realBytesRead) {
  try {
    return look(file, realBytesRead);
  } catch (const RunFailure&) {
    return BudgetFileLook::asRead;
  }
}

std::string budgetFileLookNote(BudgetFileLook look, const ByteSource& file) {
  std::string written;
  switch (look) {
    case BudgetFileLook::asRead:
      return "";
    case BudgetFileLook::binaryGridFile:
      return "the file is a binary grid file (it begins with " +
             quotedForMessage(binaryGridFileHeader(file).value_or("GRID DIS")) +
             "), not a budget file";
    case BudgetFileLook::text:
      return "the file does not look like a budget file: it begins with text (" +
             quotedForMessage(textAtStart(file).value_or(""), 36) +
             "), where a budget file begins with the binary header of its first record (were "
             "the budget file and the zone file swapped?)";
    case BudgetFileLook::fourByteReals:
      return "read with 4-byte reals, the start of the file is well formed: it looks like a "
             "budget file written with 4-byte reals";
    case BudgetFileLook::eightByteReals:
      return "read with 8-byte reals, the start of the file is well formed: it looks like a "
             "budget file written with 8-byte reals";
    case BudgetFileLook::recordMarkers:
      written = "with record-length markers (4 bytes before and after every record)";
      break;
    case BudgetFileLook::bigEndianRecordMarkers:
      written =
          "with record-length markers (4 bytes before and after every record), in big-endian "
          "byte order";
      break;
    case BudgetFileLook::bigEndianSinglePrecision:
      written = "in big-endian byte order (with 4-byte reals)";
      break;
    case BudgetFileLook::bigEndianDoublePrecision:
      written = "in big-endian byte order (with 8-byte reals)";
      break;
  }
  return "the file looks like a budget file written " + written +
         "; this program reads budget files without record markers, in little-endian byte "
         "order, with 4-byte or 8-byte reals";
}

std::optional<std::string> binaryGridFileHeader(const ByteSource& file) {
  try {
    return gridHeaderOf(file);
  } catch (const RunFailure&) {
    return std::nullopt;
  }
}

std::optional<std::string> textAtStart(const ByteSource& file) {
  try {
    std::string start;
    if (beginsWithText(file, start)) return start;
  } catch (const RunFailure&) {
  }
  return std::nullopt;
}

std::optional<OlderLayoutStart> olderLayoutStart(const ByteSource& file,
                                                 bool (*olderLayoutLabel)(const TermLabel&)) {
  try {
    const NumberPeek peek(file, false);
    RecordExtent first;
    const auto start = [&](int realBytes) {
      return OlderLayoutStart{realBytes, first.counts.columns, first.counts.rows,
                              first.counts.layers()};
    };
    if (startsAs(file, false, 4, true)) {
      recordAt(peek, 0, 4, nullptr, first);
      return start(4);
    }
    if (!startsAs(file, false, 8, true)) return std::nullopt;
    // Records of 8-byte values with a compact header are laid out as in the newer layout: one
    // that only the older layout holds must come among the first few dozen.
    Extent offset = 0;
    for (int k = 0; k < olderRecordsLookedAt; ++k) {
      RecordExtent record;
      if (recordAt(peek, offset, 8, k == 0 ? nullptr : &first.counts, record) !=
          RecordFit::wellFormed) {
        break;
      }
      if (k == 0) first = record;
      if (record.storageForm != static_cast<std::int32_t>(StorageForm::compactGrid) ||
          olderLayoutLabel(record.counts.label)) {
        return start(8);
      }
      offset = record.end;
    }
  } catch (const RunFailure&) {
  }
  return std::nullopt;
}

}  // namespace varnostelk
