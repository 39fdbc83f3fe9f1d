/*
 * Assigns a zone number to each cell from its position and writes the numbers out as text.
 * writeZoneFiles first checks that the grid and zones suit its fixed layout, then builds each file
 * in memory before saving it. The main file names the layer 3 file, which goes into the same
 * directory.
 */
#include "examples/generator/example_zones.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace varnostelk::example {

namespace {

constexpr int kAquitardZone = 5;
constexpr const char* kLayer3File = "layer3.zon";
// Layer 1 rows are read with a layout of 15 fields: every row takes two lines.
constexpr const char* kLayer1Format = "(15I3)";
constexpr int kLayer1FieldsPerLine = 15;

// Indices count from 0, so column <= 2 means the first three columns. The tests run in order, and
// the river strip wins over the blocks behind it.
int zoneOf(int layer, int row, int column) {
  const bool riverStrip = column <= 2;
  if (layer == 0) {
    if (riverStrip) return 1;
    if (row >= 1 && row <= 18 && column >= 20 && column <= 22) return 3;
    return 4;
  }
  if (layer == 1) return kAquitardZone;
  if (riverStrip) return 1;
  if (row >= 6 && row <= 12 && column >= 10 && column <= 18) return 2;
  return 6;
}

// "%-10s%10d%-20s%10d": method, constant zone, row layout, echo flag.
std::string controlRecord(const char* method, int constantZone, const char* rowFormat,
                          int echoFlag) {
  char line[64];
  // The widths add up to 50 characters, but they are minimums: a longer text would push the later
  // fields to the right.
  std::snprintf(line, sizeof line, "%-10s%10d%-20s%10d", method, constantZone, rowFormat, echoFlag);
  return line;
}

void save(const std::string& path, const std::string& text) {
  // Binary mode keeps each newline a single byte on every platform.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  // Checked after close, so a failed open, write or final flush is reported by the same test.
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::vector<int> buildExampleZones(const AquiferModel& model) {
  const GridShape& g = model.grid;
  std::vector<int> zones(g.cellCount());
  for (int cell = 0; cell < g.cellCount(); ++cell) {
    zones[cell] = model.kind[cell] == CellKind::kInactive
                      ? 0
                      : zoneOf(g.layerOf(cell), g.rowOf(cell), g.columnOf(cell));
  }
  return zones;
}

void writeZoneFiles(const std::string& directory, const GridShape& grid,
                    const std::vector<int>& zones) {
  // Lines break after 15 fields, so the column count must be a multiple of 15 for each row to end
  // on a full line.
  if (grid.layers != 3 || grid.columns % kLayer1FieldsPerLine != 0) {
    throw std::runtime_error("the zone file layout expects 3 layers and 15 or 30 columns");
  }
  for (int position = 0; position < grid.cellsPerLayer(); ++position) {
    // Layer 2 is reduced to one number in the file, so a differing zone there would be lost
    // silently.
    if (zones[grid.cellsPerLayer() + position] != kAquitardZone) {
      throw std::runtime_error("layer 2 is written as one constant zone");
    }
  }
  std::string zoneFile = std::to_string(grid.layers) + " " + std::to_string(grid.rows) + " " +
                         std::to_string(grid.columns) + "\n";
  zoneFile += controlRecord("INTERNAL", 0, kLayer1Format, 0) + "\n";
  for (int i = 0; i < grid.rows; ++i) {
    for (int j = 0; j < grid.columns; ++j) {
      char field[8];
      // Three characters match the I3 fields of the row layout; no blank is added, so a zone above
      // 999 would shift the rest of the line.
      std::snprintf(field, sizeof field, "%3d", zones[grid.index(0, i, j)]);
      zoneFile += field;
      if ((j + 1) % kLayer1FieldsPerLine == 0) zoneFile += "\n";
    }
  }
  char constantRecord[32];
  std::snprintf(constantRecord, sizeof constantRecord, "%-10s%10d", "CONSTANT", kAquitardZone);
  zoneFile += std::string(constantRecord) + "\n";
  zoneFile += controlRecord("EXTERNAL", 0, "", 0) + "\n";
  zoneFile += std::string(kLayer3File) + "\n";
  // Composite zones, members in 4-column fields.
  zoneFile += "   3   4\n";
  zoneFile += "   2   6\n";
  save(directory + "/M2.ZON", zoneFile);

  std::string layer3;
  for (int i = 0; i < grid.rows; ++i) {
    for (int j = 0; j < grid.columns; ++j) {
      if (j > 0) layer3 += ' ';
      layer3 += std::to_string(zones[grid.index(2, i, j)]);
    }
    layer3 += "\n";
  }
  save(directory + "/" + kLayer3File, layer3);
}

}  // namespace varnostelk::example
