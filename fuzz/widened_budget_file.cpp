/*
 * Copies a budget file record by record, widening its 4-byte reals to doubles and keeping the
 * other bytes as they are. The reading position and the output advance together, so the parts of a
 * record must be consumed in file order. The first header fixes the cell counts for all records,
 * and any step that does not fit discards the whole result.
 */
#include "fuzz/widened_budget_file.h"

#include <cstdint>
#include <cstring>

namespace varnostelk::fuzz {

namespace {

class Widening {
 public:
  explicit Widening(std::string_view bytes) : bytes_(bytes) {}

  // A record header takes 36 bytes; fewer than that count as the end.
  bool atEnd() const { return bytes_.size() - position_ < 36; }
  std::string_view rest() const { return bytes_.substr(position_); }
  bool copy(std::uint64_t count) {
    if (count > bytes_.size() - position_) return false;
    out_.append(bytes_.substr(position_, count));
    position_ += count;
    return true;
  }
  bool copyInt(std::int32_t& value) {
    if (bytes_.size() - position_ < 4) return false;
    std::memcpy(&value, bytes_.data() + position_, 4);
    return copy(4);
  }
  // Dividing the bytes left avoids overflow from multiplying a huge count: 10 bytes left allow 2
  // reals. Nothing is written when the count does not fit.
  bool widenReals(std::uint64_t count) {
    if (count > (bytes_.size() - position_) / 4) return false;
    for (std::uint64_t n = 0; n < count; ++n) {
      float single;
      std::memcpy(&single, bytes_.data() + position_, 4);
      const double widened = single;
      out_.append(reinterpret_cast<const char*>(&widened), sizeof widened);
      position_ += 4;
    }
    return true;
  }
  // Takes an offset from the start of the file and does no bounds check; callers first make sure
  // that a whole header is there.
  std::int32_t intAt(std::size_t offset) const {
    std::int32_t value;
    std::memcpy(&value, bytes_.data() + offset, 4);
    return value;
  }
  std::size_t position() const { return position_; }
  std::string& out() { return out_; }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
  std::string out_;
};

}  // namespace

std::optional<std::string> widenedToDoublePrecision(std::string_view singlePrecision) {
  Widening w(singlePrecision);
  if (w.atEnd()) return std::nullopt;
  const std::int64_t columns = w.intAt(24);
  const std::int64_t rows = w.intAt(28);
  const std::int64_t layerCount = w.intAt(32);
  // The sign only marks the record's layout, so the size is its magnitude, taken in 64 bits so
  // that negating the lowest 32-bit value cannot overflow.
  const std::int64_t layers = layerCount < 0 ? -layerCount : layerCount;
  // Bounding the layer's cells first keeps the product with the layers within 64 bits.
  if (columns <= 0 || rows <= 0 || layers <= 0 || columns * rows > (std::int64_t{1} << 31) ||
      columns * rows * layers > (std::int64_t{1} << 31)) {
    return std::nullopt;
  }
  const auto cellsPerLayer = static_cast<std::uint64_t>(columns * rows);
  const auto cellCount = static_cast<std::uint64_t>(columns * rows * layers);

  while (!w.atEnd()) {
    // Peeked before the copy below moves the position past the header.
    const std::int32_t recordLayers = w.intAt(w.position() + 32);
    if (!w.copy(36)) return std::nullopt;
    std::int32_t form = 0;
    if (recordLayers < 0) {
      if (!w.copyInt(form) || form < 0 || form > 5 || !w.widenReals(3)) return std::nullopt;
    }
    std::int32_t valuesPerEntry = 1;
    if (form == 5) {
      if (!w.copyInt(valuesPerEntry) || valuesPerEntry < 1) return std::nullopt;
      // There is one 16-byte block for each value after the first: 3 values per entry bring 32
      // bytes.
      if (!w.copy(16 * static_cast<std::uint64_t>(valuesPerEntry - 1))) return std::nullopt;
    }
    std::int32_t entries = 0;
    if ((form == 2 || form == 5) && (!w.copyInt(entries) || entries < 0)) return std::nullopt;
    bool fits = true;
    switch (form) {
      case 0:
      case 1:
        fits = w.widenReals(cellCount);
        break;
      case 3:
        fits = w.copy(4 * cellsPerLayer) && w.widenReals(cellsPerLayer);
        break;
      case 4:
        fits = w.widenReals(cellsPerLayer);
        break;
      // Forms 2 and 5 hold entries of one integer and their reals. With a single real, an entry
      // grows from 8 to 12 bytes.
      default:
        for (std::int32_t n = 0; fits && n < entries; ++n) {
          fits = w.copy(4) && w.widenReals(static_cast<std::uint64_t>(valuesPerEntry));
        }
        break;
    }
    if (!fits) return std::nullopt;
  }
  std::string widened = std::move(w.out());
  widened.append(w.rest());
  return widened;
}

}  // namespace varnostelk::fuzz
