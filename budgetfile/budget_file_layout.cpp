#include "budgetfile/budget_file_layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "common/run_failure.h"

namespace varnostelk {

namespace {

constexpr std::uint64_t headerBytes = 36;
constexpr std::uint64_t integerBytes = 4;
constexpr std::uint64_t valueNameBytes = 16;
constexpr std::int32_t markedHeaderLength = 36;

// Offsets and lengths worked out from a record's counts: counts up to 2^31 of entries with up
// to 2^31 values of 8 bytes do not fit 64 bits.
using Extent = unsigned __int128;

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

  bool hasGrid() const { return columns > 0 && rows > 0 && layerCount != 0; }
  std::int64_t layers() const { return layerCount < 0 ? -std::int64_t{layerCount} : layerCount; }
  bool sameGridAs(const HeaderCounts& other) const {
    return columns == other.columns && rows == other.rows && layers() == other.layers();
  }
};

HeaderCounts countsOf(const NumberPeek& peek, const std::byte* header) {
  return {peek.load(header), peek.load(header + 4), peek.load(header + 24), peek.load(header + 28),
          peek.load(header + 32)};
}

// Where the first record ends when its reals have `realBytes` bytes, or nothing when its counts
// give no record (no grid, a storage form outside 0..5, a negative count) or it runs past the
// end of the file before its data part.
std::optional<Extent> firstRecordEnd(const NumberPeek& peek, const HeaderCounts& first,
                                     std::uint64_t realBytes) {
  if (!first.hasGrid()) return std::nullopt;
  const Extent cellsPerLayer = static_cast<Extent>(first.columns) * static_cast<Extent>(first.rows);
  const Extent cellCount = cellsPerLayer * static_cast<Extent>(first.layers());
  Extent position = headerBytes;
  std::int32_t storageForm = 0;
  if (first.layerCount < 0) {
    const auto form = peek.intAt(position);
    if (!form || *form < 0 || *form > 5) return std::nullopt;
    storageForm = *form;
    position += integerBytes + 3 * realBytes;
  }
  Extent valuesPerEntry = 1;
  if (storageForm == 5) {
    const auto count = peek.intAt(position);
    if (!count || *count < 1) return std::nullopt;
    valuesPerEntry = static_cast<Extent>(*count);
    position += integerBytes + (valuesPerEntry - 1) * valueNameBytes;
  }
  Extent entryCount = 0;
  if (storageForm == 2 || storageForm == 5) {
    const auto count = peek.intAt(position);
    if (!count || *count < 0) return std::nullopt;
    entryCount = static_cast<Extent>(*count);
    position += integerBytes;
  }
  switch (storageForm) {
    case 0:
    case 1:
      return position + cellCount * realBytes;
    case 3:
      return position + cellsPerLayer * (integerBytes + realBytes);
    case 4:
      return position + cellsPerLayer * realBytes;
    default:  // 2 and 5
      return position + entryCount * (integerBytes + valuesPerEntry * realBytes);
  }
}

// Whether the file reads in this byte order with reals of `realBytes` bytes (see the header).
bool fitsLayout(const ByteSource& file, bool bigEndian, std::uint64_t realBytes) {
  const NumberPeek peek(file, bigEndian);
  std::array<std::byte, headerBytes> header;
  if (peek.bytesAt(0, header.data(), header.size()) < header.size()) return false;
  const HeaderCounts first = countsOf(peek, header.data());
  const std::optional<Extent> end = firstRecordEnd(peek, first, realBytes);
  if (!end) return false;

  // The byte before the end of the record, then what follows it: one byte means the file ends
  // exactly there, a whole header that another record follows.
  std::array<std::byte, 1 + headerBytes> around;
  const std::size_t present = peek.bytesAt(*end - 1, around.data(), around.size());
  if (present == 0) return false;
  const bool single = realBytes == 4;
  if (present < around.size()) return single || present == 1;
  const HeaderCounts next = countsOf(peek, around.data() + 1);
  if (!next.sameGridAs(first)) return false;
  return single || (next.timeStep >= 1 && next.stressPeriod >= 1);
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

BudgetFileLayout detect(const ByteSource& file) {
  if (fitsLayout(file, false, 4)) return BudgetFileLayout::singlePrecision;
  if (fitsLayout(file, false, 8)) return BudgetFileLayout::doublePrecision;
  if (fitsRecordMarkers(file, false)) return BudgetFileLayout::recordMarkers;
  if (fitsRecordMarkers(file, true)) return BudgetFileLayout::bigEndianRecordMarkers;
  if (fitsLayout(file, true, 4)) return BudgetFileLayout::bigEndianSinglePrecision;
  if (fitsLayout(file, true, 8)) return BudgetFileLayout::bigEndianDoublePrecision;
  return BudgetFileLayout::singlePrecision;
}

}  // namespace

BudgetFileLayout detectBudgetFileLayout(const ByteSource& file) {
  try {
    return detect(file);
  } catch (const RunFailure&) {
    return BudgetFileLayout::singlePrecision;
  }
}

int realBytesOf(BudgetFileLayout layout) {
  return layout == BudgetFileLayout::doublePrecision ||
                 layout == BudgetFileLayout::bigEndianDoublePrecision
             ? 8
             : 4;
}

bool isReadableLayout(BudgetFileLayout layout) {
  return layout == BudgetFileLayout::singlePrecision || layout == BudgetFileLayout::doublePrecision;
}

std::string foreignLayoutMessage(BudgetFileLayout layout) {
  std::string looks;
  switch (layout) {
    case BudgetFileLayout::recordMarkers:
      looks = "with record-length markers (4 bytes before and after every record)";
      break;
    case BudgetFileLayout::bigEndianRecordMarkers:
      looks =
          "with record-length markers (4 bytes before and after every record), in big-endian "
          "byte order";
      break;
    case BudgetFileLayout::bigEndianSinglePrecision:
      looks = "in big-endian byte order (with 4-byte reals)";
      break;
    case BudgetFileLayout::bigEndianDoublePrecision:
      looks = "in big-endian byte order (with 8-byte reals)";
      break;
    case BudgetFileLayout::singlePrecision:
    case BudgetFileLayout::doublePrecision:
      return "";
  }
  return "the file looks like a budget file written " + looks +
         "; this program reads budget files without record markers, in little-endian byte "
         "order, with 4-byte or 8-byte reals";
}

bool fitsSinglePrecisionLayout(const ByteSource& file) {
  try {
    return fitsLayout(file, false, 4);
  } catch (const RunFailure&) {
    return true;
  }
}

}  // namespace varnostelk
