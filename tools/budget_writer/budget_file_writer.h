#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnostelk {

// Writes budget files byte for byte as the program reads them: little-endian 4-byte
// integers and reals, 16-byte labels, no record markers. Used by the tests, the bundled
// example and the benchmarks; the raw appenders build damaged files on purpose.
class BudgetFileWriter {
 public:
  struct Grid {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t layers = 0;
  };
  struct Entry {
    std::int32_t cellNumber = 0;
    std::vector<float> values;  // valuesPerEntry values
  };

  explicit BudgetFileWriter(Grid grid) : grid_(grid) {}

  // The three time values (time-step length, time in the stress period, total time) of the
  // compact headers written from here on; 1, 1, 1 until set.
  void setTimeValues(float stepLength, float periodTime, float totalTime) {
    timeValues_ = {stepLength, periodTime, totalTime};
  }

  // Labels and value names shorter than 16 characters are padded with blanks on the right;
  // longer ones, and value counts that do not fit the grid or the entry, throw
  // std::invalid_argument.
  // Form 0: header with a positive layer count, then every cell's value.
  void writePlainGrid(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                      std::span<const float> values);
  // Form 1: compact header, then every cell's value.
  void writeCompactGrid(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                        std::span<const float> values);
  // Form 2: compact header, entry count, entries of a cell number and one value.
  void writeList(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                 std::span<const Entry> entries);
  // Form 3: compact header, the layer of every row-column position, then its value.
  void writeLayerIndicatorGrid(std::int32_t timeStep, std::int32_t stressPeriod,
                               std::string_view label, std::span<const std::int32_t> layers,
                               std::span<const float> values);
  // Form 4: compact header, the values of layer 1.
  void writeLayerOneGrid(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                         std::span<const float> values);
  // Form 5: compact header, values per entry and their names, entry count, entries. Every
  // entry has valueNames.size() + 1 values: the flow, then one value per name.
  void writeMultiValueList(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                           std::span<const std::string> valueNames, std::span<const Entry> entries);

  // Raw pieces, for records the format does not provide for.
  void appendHeader(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                    std::int32_t columns, std::int32_t rows, std::int32_t layerCount);
  // With the time values of setTimeValues, or with the three given.
  void appendCompactHeader(std::int32_t storageForm);
  void appendCompactHeader(std::int32_t storageForm, float time1, float time2, float time3);
  void appendInt(std::int32_t value);
  void appendReal(float value);
  void appendLabel(std::string_view label);
  void appendBytes(std::string_view bytes);

  const Grid& grid() const { return grid_; }
  const std::string& bytes() const { return bytes_; }
  // Writes the bytes to a file; throws std::runtime_error on failure.
  void save(const std::string& path) const;

 private:
  void appendReals(std::span<const float> values);
  void appendEntries(std::span<const Entry> entries);

  Grid grid_;
  std::array<float, 3> timeValues_{1.0f, 1.0f, 1.0f};
  std::string bytes_;
};

}  // namespace varnostelk
