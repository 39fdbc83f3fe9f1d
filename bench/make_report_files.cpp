// Writes the budget file, zone file and zone names of the report benchmark into a directory:
//
//   make_report_files DIRECTORY ZONES_PER_SIDE TIME_STEPS
//
// One layer of ZONES_PER_SIDE x ZONES_PER_SIDE square zones of 4 x 5 cells (100 zones for 10),
// each time step holding storage, constant head along the west edge, the two face flows,
// wells, recharge and drains, with flows that change smoothly over a seasonal cycle, and the
// total time in the compact headers (a step of 10 days). Every row of zones is also a composite
// zone (up to 25). The same arguments always give the same bytes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/budget_writer/budget_file_writer.h"

namespace varnostelk {
namespace {

constexpr std::int32_t zoneRows = 4;     // cells of a zone down a column
constexpr std::int32_t zoneColumns = 5;  // cells of a zone along a row

struct Model {
  std::int32_t side = 10;  // zones along each edge
  std::int32_t rows() const { return side * zoneRows; }
  std::int32_t columns() const { return side * zoneColumns; }
  std::int32_t cells() const { return rows() * columns(); }
  std::int32_t zoneOf(std::int32_t i, std::int32_t j) const {
    return (i / zoneRows) * side + j / zoneColumns + 1;
  }
};

std::string zoneFileText(const Model& m) {
  std::string text = "1 " + std::to_string(m.rows()) + " " + std::to_string(m.columns()) + "\n";
  // Free-format rows, no echo of the layer in the listing.
  char control[64];
  std::snprintf(control, sizeof control, "%-10s%10d%-20s%10d\n", "INTERNAL", 0, "", -1);
  text += control;
  for (std::int32_t i = 0; i < m.rows(); ++i) {
    for (std::int32_t j = 0; j < m.columns(); ++j) {
      text += std::to_string(m.zoneOf(i, j));
      text += j + 1 < m.columns() ? ' ' : '\n';
    }
  }
  // One composite zone per row of zones, ten members at most.
  for (std::int32_t row = 0; row < m.side && row < 25; ++row) {
    for (std::int32_t column = 0; column < m.side && column < 10; ++column) {
      const std::string zone = std::to_string(row * m.side + column + 1);
      text += std::string(4 - zone.size(), ' ') + zone;
    }
    text += '\n';
  }
  return text;
}

std::string zoneNamesText(const Model& m) {
  std::string text = "# the zones of the report benchmark\n";
  for (std::int32_t zone = 1; zone <= m.side * m.side; ++zone) {
    const std::int32_t row = (zone - 1) / m.side;
    const std::int32_t column = (zone - 1) % m.side;
    text += std::to_string(zone) + " block " + static_cast<char>('A' + row % 26) +
            std::to_string(column + 1) + "\n";
  }
  return text;
}

void writeBudgetFile(const Model& m, std::int32_t steps, const std::string& path) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot create " + path);
  const auto cells = static_cast<std::size_t>(m.cells());
  std::vector<float> values(cells);
  const auto index = [&](std::int32_t i, std::int32_t j) {
    return static_cast<std::size_t>(i * m.columns() + j);
  };
  for (std::int32_t step = 1; step <= steps; ++step) {
    BudgetFileWriter w({m.columns(), m.rows(), 1});
    const double time = 10.0 * step;
    w.setTimeValues(10.0, time, time);
    const double season = std::sin(2 * M_PI * time / 365.25);
    const auto fill = [&](auto value) {
      for (std::int32_t i = 0; i < m.rows(); ++i) {
        for (std::int32_t j = 0; j < m.columns(); ++j) {
          values[index(i, j)] = static_cast<float>(value(i, j));
        }
      }
    };
    fill([&](std::int32_t i, std::int32_t j) {
      return 0.4 * season * std::cos(0.3 * i + 0.2 * j) + 0.05 * std::sin(0.01 * step + j);
    });
    w.writeCompactGrid(step, 1, "         STORAGE", values);
    std::vector<BudgetFileWriter::Entry> constantHead;
    for (std::int32_t i = 0; i < m.rows(); ++i) {
      constantHead.push_back({i * m.columns() + 1, {static_cast<float>(2.0 + season + 0.1 * i)}});
    }
    w.writeList(step, 1, "   CONSTANT HEAD", constantHead);
    fill([&](std::int32_t i, std::int32_t j) {
      return j + 1 == m.columns() ? 0.0 : -1.5 - 0.8 * season + 0.3 * std::sin(0.5 * i + 0.1 * j);
    });
    w.writeCompactGrid(step, 1, "FLOW RIGHT FACE ", values);
    fill([&](std::int32_t i, std::int32_t j) {
      return i + 1 == m.rows() ? 0.0 : 0.6 * std::cos(0.4 * j + 0.02 * step) * (1 + 0.3 * season);
    });
    w.writeCompactGrid(step, 1, "FLOW FRONT FACE ", values);
    std::vector<BudgetFileWriter::Entry> wells;
    for (std::int32_t zone = 0; zone < m.side * m.side; zone += 3) {
      const std::int32_t i = (zone / m.side) * zoneRows + 2;
      const std::int32_t j = (zone % m.side) * zoneColumns + 2;
      wells.push_back({i * m.columns() + j + 1, {static_cast<float>(-(3.0 + 2.0 * (season > 0)))}});
    }
    w.writeList(step, 1, "           WELLS", wells);
    fill([&](std::int32_t, std::int32_t) { return 0.2 * (1 - season); });
    w.writeCompactGrid(step, 1, "        RECHARGE", values);
    std::vector<BudgetFileWriter::Entry> drains;
    for (std::int32_t i = 0; i < m.rows(); i += 2) {
      drains.push_back(
          {i * m.columns() + m.columns() - 2, {static_cast<float>(-0.5 - 0.4 * season), 80.0F}});
    }
    const std::vector<std::string> names = {"COND"};
    w.writeMultiValueList(step, 1, "          DRAINS", names, drains);
    file.write(w.bytes().data(), static_cast<std::streamsize>(w.bytes().size()));
  }
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path);
}

int run(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_report_files DIRECTORY ZONES_PER_SIDE TIME_STEPS\n";
    return 2;
  }
  const std::string directory = argv[1];
  Model model;
  model.side = std::atoi(argv[2]);
  const std::int32_t steps = std::atoi(argv[3]);
  if (model.side < 1 || model.side > 31 || steps < 1 || steps > 100000) {
    throw std::invalid_argument("ZONES_PER_SIDE must be 1 to 31, TIME_STEPS 1 to 100000");
  }
  std::ofstream(directory + "/M2.ZON", std::ios::binary | std::ios::trunc) << zoneFileText(model);
  std::ofstream(directory + "/names.txt", std::ios::binary | std::ios::trunc)
      << zoneNamesText(model);
  writeBudgetFile(model, steps, directory + "/M2.BUD");
  return 0;
}

}  // namespace
}  // namespace varnostelk

int main(int argc, char** argv) {
  try {
    return varnostelk::run(argc, argv);
  } catch (const std::exception& failure) {
    std::cerr << "make_report_files: " << failure.what() << '\n';
    return 1;
  }
}
