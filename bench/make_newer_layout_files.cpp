// Writes a budget file of the newer layout, its binary grid file and zone files, for the
// benchmark of bench/newer_layout_throughput.sh:
//   make_newer_layout_files FOLDER [LAYERS ROWS COLUMNS STEPS]
// (default 100 x 100 x 100 cells, 10 time steps): storage, connection flows from a smooth head
// field, a well list, recharge on the top layer, constant heads along the first column (1% of
// the cells) and a data record, every time step; zone files model.zon (every cell in zone 1)
// and blocks.zon (25 zones in blocks of the rows and columns, by layer halves, 17% of the cells
// of the default grid at a zone's edge); zones drawn as a modeller draws them, blocks of 10
// rows, 10 columns and 10 layers each given a zone at random (44% of the cells at a zone's
// edge), in modeller25.zon (25 zones) and modeller999.zon (999 zones, every one used); and
// wells.cbc, the wells of the first time step alone, a run of which costs the grid file and
// the zones with next to nothing read. It prints the share of the cells at a zone's edge of
// each zone file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tools/budget_writer/newer_budget_writer.h"

using namespace varnostelk;

namespace {

// Builds each file's bytes in memory and hands them to save, which replaces or extends the file
// and throws if the write fails. The grid comes first because its connection lists, ia and ja, fix
// the order of the flows written later. The budget file is emptied once and then extended by one
// time step at a time, so no more than one step is held in memory. The zone files follow, and main
// turns an exception from this work into a message and exit code 1.
void save(const std::string& path, const std::string& bytes, bool append = false) {
  std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The zone file of zones[cell], one number a cell.
std::string zoneFileText(int layers, int rows, int columns, const std::vector<int>& zones) {
  std::string text =
      std::to_string(layers) + " " + std::to_string(rows) + " " + std::to_string(columns) + "\n";
  for (int k = 0; k < layers; ++k) {
    text += "INTERNAL" + std::string(40, ' ') + "-1\n";
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < columns; ++j) {
        text += std::to_string(zones[static_cast<std::size_t>((k * rows + i) * columns + j)]) +
                (j + 1 == columns ? "\n" : " ");
      }
    }
  }
  return text;
}

// Blocks of 10 x 10 x 10 cells, the zones 1..zoneCount dealt out to them in turn and the
// blocks shuffled, so that every zone is used where there are enough blocks.
std::vector<int> modellerZones(int layers, int rows, int columns, int zoneCount) {
  constexpr int side = 10;
  const int across = (columns + side - 1) / side;
  const int down = (rows + side - 1) / side;
  const int blocks = across * down * ((layers + side - 1) / side);
  std::vector<int> zoneOfBlock(static_cast<std::size_t>(blocks));
  for (int b = 0; b < blocks; ++b) zoneOfBlock[static_cast<std::size_t>(b)] = b % zoneCount + 1;
  std::mt19937 random(20250134);
  for (int b = blocks - 1; b > 0; --b) {
    const auto other = static_cast<int>(random() % static_cast<std::uint32_t>(b + 1));
    std::swap(zoneOfBlock[static_cast<std::size_t>(b)],
              zoneOfBlock[static_cast<std::size_t>(other)]);
  }
  std::vector<int> zones(static_cast<std::size_t>(layers * rows * columns));
  for (int k = 0; k < layers; ++k) {
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < columns; ++j) {
        const int block = ((k / side) * down + i / side) * across + j / side;
        zones[static_cast<std::size_t>((k * rows + i) * columns + j)] =
            zoneOfBlock[static_cast<std::size_t>(block)];
      }
    }
  }
  return zones;
}

// The share of the cells with a neighbour (in a row, a column or a layer) in another zone.
double shareAtZoneEdges(int layers, int rows, int columns, const std::vector<int>& zones) {
  std::size_t atEdge = 0;
  const auto zoneAt = [&](int k, int i, int j) {
    return zones[static_cast<std::size_t>((k * rows + i) * columns + j)];
  };
  for (int k = 0; k < layers; ++k) {
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < columns; ++j) {
        const int zone = zoneAt(k, i, j);
        const bool edge = (k > 0 && zoneAt(k - 1, i, j) != zone) ||
                          (k + 1 < layers && zoneAt(k + 1, i, j) != zone) ||
                          (i > 0 && zoneAt(k, i - 1, j) != zone) ||
                          (i + 1 < rows && zoneAt(k, i + 1, j) != zone) ||
                          (j > 0 && zoneAt(k, i, j - 1) != zone) ||
                          (j + 1 < columns && zoneAt(k, i, j + 1) != zone);
        if (edge) ++atEdge;
      }
    }
  }
  return static_cast<double>(atEdge) / static_cast<double>(zones.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 6) {
    std::fprintf(stderr, "usage: %s FOLDER [LAYERS ROWS COLUMNS STEPS]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const int layers = argc == 6 ? std::stoi(argv[2]) : 100;
  const int rows = argc == 6 ? std::stoi(argv[3]) : 100;
  const int columns = argc == 6 ? std::stoi(argv[4]) : 100;
  const int steps = argc == 6 ? std::stoi(argv[5]) : 10;
  try {
    const GridFileContents grid = structuredGrid(layers, rows, columns);
    save(folder + "/model.grb", gridFileBytes(grid));
    const auto cells = static_cast<std::size_t>(grid.cellCount());
    std::vector<double> heads(cells);
    for (int k = 0; k < layers; ++k) {
      for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
          heads[static_cast<std::size_t>((k * rows + i) * columns + j)] =
              100.0 - 0.3 * j + 2.0 * std::sin(0.2 * i) - 0.05 * k;
        }
      }
    }
    save(folder + "/model.cbc", "");
    for (int step = 1; step <= steps; ++step) {
      NewerBudgetFileWriter w(columns, rows, layers);
      w.setTimeValues(1.0, step, step);
      std::vector<double> storage(cells);
      for (std::size_t c = 0; c < cells; ++c)
        storage[c] = 1e-3 * std::sin(0.001 * static_cast<double>(c) + step);
      w.writeCellValues(step, 1, "STO-SS", storage);
      w.writeCellValues(step, 1, "STO-SY", storage);
      std::vector<double> flows(grid.ja.size());
      for (std::size_t n = 0; n < cells; ++n) {
        for (auto p = static_cast<std::size_t>(grid.ia[n] - 1);
             p < static_cast<std::size_t>(grid.ia[n + 1] - 1); ++p) {
          const auto m = static_cast<std::size_t>(grid.ja[p] - 1);
          flows[p] = m == n ? 1e-9 : (heads[m] - heads[n]) * (1.0 + 0.01 * step);
        }
      }
      w.writeConnectionFlows(step, 1, flows);
      w.writeCellValues(step, 1, "DATA-SAT", std::vector<double>(cells, 1.0));
      std::vector<NewerBudgetFileWriter::Entry> wells;
      for (std::size_t c = 0; c < cells; c += 997) {
        wells.push_back({static_cast<std::int32_t>(c + 1),
                         static_cast<std::int32_t>(wells.size() + 1),
                         {-5.0}});
      }
      w.writePackageList(step, 1, "WEL", "MODEL", "WEL", {}, wells);
      if (step == 1) {
        NewerBudgetFileWriter alone(columns, rows, layers);
        alone.setTimeValues(1.0, step, step);
        alone.writePackageList(step, 1, "WEL", "MODEL", "WEL", {}, wells);
        save(folder + "/wells.cbc", alone.bytes());
      }
      std::vector<NewerBudgetFileWriter::Entry> recharge;
      for (std::size_t c = 0; c < static_cast<std::size_t>(rows * columns); ++c) {
        recharge.push_back(
            {static_cast<std::int32_t>(c + 1), static_cast<std::int32_t>(c + 1), {0.01}});
      }
      w.writePackageList(step, 1, "RCHA", "MODEL", "RCHA", {}, recharge);
      std::vector<NewerBudgetFileWriter::Entry> constantHead;
      for (int k = 0; k < layers; ++k) {
        for (int i = 0; i < rows; ++i) {
          const int cell = (k * rows + i) * columns + 1;
          constantHead.push_back({cell, static_cast<std::int32_t>(constantHead.size() + 1), {1.0}});
        }
      }
      w.writePackageList(step, 1, "CHD", "MODEL", "CHD-WEST", {}, constantHead);
      save(folder + "/model.cbc", w.bytes(), true);
    }
    std::vector<int> blocks(cells);
    for (int k = 0; k < layers; ++k) {
      for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
          const int zone = 1 + (i * 5 / rows) * 5 + (j * 5 / columns);
          blocks[static_cast<std::size_t>((k * rows + i) * columns + j)] =
              k < layers / 2 ? zone : 26 - zone;
        }
      }
    }
    std::string one =
        std::to_string(layers) + " " + std::to_string(rows) + " " + std::to_string(columns) + "\n";
    for (int k = 0; k < layers; ++k) one += "CONSTANT           1\n";
    save(folder + "/model.zon", one);
    save(folder + "/blocks.zon", zoneFileText(layers, rows, columns, blocks));
    std::printf("cells at a zone's edge: blocks.zon %.1f%%",
                100 * shareAtZoneEdges(layers, rows, columns, blocks));
    for (const int zoneCount : {25, 999}) {
      const std::vector<int> zones = modellerZones(layers, rows, columns, zoneCount);
      const std::string name = "modeller" + std::to_string(zoneCount) + ".zon";
      save(folder + "/" + name, zoneFileText(layers, rows, columns, zones));
      std::printf(", %s %.1f%%", name.c_str(),
                  100 * shareAtZoneEdges(layers, rows, columns, zones));
    }
    std::printf("\n");
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "make_newer_layout_files: %s\n", failure.what());
    return 1;
  }
  return 0;
}
