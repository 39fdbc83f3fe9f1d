// Writes the budget file and zone file of the throughput benchmark into a directory:
//
//   make_throughput_files DIRECTORY COLUMNS ROWS LAYERS TIME_STEPS [runs|cells]
//   make_throughput_files DIRECTORY COLUMNS ROWS LAYERS TIME_STEPS model ZONES [REAL_BYTES]
//
// Every time step holds nine records, as a transient run of a layered aquifer model writes
// them: storage (full grid), constant head (list), the three face flows (full grids), wells
// (list), recharge placed by layer indicators, drains (list of two values per entry) and
// river leakage (a full grid that is zero almost everywhere).
//
// The first form divides the layers into seven zones, leaves a corner of the grid in zone 0
// and names two composite zones; its rows are written as runs of one zone ("100*1 80*2 20*0",
// the default) or with one number a cell, as a grid editor writes them (about 2 MB for a
// million cells). Its constant-head cells are a lake edge and a river reach of the top layer.
//
// The second form is shaped as a modeller's own model: the grid falls into blocks of 400 cells
// (10 columns, 10 rows, 4 layers), each given one of the zones 1..ZONES, one number a cell in
// the zone file; 1% of the cells are constant head (the west edge of every layer and a scatter
// over the top layer); every value has a random sign and a magnitude spread evenly over nine
// decades (1e-4 to 1e5). REAL_BYTES 8 writes the file in double precision (4 by default); the
// same arguments give the same blocks, zones and values whatever ZONES and REAL_BYTES are
// (the values rounded to 4-byte reals in a single-precision file).
//
// The same arguments always give the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/budget_writer/budget_file_writer.h"

namespace varnostelk {
namespace {

struct Shape {
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::int32_t layers = 0;

  std::int32_t cellsPerLayer() const { return columns * rows; }
  std::int32_t cellCount() const { return cellsPerLayer() * layers; }
  // Zero-based layer, row and column; the index of the cell in cell order.
  std::int32_t index(std::int32_t k, std::int32_t i, std::int32_t j) const {
    return (k * rows + i) * columns + j;
  }
};

// An outcrop in one corner belongs to no zone; below it the layers fall into an upper
// aquifer split east-west, an aquitard split into three bands of rows and a lower aquifer
// holding a lens of its own.
std::int32_t zoneOf(const Shape& s, std::int32_t k, std::int32_t i, std::int32_t j) {
  if (j >= s.columns * 9 / 10 && i < s.rows * 12 / 100) return 0;
  if (k < s.layers / 4) return j < s.columns / 2 ? 1 : 2;
  if (k < s.layers * 6 / 10) return i < s.rows / 3 ? 3 : i < s.rows * 2 / 3 ? 4 : 5;
  const bool inLens = j >= s.columns / 4 && j < s.columns * 3 / 4 && i >= s.rows * 4 / 10 &&
                      i < s.rows * 6 / 10 && k >= s.layers * 7 / 10 && k < s.layers * 85 / 100;
  return inLens ? 7 : 6;
}

// A lake along the west edge and a river reach across the middle of the top layer.
bool isConstantHead(const Shape& s, std::int32_t k, std::int32_t i, std::int32_t j) {
  if (k != 0) return false;
  return j == 0 || (i == s.rows / 2 && j >= s.columns / 4 && j < s.columns / 2);
}

enum class ZoneRows { runs, cells };

std::string zoneFileText(const Shape& s, ZoneRows style) {
  std::string text = std::to_string(s.layers) + " " + std::to_string(s.rows) + " " +
                     std::to_string(s.columns) + "\n";
  char control[64];
  // Free-format rows, no echo of the layer in the listing.
  std::snprintf(control, sizeof control, "%-10s%10d%-20s%10d\n", "INTERNAL", 0, "", -1);
  for (std::int32_t k = 0; k < s.layers; ++k) {
    text += control;
    for (std::int32_t i = 0; i < s.rows; ++i) {
      if (style == ZoneRows::cells) {
        for (std::int32_t j = 0; j < s.columns; ++j) {
          if (j > 0) text += ' ';
          text += std::to_string(zoneOf(s, k, i, j));
        }
        text += '\n';
        continue;
      }
      // Each row as runs of one zone number: "100*1 80*2 20*0".
      std::int32_t j = 0;
      while (j < s.columns) {
        const std::int32_t zone = zoneOf(s, k, i, j);
        std::int32_t end = j + 1;
        while (end < s.columns && zoneOf(s, k, i, end) == zone) ++end;
        if (j > 0) text += ' ';
        text += std::to_string(end - j) + "*" + std::to_string(zone);
        j = end;
      }
      text += '\n';
    }
  }
  text += "   1   2\n";
  text += "   3   4   5   7\n";
  return text;
}

class BudgetFileMaker {
 public:
  BudgetFileMaker(const Shape& shape, const std::string& path, std::uint64_t seed)
      : shape_(shape),
        file_(path, std::ios::binary | std::ios::trunc),
        random_(seed),
        values_(static_cast<std::size_t>(shape.cellCount())) {
    if (!file_) throw std::runtime_error("cannot create " + path);
  }

  void writeTimeStep(std::int32_t step) {
    const std::int32_t period = 1;
    fillValues(-12, 6);
    append([&](BudgetFileWriter& w) {
      w.writeCompactGrid(step, period, "         STORAGE", values_);
    });
    writeConstantHead(step, period);
    for (const char* label : {"FLOW RIGHT FACE ", "FLOW FRONT FACE ", "FLOW LOWER FACE "}) {
      fillValues(-20, 10);
      append([&](BudgetFileWriter& w) { w.writeCompactGrid(step, period, label, values_); });
    }
    writeWells(step, period);
    writeRecharge(step, period);
    writeDrains(step, period);
    writeRiver(step, period);
  }

  void close() {
    file_.close();
    if (!file_) throw std::runtime_error("cannot write the budget file");
  }

 private:
  // One record at a time, appended to the file, so that the whole file is never held.
  template <typename Write>
  void append(Write write) {
    BudgetFileWriter writer({shape_.columns, shape_.rows, shape_.layers});
    write(writer);
    file_.write(writer.bytes().data(), static_cast<std::streamsize>(writer.bytes().size()));
  }

  // A flow of random sign whose magnitude spans 2^lowest .. 2^highest.
  float flow(std::int32_t lowest, std::int32_t highest) {
    const double mantissa = std::uniform_real_distribution<double>(-1.0, 1.0)(random_);
    const std::int32_t exponent =
        std::uniform_int_distribution<std::int32_t>(lowest, highest)(random_);
    return static_cast<float>(std::ldexp(mantissa, exponent));
  }
  void fillValues(std::int32_t lowest, std::int32_t highest) {
    for (float& value : values_) value = flow(lowest, highest);
  }
  std::int32_t anyCell() {
    return std::uniform_int_distribution<std::int32_t>(1, shape_.cellCount())(random_);
  }

  void writeConstantHead(std::int32_t step, std::int32_t period) {
    std::vector<BudgetFileWriter::Entry> entries;
    for (std::int32_t i = 0; i < shape_.rows; ++i) {
      for (std::int32_t j = 0; j < shape_.columns; ++j) {
        if (isConstantHead(shape_, 0, i, j)) {
          entries.push_back({shape_.index(0, i, j) + 1, {flow(-8, 8)}});
        }
      }
    }
    append([&](BudgetFileWriter& w) { w.writeList(step, period, "   CONSTANT HEAD", entries); });
  }

  void writeWells(std::int32_t step, std::int32_t period) {
    std::vector<BudgetFileWriter::Entry> entries(
        static_cast<std::size_t>(shape_.cellCount() / 500));
    for (auto& entry : entries) entry = {anyCell(), {-std::abs(flow(0, 12))}};
    append([&](BudgetFileWriter& w) { w.writeList(step, period, "           WELLS", entries); });
  }

  // Recharge reaches the highest active layer: layer 1 mostly, deeper under the dry strip
  // along the west edge.
  void writeRecharge(std::int32_t step, std::int32_t period) {
    const auto positions = static_cast<std::size_t>(shape_.cellsPerLayer());
    std::vector<std::int32_t> layers(positions, 1);
    std::vector<float> rates(positions);
    for (std::size_t p = 0; p < positions; ++p) {
      const std::int32_t j = static_cast<std::int32_t>(p) % shape_.columns;
      if (j > 0 && j < shape_.columns / 10) layers[p] = std::min(shape_.layers, 2 + j % 2);
      rates[p] = std::abs(flow(-12, -4));
    }
    append([&](BudgetFileWriter& w) {
      w.writeLayerIndicatorGrid(step, period, "        RECHARGE", layers, rates);
    });
  }

  void writeDrains(std::int32_t step, std::int32_t period) {
    const std::vector<std::string> names = {"COND"};
    std::vector<BudgetFileWriter::Entry> entries(
        static_cast<std::size_t>(shape_.cellCount() / 200));
    for (auto& entry : entries) entry = {anyCell(), {-std::abs(flow(-6, 6)), std::abs(flow(0, 4))}};
    append([&](BudgetFileWriter& w) {
      w.writeMultiValueList(step, period, "          DRAINS", names, entries);
    });
  }

  // Leakage along the river reach and at a scatter of one cell in two hundred.
  void writeRiver(std::int32_t step, std::int32_t period) {
    std::fill(values_.begin(), values_.end(), 0.0f);
    for (std::int32_t j = 0; j < shape_.columns; ++j) {
      values_[static_cast<std::size_t>(shape_.index(0, shape_.rows / 2, j))] = flow(-6, 6);
    }
    for (std::int32_t n = 0; n < shape_.cellCount() / 200; ++n) {
      values_[static_cast<std::size_t>(anyCell() - 1)] = flow(-6, 6);
    }
    append([&](BudgetFileWriter& w) {
      w.writeCompactGrid(step, period, "   RIVER LEAKAGE", values_);
    });
  }

  Shape shape_;
  std::ofstream file_;
  std::mt19937_64 random_;
  std::vector<float> values_;
};

// The modeller-shaped model: zones in blocks of 400 cells, 1% constant-head cells, values of
// either sign over nine decades, in 4-byte or 8-byte reals.
class ModelFileMaker {
 public:
  static constexpr std::int32_t blockColumns = 10;
  static constexpr std::int32_t blockRows = 10;
  static constexpr std::int32_t blockLayers = 4;

  ModelFileMaker(const Shape& shape, std::int32_t zones, int realBytes)
      : shape_(shape), zones_(zones), realBytes_(realBytes) {}

  // One of 1..zones for each block, the same block to block whatever the count of zones.
  std::int32_t zoneOf(std::int32_t k, std::int32_t i, std::int32_t j) const {
    const std::uint64_t blocksAcross =
        static_cast<std::uint64_t>(shape_.columns / blockColumns + 1);
    const std::uint64_t blocksDown = static_cast<std::uint64_t>(shape_.rows / blockRows + 1);
    const std::uint64_t block = (static_cast<std::uint64_t>(k / blockLayers) * blocksDown +
                                 static_cast<std::uint64_t>(i / blockRows)) *
                                    blocksAcross +
                                static_cast<std::uint64_t>(j / blockColumns);
    return static_cast<std::int32_t>(mixed(block) % static_cast<std::uint64_t>(zones_)) + 1;
  }

  // One number a cell, as a grid editor writes the rows.
  std::string zoneFileText() const {
    std::string text = std::to_string(shape_.layers) + " " + std::to_string(shape_.rows) + " " +
                       std::to_string(shape_.columns) + "\n";
    char control[64];
    std::snprintf(control, sizeof control, "%-10s%10d%-20s%10d\n", "INTERNAL", 0, "", -1);
    for (std::int32_t k = 0; k < shape_.layers; ++k) {
      text += control;
      for (std::int32_t i = 0; i < shape_.rows; ++i) {
        for (std::int32_t j = 0; j < shape_.columns; ++j) {
          if (j > 0) text += ' ';
          text += std::to_string(zoneOf(k, i, j));
        }
        text += '\n';
      }
    }
    text += "   1   2\n";
    text += "   3   4   5   7\n";
    return text;
  }

  void writeBudgetFile(const std::string& path, std::int32_t steps) {
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_) throw std::runtime_error("cannot create " + path);
    random_.seed(20261221u + static_cast<std::uint64_t>(shape_.cellCount()));
    values_.assign(static_cast<std::size_t>(shape_.cellCount()), 0.0);
    findConstantHeadCells();
    for (std::int32_t step = 1; step <= steps; ++step) writeTimeStep(step);
    file_.close();
    if (!file_) throw std::runtime_error("cannot write " + path);
  }

 private:
  static std::uint64_t mixed(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
  }

  // A random sign and a magnitude from 1e-4 to 1e5, its logarithm spread evenly.
  double flow() {
    const double decade = std::uniform_real_distribution<double>(-4.0, 5.0)(random_);
    const double magnitude = std::pow(10.0, decade);
    return (random_() & 1) != 0 ? magnitude : -magnitude;
  }
  void fillValues() {
    for (double& value : values_) value = flow();
  }
  std::int32_t anyCell() {
    return std::uniform_int_distribution<std::int32_t>(1, shape_.cellCount())(random_);
  }

  // The west edge of the upper half of the layers and a scatter over the top layer, together
  // one cell in a hundred.
  void findConstantHeadCells() {
    std::vector<bool> flagged(static_cast<std::size_t>(shape_.cellCount()), false);
    std::int32_t count = 0;
    const auto flag = [&](std::int32_t cell) {
      if (!flagged[static_cast<std::size_t>(cell)]) {
        flagged[static_cast<std::size_t>(cell)] = true;
        ++count;
      }
    };
    for (std::int32_t k = 0; k < (shape_.layers + 1) / 2; ++k) {
      for (std::int32_t i = 0; i < shape_.rows; ++i) flag(shape_.index(k, i, 0));
    }
    const std::int32_t wanted = std::max(1, shape_.cellCount() / 100);
    const std::int32_t room = std::min(wanted, shape_.cellsPerLayer());
    while (count < room) {
      flag(std::uniform_int_distribution<std::int32_t>(0, shape_.cellsPerLayer() - 1)(random_));
    }
    constantHeadCells_.clear();
    for (std::int32_t cell = 0; cell < shape_.cellCount(); ++cell) {
      if (flagged[static_cast<std::size_t>(cell)]) constantHeadCells_.push_back(cell + 1);
    }
  }

  template <typename Write>
  void append(Write write) {
    BudgetFileWriter writer({shape_.columns, shape_.rows, shape_.layers},
                            BudgetFileWriter::Layout{realBytes_, false, false});
    write(writer);
    file_.write(writer.bytes().data(), static_cast<std::streamsize>(writer.bytes().size()));
  }

  void writeTimeStep(std::int32_t step) {
    using DoubleEntry = BudgetFileWriter::DoubleEntry;
    const std::int32_t period = 1;
    const std::span<const double> values(values_);
    fillValues();
    append(
        [&](BudgetFileWriter& w) { w.writeCompactGrid(step, period, "         STORAGE", values); });
    std::vector<DoubleEntry> constantHead;
    for (const std::int32_t cell : constantHeadCells_) constantHead.push_back({cell, {flow()}});
    append(
        [&](BudgetFileWriter& w) { w.writeList(step, period, "   CONSTANT HEAD", constantHead); });
    for (const char* label : {"FLOW RIGHT FACE ", "FLOW FRONT FACE ", "FLOW LOWER FACE "}) {
      fillValues();
      append([&](BudgetFileWriter& w) { w.writeCompactGrid(step, period, label, values); });
    }
    std::vector<DoubleEntry> wells(static_cast<std::size_t>(shape_.cellCount() / 500));
    for (auto& entry : wells) entry = {anyCell(), {-std::abs(flow())}};
    append([&](BudgetFileWriter& w) { w.writeList(step, period, "           WELLS", wells); });
    // Recharge reaches layer 1, and layer 2 or 3 under a dry strip along the west edge.
    const auto positions = static_cast<std::size_t>(shape_.cellsPerLayer());
    std::vector<std::int32_t> layers(positions, 1);
    std::vector<double> rates(positions);
    for (std::size_t p = 0; p < positions; ++p) {
      const std::int32_t j = static_cast<std::int32_t>(p) % shape_.columns;
      if (j > 0 && j < shape_.columns / 10) layers[p] = std::min(shape_.layers, 2 + j % 2);
      rates[p] = std::abs(flow());
    }
    append([&](BudgetFileWriter& w) {
      w.writeLayerIndicatorGrid(step, period, "        RECHARGE", layers,
                                std::span<const double>(rates));
    });
    const std::vector<std::string> names = {"COND"};
    std::vector<DoubleEntry> drains(static_cast<std::size_t>(shape_.cellCount() / 200));
    for (auto& entry : drains) entry = {anyCell(), {-std::abs(flow()), std::abs(flow())}};
    append([&](BudgetFileWriter& w) {
      w.writeMultiValueList(step, period, "          DRAINS", names, drains);
    });
    // River leakage along a reach across the top layer and at one cell in two hundred.
    std::fill(values_.begin(), values_.end(), 0.0);
    for (std::int32_t j = 0; j < shape_.columns; ++j) {
      values_[static_cast<std::size_t>(shape_.index(0, shape_.rows / 2, j))] = flow();
    }
    for (std::int32_t n = 0; n < shape_.cellCount() / 200; ++n) {
      values_[static_cast<std::size_t>(anyCell() - 1)] = flow();
    }
    append(
        [&](BudgetFileWriter& w) { w.writeCompactGrid(step, period, "   RIVER LEAKAGE", values); });
  }

  Shape shape_;
  std::int32_t zones_;
  int realBytes_;
  std::ofstream file_;
  std::mt19937_64 random_;
  std::vector<double> values_;
  std::vector<std::int32_t> constantHeadCells_;
};

std::int32_t positiveArgument(const char* text, const char* what) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 1 || value > 1000000) {
    throw std::invalid_argument(std::string(what) + " must be a number from 1 to 1000000");
  }
  return static_cast<std::int32_t>(value);
}

void writeZoneFile(const std::string& directory, const std::string& text) {
  std::ofstream zones(directory + "/M2.ZON", std::ios::binary | std::ios::trunc);
  zones << text;
  zones.close();
  if (!zones) throw std::runtime_error("cannot write " + directory + "/M2.ZON");
}

int usage() {
  std::cerr << "usage: make_throughput_files DIRECTORY COLUMNS ROWS LAYERS TIME_STEPS "
               "[runs|cells]\n"
               "       make_throughput_files DIRECTORY COLUMNS ROWS LAYERS TIME_STEPS model ZONES "
               "[4|8]\n";
  return 2;
}

int run(int argc, char** argv) {
  if (argc < 6 || argc > 9) return usage();
  const std::string style = argc >= 7 ? argv[6] : "runs";
  const bool model = style == "model";
  if (model ? argc < 8 : (argc > 7 || (style != "runs" && style != "cells"))) return usage();
  const std::string directory = argv[1];
  const Shape shape{positiveArgument(argv[2], "COLUMNS"), positiveArgument(argv[3], "ROWS"),
                    positiveArgument(argv[4], "LAYERS")};
  const std::int32_t steps = positiveArgument(argv[5], "TIME_STEPS");
  // Grids beyond the default 1,000,000 cells are run with --max-cells.
  if (std::int64_t{shape.columns} * shape.rows * shape.layers > INT32_MAX) {
    throw std::invalid_argument("the grid holds more than 2147483647 cells");
  }

  if (model) {
    const std::int32_t zones = positiveArgument(argv[7], "ZONES");
    const std::string realBytes = argc == 9 ? argv[8] : "4";
    if (zones > 999) throw std::invalid_argument("ZONES must be a number from 1 to 999");
    if (realBytes != "4" && realBytes != "8") return usage();
    ModelFileMaker maker(shape, zones, realBytes == "8" ? 8 : 4);
    writeZoneFile(directory, maker.zoneFileText());
    maker.writeBudgetFile(directory + "/M2.BUD", steps);
    return 0;
  }

  writeZoneFile(directory,
                zoneFileText(shape, style == "cells" ? ZoneRows::cells : ZoneRows::runs));
  BudgetFileMaker budget(shape, directory + "/M2.BUD", 20240815u + shape.cellCount());
  for (std::int32_t step = 1; step <= steps; ++step) budget.writeTimeStep(step);
  budget.close();
  return 0;
}

}  // namespace
}  // namespace varnostelk

int main(int argc, char** argv) {
  try {
    return varnostelk::run(argc, argv);
  } catch (const std::exception& failure) {
    std::cerr << "make_throughput_files: " << failure.what() << '\n';
    return 1;
  }
}
