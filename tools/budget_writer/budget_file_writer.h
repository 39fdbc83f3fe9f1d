#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnostelk {

// Writes budget files byte for byte: by default as the program reads them (little-endian
// 4-byte integers and reals, 16-byte labels, no record markers), or in double precision (8-byte
// reals, integers and labels as before), and, for tests of files the program refuses, with
// record-length markers or in big-endian byte order. Used by the tests, the bundled example
// and the benchmarks; the raw appenders build damaged files on purpose.
class BudgetFileWriter {
 public:
  struct Grid {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t layers = 0;
  };
  // How numbers and records are laid out in the file.
  struct Layout {
    int realBytes = 4;  // 4 or 8
    bool bigEndian = false;
    // Every piece the flow model writes in one statement (a header, a compact header, a count,
    // the value names, a list entry, a data array) between two 4-byte markers holding its length.
    bool recordMarkers = false;
  };
  template <typename Real>
  struct BasicEntry {
    std::int32_t cellNumber = 0;
    std::vector<Real> values;  // valuesPerEntry values
  };
  using Entry = BasicEntry<float>;
  using DoubleEntry = BasicEntry<double>;

  // The program's layout.
  explicit BudgetFileWriter(Grid grid);
  // Throws std::invalid_argument for a real size other than 4 or 8.
  BudgetFileWriter(Grid grid, Layout layout);

  // The three time values (time-step length, time in the stress period, total time) of the
  // compact headers written from here on, in the layout's precision; 1, 1, 1 until set.
  void setTimeValues(double stepLength, double periodTime, double totalTime) {
    timeValues_ = {stepLength, periodTime, totalTime};
  }

  // Values are written in the layout's precision: floats widen exactly to 8 bytes, doubles are
  // rounded to 4. Labels and value names shorter than 16 characters are padded with blanks on
  // the right; longer ones, and value counts that do not fit the grid or the entry, throw
  // std::invalid_argument before anything is written.
  // Form 0: header with a positive layer count, then every cell's value.
  void writePlainGrid(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                      std::span<const float> values);
  void writePlainGrid(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                      std::span<const double> values);
  // Form 1: compact header, then every cell's value.
  void writeCompactGrid(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                        std::span<const float> values);
  void writeCompactGrid(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                        std::span<const double> values);
  // Form 2: compact header, entry count, entries of a cell number and one value.
  void writeList(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                 std::span<const Entry> entries);
  // (A template, so that an empty list {} stays a list of Entry.)
  template <std::same_as<DoubleEntry> E>
  void writeList(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                 const std::vector<E>& entries) {
    writeEntries<double>(timeStep, stressPeriod, label, {}, entries, false);
  }
  // Form 3: compact header, the layer of every row-column position, then its value.
  void writeLayerIndicatorGrid(std::int32_t timeStep, std::int32_t stressPeriod,
                               std::string_view label, std::span<const std::int32_t> layers,
                               std::span<const float> values);
  void writeLayerIndicatorGrid(std::int32_t timeStep, std::int32_t stressPeriod,
                               std::string_view label, std::span<const std::int32_t> layers,
                               std::span<const double> values);
  // Form 4: compact header, the values of layer 1.
  void writeLayerOneGrid(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                         std::span<const float> values);
  void writeLayerOneGrid(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                         std::span<const double> values);
  // Form 5: compact header, values per entry and their names, entry count, entries. Every
  // entry has valueNames.size() + 1 values: the flow, then one value per name.
  void writeMultiValueList(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                           std::span<const std::string> valueNames, std::span<const Entry> entries);
  template <std::same_as<DoubleEntry> E>
  void writeMultiValueList(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                           std::span<const std::string> valueNames, const std::vector<E>& entries) {
    writeEntries<double>(timeStep, stressPeriod, label, valueNames, entries, true);
  }

  // Raw pieces, for records the format does not provide for: numbers in the layout's byte
  // order and real size, never between record markers.
  void appendHeader(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                    std::int32_t columns, std::int32_t rows, std::int32_t layerCount);
  // With the time values of setTimeValues, or with the three given.
  void appendCompactHeader(std::int32_t storageForm);
  void appendCompactHeader(std::int32_t storageForm, double time1, double time2, double time3);
  void appendInt(std::int32_t value);
  void appendReal(double value);
  void appendLabel(std::string_view label);
  void appendBytes(std::string_view bytes);

  const Grid& grid() const { return grid_; }
  const Layout& layout() const { return layout_; }
  const std::string& bytes() const { return bytes_; }
  // Writes the bytes to a file; throws std::runtime_error on failure.
  void save(const std::string& path) const;

 private:
  template <typename Real>
  void writeGrid(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                 std::int32_t storageForm, std::span<const Real> values);
  template <typename Real>
  void writeLayerIndicators(std::int32_t timeStep, std::int32_t stressPeriod,
                            std::string_view label, std::span<const std::int32_t> layers,
                            std::span<const Real> values);
  template <typename Real>
  void writeEntries(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                    std::span<const std::string> valueNames,
                    std::span<const BasicEntry<Real>> entries, bool multiValue);
  // The header that opens every record, as one marked piece.
  void writeHeader(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                   std::int32_t layerCount);
  // A piece between record markers (nothing around it in a file without them).
  void beginPiece();
  void endPiece();
  template <typename Real>
  void appendReals(std::span<const Real> values);
  void appendNumberBytes(const void* value, std::size_t size);

  Grid grid_;
  Layout layout_;
  std::array<double, 3> timeValues_{1.0, 1.0, 1.0};
  std::string bytes_;
  std::size_t pieceStart_ = 0;
};

}  // namespace varnostelk
