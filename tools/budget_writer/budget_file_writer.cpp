#include "tools/budget_writer/budget_file_writer.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace varnostelk {

static_assert(std::endian::native == std::endian::little,
              "the budget file holds little-endian numbers, written without conversion");

namespace {

constexpr std::size_t labelBytes = 16;

std::int64_t cellsPerLayerOf(const BudgetFileWriter::Grid& grid) {
  return std::int64_t{grid.columns} * grid.rows;
}

std::int64_t cellCountOf(const BudgetFileWriter::Grid& grid) {
  return cellsPerLayerOf(grid) * grid.layers;
}

void requireCount(std::size_t actual, std::int64_t expected, const char* what) {
  if (static_cast<std::int64_t>(actual) != expected) {
    throw std::invalid_argument(std::string(what) + ": " + std::to_string(actual) +
                                " given, the grid needs " + std::to_string(expected));
  }
}

void requireEntryValues(std::span<const BudgetFileWriter::Entry> entries,
                        std::size_t valuesPerEntry) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].values.size() != valuesPerEntry) {
      throw std::invalid_argument("list entry " + std::to_string(i + 1) + " has " +
                                  std::to_string(entries[i].values.size()) + " values, the " +
                                  "record has " + std::to_string(valuesPerEntry) + " per entry");
    }
  }
}

std::int32_t entryCountOf(std::span<const BudgetFileWriter::Entry> entries) {
  if (entries.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::invalid_argument("a list record holds at most 2147483647 entries");
  }
  return static_cast<std::int32_t>(entries.size());
}

}  // namespace

void BudgetFileWriter::writePlainGrid(std::int32_t timeStep, std::int32_t stressPeriod,
                                      std::string_view label, std::span<const float> values) {
  requireCount(values.size(), cellCountOf(grid_), "values of a full grid");
  appendHeader(timeStep, stressPeriod, label, grid_.columns, grid_.rows, grid_.layers);
  appendReals(values);
}

void BudgetFileWriter::writeCompactGrid(std::int32_t timeStep, std::int32_t stressPeriod,
                                        std::string_view label, std::span<const float> values) {
  requireCount(values.size(), cellCountOf(grid_), "values of a full grid");
  appendHeader(timeStep, stressPeriod, label, grid_.columns, grid_.rows, -grid_.layers);
  appendCompactHeader(1);
  appendReals(values);
}

void BudgetFileWriter::writeList(std::int32_t timeStep, std::int32_t stressPeriod,
                                 std::string_view label, std::span<const Entry> entries) {
  requireEntryValues(entries, 1);
  const std::int32_t count = entryCountOf(entries);
  appendHeader(timeStep, stressPeriod, label, grid_.columns, grid_.rows, -grid_.layers);
  appendCompactHeader(2);
  appendInt(count);
  appendEntries(entries);
}

void BudgetFileWriter::writeLayerIndicatorGrid(std::int32_t timeStep, std::int32_t stressPeriod,
                                               std::string_view label,
                                               std::span<const std::int32_t> layers,
                                               std::span<const float> values) {
  // The indicators are written as given, so that tests can write ones outside the grid.
  requireCount(layers.size(), cellsPerLayerOf(grid_), "layer indicators");
  requireCount(values.size(), cellsPerLayerOf(grid_), "values of a layer");
  appendHeader(timeStep, stressPeriod, label, grid_.columns, grid_.rows, -grid_.layers);
  appendCompactHeader(3);
  for (const std::int32_t layer : layers) appendInt(layer);
  appendReals(values);
}

void BudgetFileWriter::writeLayerOneGrid(std::int32_t timeStep, std::int32_t stressPeriod,
                                         std::string_view label, std::span<const float> values) {
  requireCount(values.size(), cellsPerLayerOf(grid_), "values of a layer");
  appendHeader(timeStep, stressPeriod, label, grid_.columns, grid_.rows, -grid_.layers);
  appendCompactHeader(4);
  appendReals(values);
}

void BudgetFileWriter::writeMultiValueList(std::int32_t timeStep, std::int32_t stressPeriod,
                                           std::string_view label,
                                           std::span<const std::string> valueNames,
                                           std::span<const Entry> entries) {
  // The first value of an entry is the flow; each further one has a name.
  const std::size_t valuesPerEntry = valueNames.size() + 1;
  if (valuesPerEntry > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::invalid_argument("too many value names");
  }
  for (const std::string& name : valueNames) {
    if (name.size() > labelBytes) {
      throw std::invalid_argument("value name \"" + name + "\" is longer than 16 characters");
    }
  }
  requireEntryValues(entries, valuesPerEntry);
  const std::int32_t count = entryCountOf(entries);
  appendHeader(timeStep, stressPeriod, label, grid_.columns, grid_.rows, -grid_.layers);
  appendCompactHeader(5);
  appendInt(static_cast<std::int32_t>(valuesPerEntry));
  for (const std::string& name : valueNames) appendLabel(name);
  appendInt(count);
  appendEntries(entries);
}

void BudgetFileWriter::appendHeader(std::int32_t timeStep, std::int32_t stressPeriod,
                                    std::string_view label, std::int32_t columns, std::int32_t rows,
                                    std::int32_t layerCount) {
  if (label.size() > labelBytes) {
    throw std::invalid_argument("label \"" + std::string(label) +
                                "\" is longer than 16 characters");
  }
  appendInt(timeStep);
  appendInt(stressPeriod);
  appendLabel(label);
  appendInt(columns);
  appendInt(rows);
  appendInt(layerCount);
}

void BudgetFileWriter::appendCompactHeader(std::int32_t storageForm) {
  appendCompactHeader(storageForm, timeValues_[0], timeValues_[1], timeValues_[2]);
}

void BudgetFileWriter::appendCompactHeader(std::int32_t storageForm, float time1, float time2,
                                           float time3) {
  appendInt(storageForm);
  appendReal(time1);
  appendReal(time2);
  appendReal(time3);
}

void BudgetFileWriter::appendInt(std::int32_t value) {
  char raw[sizeof value];
  std::memcpy(raw, &value, sizeof value);
  bytes_.append(raw, sizeof raw);
}

void BudgetFileWriter::appendReal(float value) {
  char raw[sizeof value];
  std::memcpy(raw, &value, sizeof value);
  bytes_.append(raw, sizeof raw);
}

void BudgetFileWriter::appendLabel(std::string_view label) {
  if (label.size() > labelBytes) {
    throw std::invalid_argument("label \"" + std::string(label) +
                                "\" is longer than 16 characters");
  }
  bytes_.append(label);
  bytes_.append(labelBytes - label.size(), ' ');
}

void BudgetFileWriter::appendBytes(std::string_view bytes) { bytes_.append(bytes); }

void BudgetFileWriter::save(const std::string& path) const {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot create the budget file " + path);
  file.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  file.close();
  if (!file) throw std::runtime_error("cannot write the budget file " + path);
}

void BudgetFileWriter::appendReals(std::span<const float> values) {
  const std::size_t start = bytes_.size();
  bytes_.resize(start + values.size_bytes());
  if (!values.empty()) std::memcpy(bytes_.data() + start, values.data(), values.size_bytes());
}

void BudgetFileWriter::appendEntries(std::span<const Entry> entries) {
  for (const Entry& entry : entries) {
    appendInt(entry.cellNumber);
    appendReals(entry.values);
  }
}

}  // namespace varnostelk
