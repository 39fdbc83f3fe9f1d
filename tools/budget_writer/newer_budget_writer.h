#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnostelk {

// The contents of a binary grid file: the sizes, the connection rows (IA, JA, 1-based) and
// IDOMAIN. The other arrays of the file are written with plain values.
struct GridFileContents {
  bool vertex = false;
  // Nodes alone ("GRID DISU"): one layer of one row of `columns` nodes, as its zone file gives
  // them; the file gives no layers, rows or columns.
  bool unstructured = false;
  // An unstructured grid's file gives the vertices of its nodes (16 definitions, else 11).
  bool withVertices = true;
  std::int32_t layers = 0;
  std::int32_t rows = 1;     // structured grids only
  std::int32_t columns = 0;  // columns, cells per layer of a vertex grid, or nodes
  std::vector<std::int32_t> ia;
  std::vector<std::int32_t> ja;
  std::vector<std::int32_t> idomain;

  std::int32_t cellCount() const { return layers * rows * columns; }
  std::int32_t connectionCount() const { return static_cast<std::int32_t>(ja.size()); }
};

// A structured grid's connections: each active cell (IDOMAIN above 0) to its active neighbours
// in the row, column and layer directions; up and down across pass-through cells (IDOMAIN
// below 0) to the next active cell. Removed and pass-through cells have no row. An empty
// idomain makes every cell active.
GridFileContents structuredGrid(std::int32_t layers, std::int32_t rows, std::int32_t columns,
                                std::vector<std::int32_t> idomain = {});
// A vertex grid: planNeighbours[c] the cells in plan (0-based) next to cell c of a layer, the
// same in every layer; the layers connected as in a structured grid.
GridFileContents vertexGrid(std::int32_t layers,
                            const std::vector<std::vector<std::int32_t>>& planNeighbours,
                            std::vector<std::int32_t> idomain = {});

// An unstructured grid: neighbours[n] the nodes (0-based) next to node n, in any order; the
// rows list the active ones in ascending order. The caller gives each connection from both of
// its nodes.
GridFileContents unstructuredGrid(const std::vector<std::vector<std::int32_t>>& neighbours,
                                  std::vector<std::int32_t> idomain = {}, bool withVertices = true);

// An unstructured grid as a model refined in one place has it: two layers of a plan of `rows`
// x `columns` cells, the cell of layer 1 at (splitRow, splitColumn) split into four. Nodes are
// numbered layer by layer, each layer's cells row by row, the four small cells (row by row)
// in the place of the cell they split; the cell below them has them all above it.
GridFileContents refinedGrid(std::int32_t rows, std::int32_t columns, std::int32_t splitRow,
                             std::int32_t splitColumn, std::vector<std::int32_t> idomain = {},
                             bool withVertices = true);

// The row of `cell` with `neighbour` (cells numbered from 1) put in its place among the
// neighbours, or taken out of it; the other rows as they were. Either alone gives a connection
// that one of its cells lists and the other does not.
void addToRow(GridFileContents& grid, std::int32_t cell, std::int32_t neighbour);
void removeFromRow(GridFileContents& grid, std::int32_t cell, std::int32_t neighbour);

// The bytes of the binary grid file: the four header lines, the definition lines and the
// values, as the simulator writes them.
std::string gridFileBytes(const GridFileContents& grid);

// Writes budget files of the newer layout byte for byte: 36-byte headers, a 28-byte second
// header (the storage form and three 8-byte time values), form 1 (8-byte values) and form 6
// (names, auxiliary value names, entries of two integers and 8-byte values). The raw appenders
// build damaged files on purpose.
class NewerBudgetFileWriter {
 public:
  struct Entry {
    std::int32_t cell = 0;       // ID1
    std::int32_t other = 0;      // ID2
    std::vector<double> values;  // the flow, then the auxiliary values
  };

  // For the record headers: columns, rows and layers of per-cell records.
  NewerBudgetFileWriter(std::int32_t columns, std::int32_t rows, std::int32_t layers)
      : columns_(columns), rows_(rows), layers_(layers) {}

  void setTimeValues(double stepLength, double periodTime, double totalTime) {
    times_ = {stepLength, periodTime, totalTime};
  }

  // Form 1, one value per cell (storage).
  void writeCellValues(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                       std::span<const double> values);
  // Form 1 "FLOW-JA-FACE": one value per connection position.
  void writeConnectionFlows(std::int32_t timeStep, std::int32_t stressPeriod,
                            std::span<const double> flows);
  // Form 6 of a package: names model, model, model, package.
  void writePackageList(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                        std::string_view model, std::string_view package,
                        const std::vector<std::string>& auxiliaryNames,
                        const std::vector<Entry>& entries);
  // Form 6 "FLOW-JA-FACE" of an exchange: names model, exchange, other model, other model.
  void writeExchange(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view model,
                     std::string_view exchange, std::string_view otherModel,
                     const std::vector<Entry>& entries);
  // Form 6 with the four names given.
  void writeList(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                 const std::array<std::string, 4>& names,
                 const std::vector<std::string>& auxiliaryNames, const std::vector<Entry>& entries);

  void appendHeader(std::int32_t timeStep, std::int32_t stressPeriod, std::string_view label,
                    std::int32_t a, std::int32_t b, std::int32_t c);
  void appendSecondHeader(std::int32_t storageForm);
  void appendInt(std::int32_t value);
  void appendReal(double value);
  // Left-justified in 16 bytes.
  void appendName(std::string_view name);
  void appendBytes(std::string_view bytes) { bytes_.append(bytes); }

  const std::string& bytes() const { return bytes_; }

 private:
  std::int32_t columns_;
  std::int32_t rows_;
  std::int32_t layers_;
  std::array<double, 3> times_{1.0, 1.0, 1.0};
  std::string bytes_;
};

// A label right-justified in 16 characters, as the simulator writes them.
std::string rightJustifiedLabel(std::string_view label);

}  // namespace varnostelk
