/*
 * Builds in memory the bytes of binary grid files and of newer-layout budget files. The grid
 * builders turn sizes or neighbour lists into IA, JA and IDOMAIN: they collect 0-based active
 * neighbours for the cells, then let fillRows number them from 1. addToRow and removeFromRow can
 * then alter one row before gridFileBytes puts the grid into text and values.
 * NewerBudgetFileWriter is independent of those functions: its record methods append to one
 * growing string, so the order of calls is the order of records, and time values set earlier go
 * into the second headers that follow.
 */
#include "tools/budget_writer/newer_budget_writer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace varnostelk {

namespace {

// Copies the value as it lies in memory, so the byte order is that of the machine running this.
// The argument's type sets the width in the file: 4 bytes for std::int32_t, 8 for double. Passing
// another type would shift whatever follows.
template <typename T>
void appendNumber(std::string& bytes, T value) {
  char raw[sizeof value];
  std::memcpy(raw, &value, sizeof value);
  bytes.append(raw, sizeof value);
}

// Blanks go on the right. Text that is too long throws instead of being cut, since the fields have
// a fixed width and are found by position.
std::string padded(std::string_view text, std::size_t length) {
  if (text.size() > length)
    throw std::invalid_argument("longer than a field: " + std::string(text));
  std::string field(text);
  field.resize(length, ' ');
  return field;
}

// An empty list stands for a grid with IDOMAIN 1 throughout; a list of another length is refused
// here, so that the builders can index idomain by cell without further checks.
std::vector<std::int32_t> activeAll(std::vector<std::int32_t> idomain, std::size_t cells) {
  if (idomain.empty()) idomain.assign(cells, 1);
  if (idomain.size() != cells) throw std::invalid_argument("idomain does not fit the grid");
  return idomain;
}

// Rows from the neighbours of every cell (0-based, ascending), active cells only.
void fillRows(GridFileContents& grid, const std::vector<std::vector<std::int32_t>>& neighbours) {
  // Expects ja to be empty, because the row starts are taken from its size. IA gets one entry more
  // than there are cells, the last one pointing just past JA. Two active cells next to each other
  // give JA 1 2 2 1 and IA 1 3 5.
  grid.ia.assign(1, 1);
  for (std::size_t cell = 0; cell < neighbours.size(); ++cell) {
    // Checks the row's own cell; the neighbours must have been filtered by the caller. An inactive
    // cell adds nothing to JA, so its IA entry equals the next one and its row is empty.
    if (grid.idomain[cell] > 0) {
      // The cell itself comes first in its row, ahead of its neighbours; addToRow and
      // removeFromRow count on this.
      grid.ja.push_back(static_cast<std::int32_t>(cell) + 1);
      for (const std::int32_t m : neighbours[cell]) grid.ja.push_back(m + 1);
    }
    grid.ia.push_back(static_cast<std::int32_t>(grid.ja.size()) + 1);
  }
}

// The next active cell above (step -1) or below (+1) across pass-through cells, or -1.
std::int32_t verticalNeighbour(const GridFileContents& grid, std::int32_t cell, int step) {
  // Cells one layer apart differ by this many in number, so stepping by it stays in the same row
  // and column. With IDOMAIN 1, -1, 1 down a column, the top cell finds the bottom one; with 1, 0,
  // 1 the search ends at the 0 and returns -1.
  const std::int32_t perLayer = grid.rows * grid.columns;
  for (std::int32_t m = cell + step * perLayer; m >= 0 && m < grid.cellCount();
       m += step * perLayer) {
    if (grid.idomain[static_cast<std::size_t>(m)] > 0) return m;
    if (grid.idomain[static_cast<std::size_t>(m)] == 0) return -1;
  }
  return -1;
}

void addDefinition(std::string& text, const std::string& line) { text += padded(line, 99) + "\n"; }

}  // namespace

GridFileContents structuredGrid(std::int32_t layers, std::int32_t rows, std::int32_t columns,
                                std::vector<std::int32_t> idomain) {
  GridFileContents grid;
  grid.layers = layers;
  grid.rows = rows;
  grid.columns = columns;
  const auto cells = static_cast<std::size_t>(grid.cellCount());
  grid.idomain = activeAll(std::move(idomain), cells);
  std::vector<std::vector<std::int32_t>> neighbours(cells);
  for (std::int32_t k = 0; k < layers; ++k) {
    for (std::int32_t i = 0; i < rows; ++i) {
      for (std::int32_t j = 0; j < columns; ++j) {
        // Cells are numbered from 0, column fastest, then row, then layer.
        const std::int32_t n = (k * rows + i) * columns + j;
        auto& list = neighbours[static_cast<std::size_t>(n)];
        const auto active = [&](std::int32_t m) {
          return grid.idomain[static_cast<std::size_t>(m)] > 0;
        };
        // The six pushes go in ascending cell number (above, previous row, previous column, next
        // column, next row, below), so the list needs no sorting; keep this order. A single layer
        // of 2 rows and 2 columns gives JA 1 2 3, 2 1 4, 3 1 4, 4 2 3 and IA 1 4 7 10 13.
        if (const std::int32_t up = verticalNeighbour(grid, n, -1); up >= 0) list.push_back(up);
        if (i > 0 && active(n - columns)) list.push_back(n - columns);
        if (j > 0 && active(n - 1)) list.push_back(n - 1);
        if (j + 1 < columns && active(n + 1)) list.push_back(n + 1);
        if (i + 1 < rows && active(n + columns)) list.push_back(n + columns);
        if (const std::int32_t down = verticalNeighbour(grid, n, 1); down >= 0)
          list.push_back(down);
      }
    }
  }
  // Lists were collected for inactive cells too; fillRows drops them.
  fillRows(grid, neighbours);
  return grid;
}

GridFileContents vertexGrid(std::int32_t layers,
                            const std::vector<std::vector<std::int32_t>>& planNeighbours,
                            std::vector<std::int32_t> idomain) {
  GridFileContents grid;
  grid.vertex = true;
  grid.layers = layers;
  grid.rows = 1;
  // With rows at 1, the cells of a layer count as columns, so cellCount and verticalNeighbour work
  // for this grid unchanged.
  grid.columns = static_cast<std::int32_t>(planNeighbours.size());
  const auto cells = static_cast<std::size_t>(grid.cellCount());
  grid.idomain = activeAll(std::move(idomain), cells);
  std::vector<std::vector<std::int32_t>> neighbours(cells);
  for (std::int32_t k = 0; k < layers; ++k) {
    for (std::int32_t c = 0; c < grid.columns; ++c) {
      const std::int32_t n = k * grid.columns + c;
      auto& list = neighbours[static_cast<std::size_t>(n)];
      if (const std::int32_t up = verticalNeighbour(grid, n, -1); up >= 0) list.push_back(up);
      for (const std::int32_t p : planNeighbours[static_cast<std::size_t>(c)]) {
        // Shifts the plan number to layer k. The plan neighbours are used as indexes unchecked, so
        // they must lie from 0 to columns - 1.
        const std::int32_t m = k * grid.columns + p;
        if (grid.idomain[static_cast<std::size_t>(m)] > 0) list.push_back(m);
      }
      if (const std::int32_t down = verticalNeighbour(grid, n, 1); down >= 0) list.push_back(down);
      // The plan neighbours may come in any order, while addToRow searches rows by bisection and
      // needs them ascending.
      std::sort(list.begin(), list.end());
    }
  }
  fillRows(grid, neighbours);
  return grid;
}

GridFileContents unstructuredGrid(const std::vector<std::vector<std::int32_t>>& neighbours,
                                  std::vector<std::int32_t> idomain, bool withVertices) {
  GridFileContents grid;
  grid.unstructured = true;
  grid.withVertices = withVertices;
  grid.layers = 1;
  grid.rows = 1;
  grid.columns = static_cast<std::int32_t>(neighbours.size());
  grid.idomain = activeAll(std::move(idomain), neighbours.size());
  std::vector<std::vector<std::int32_t>> active(neighbours.size());
  for (std::size_t n = 0; n < neighbours.size(); ++n) {
    for (const std::int32_t m : neighbours[n]) {
      // A neighbour below 0 in IDOMAIN is left out just like one at 0: there are no layers here to
      // look across, so a pass-through node is not bridged.
      if (grid.idomain[static_cast<std::size_t>(m)] > 0) active[n].push_back(m);
    }
    std::sort(active[n].begin(), active[n].end());
  }
  fillRows(grid, active);
  return grid;
}

GridFileContents refinedGrid(std::int32_t rows, std::int32_t columns, std::int32_t splitRow,
                             std::int32_t splitColumn, std::vector<std::int32_t> idomain,
                             bool withVertices) {
  const std::int32_t plan = rows * columns;
  // Layer 1 has plan + 3 nodes, as four take the place of one, and layer 2 has plan. For 2 x 2
  // cells split at row 0, column 1, split is 1: nodes 1 to 4 are the small cells, cells 2 and 3 of
  // the plan become 5 and 6, and layer 2 runs from 7 to 10. For the split cell itself top gives no
  // usable node, so the loops below treat it separately.
  const std::int32_t split = splitRow * columns + splitColumn;
  // The nodes of layer 1 for each cell in plan: one, or the four of the split cell.
  const auto top = [&](std::int32_t cell) { return cell < split ? cell : cell + 3; };
  const auto bottom = [&](std::int32_t cell) { return plan + 3 + cell; };
  std::vector<std::vector<std::int32_t>> neighbours(static_cast<std::size_t>(2 * plan + 3));
  // Enters the connection in both lists, so a pair must be connected once or it would appear twice
  // in the rows.
  const auto connect = [&](std::int32_t a, std::int32_t b) {
    neighbours[static_cast<std::size_t>(a)].push_back(b);
    neighbours[static_cast<std::size_t>(b)].push_back(a);
  };
  // The small cells on the side of the split cell that faces (di, dj).
  const auto smallFacing = [&](std::int32_t di, std::int32_t dj) {
    std::vector<std::int32_t> cells;
    for (std::int32_t k = 0; k < 4; ++k) {
      const std::int32_t i = k / 2;
      const std::int32_t j = k % 2;
      // A direction of 0 leaves that axis free; otherwise the row or column nearest the neighbour
      // is required. Facing (0, 1) picks k 1 and 3, facing (0, -1) picks 0 and 2.
      if ((di == 0 || i == (di > 0 ? 1 : 0)) && (dj == 0 || j == (dj > 0 ? 1 : 0))) {
        cells.push_back(split + k);
      }
    }
    return cells;
  };
  for (std::int32_t i = 0; i < rows; ++i) {
    for (std::int32_t j = 0; j < columns; ++j) {
      const std::int32_t cell = i * columns + j;
      // Looking just right and down meets each pair of plan neighbours once.
      for (const auto& [di, dj] : {std::pair{0, 1}, std::pair{1, 0}}) {
        if (i + di >= rows || j + dj >= columns) continue;
        const std::int32_t next = (i + di) * columns + j + dj;
        connect(bottom(cell), bottom(next));
        if (cell == split) {
          for (const std::int32_t small : smallFacing(di, dj)) connect(small, top(next));
        } else if (next == split) {
          // Seen from the split cell, the neighbour lies the opposite way, hence the minus signs.
          for (const std::int32_t small : smallFacing(-di, -dj)) connect(top(cell), small);
        } else {
          connect(top(cell), top(next));
        }
      }
      if (cell == split) {
        for (std::int32_t k = 0; k < 4; ++k) connect(split + k, bottom(cell));
      } else {
        connect(top(cell), bottom(cell));
      }
    }
  }
  // The four small cells among themselves: side by side and one above the other in plan, not
  // across the diagonals.
  for (const auto& [a, b] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 3}, std::pair{2, 3}}) {
    connect(split + a, split + b);
  }
  // Sorts the lists, which connect filled out of order, and drops inactive nodes. A given idomain
  // must have 2 * plan + 3 values, one per node and not per plan cell.
  return unstructuredGrid(neighbours, std::move(idomain), withVertices);
}

void addToRow(GridFileContents& grid, std::int32_t cell, std::int32_t neighbour) {
  // IA is 1-based, so ia[cell - 1] used as an offset skips the row's own cell and lands on its
  // first neighbour; end is just past the last. In an empty row first lies beyond end, which the
  // check below refuses.
  const auto first = grid.ja.begin() + grid.ia[static_cast<std::size_t>(cell - 1)];
  const auto end = grid.ja.begin() + grid.ia[static_cast<std::size_t>(cell)] - 1;
  if (first > end) throw std::invalid_argument("a row of its own cell first");
  // Adding 4 to the row 1 2 3 gives 1 2 3 4. A neighbour already listed is entered a second time.
  grid.ja.insert(std::lower_bound(first, end, neighbour), neighbour);
  // Later rows now begin one place further on, and so does the closing entry; the start of this
  // row stays.
  for (auto n = static_cast<std::size_t>(cell); n < grid.ia.size(); ++n) ++grid.ia[n];
}

void removeFromRow(GridFileContents& grid, std::int32_t cell, std::int32_t neighbour) {
  const auto first = grid.ja.begin() + grid.ia[static_cast<std::size_t>(cell - 1)];
  const auto end = grid.ja.begin() + grid.ia[static_cast<std::size_t>(cell)] - 1;
  // The search begins after the row's own cell, so that leading entry cannot be taken out.
  const auto at = std::find(first, end, neighbour);
  if (at == end) throw std::invalid_argument("no such neighbour in the row");
  grid.ja.erase(at);
  for (auto n = static_cast<std::size_t>(cell); n < grid.ia.size(); ++n) --grid.ia[n];
}

std::string gridFileBytes(const GridFileContents& grid) {
  const std::int32_t cells = grid.cellCount();
  const std::int32_t perLayer = grid.rows * grid.columns;
  const std::int32_t nja = grid.connectionCount();
  // Definitions and values grow side by side: each helper below adds one definition line, the
  // matching values and one to count. The order of the helper calls is therefore the order in the
  // file for both parts.
  std::string definitions;
  std::string values;
  int count = 0;
  const auto scalar = [&](const std::string& name, std::int32_t value) {
    addDefinition(definitions, name + " INTEGER NDIM 0 # " + std::to_string(value));
    appendNumber(values, value);
    ++count;
  };
  const auto real = [&](const std::string& name, double value) {
    addDefinition(definitions, name + " DOUBLE NDIM 0 #     " + std::to_string(value));
    appendNumber(values, value);
    ++count;
  };
  const auto reals = [&](const std::string& name, std::int32_t n, double value) {
    addDefinition(definitions, name + " DOUBLE NDIM 1 " + std::to_string(n));
    // The values fall by 1 from the start value, so TOP from 100 for three cells is 100, 99, 98.
    for (std::int32_t k = 0; k < n; ++k) appendNumber(values, value - k);
    ++count;
  };
  const auto integers = [&](const std::string& name, const std::vector<std::int32_t>& list) {
    addDefinition(definitions, name + " INTEGER NDIM 1 " + std::to_string(list.size()));
    for (const std::int32_t v : list) appendNumber(values, v);
    ++count;
  };
  // Each of `polygons` cells given by two vertices of its own, numbered on from the last.
  const auto vertices = [&](std::int32_t polygons) {
    addDefinition(definitions, "VERTICES DOUBLE NDIM 2 2 " + std::to_string(polygons + 1));
    for (std::int32_t k = 0; k < 2 * (polygons + 1); ++k) appendNumber(values, 1.0 * k);
    ++count;
    reals("CELLX", polygons, 0.5);
    reals("CELLY", polygons, 0.5);
    std::vector<std::int32_t> iavert;
    std::vector<std::int32_t> javert;
    // Cell c has vertices c + 1 and c + 2, so consecutive cells share one. Two cells give IAVERT 1
    // 3 5 and JAVERT 1 2 2 3. The NVERT and NJAVERT scalars of a vertex grid follow from these
    // sizes and must change with them.
    for (std::int32_t c = 0; c <= polygons; ++c) iavert.push_back(2 * c + 1);
    for (std::int32_t c = 0; c < polygons; ++c) {
      javert.push_back(c + 1);
      javert.push_back(c + 2);
    }
    integers("IAVERT", iavert);
    integers("JAVERT", javert);
  };
  const auto connections = [&] {
    integers("IA", grid.ia);
    integers("JA", grid.ja);
    integers("IDOMAIN", grid.idomain);
    integers("ICELLTYPE", std::vector<std::int32_t>(static_cast<std::size_t>(cells), 1));
  };
  std::string kind = "GRID DIS";
  // Tested before vertex, so a grid with both flags set is written as DISU.
  if (grid.unstructured) {
    // Nodes alone, the vertices (when given) after the connections.
    kind = "GRID DISU";
    scalar("NODES", cells);
    scalar("NJA", nja);
    real("XORIGIN", 0.0);
    real("YORIGIN", 0.0);
    real("ANGROT", 0.0);
    reals("TOP", cells, 100.0);
    reals("BOT", cells, 50.0);
    connections();
    if (grid.withVertices) vertices(cells);
  } else if (grid.vertex) {
    kind = "GRID DISV";
    scalar("NCELLS", cells);
    scalar("NLAY", grid.layers);
    scalar("NCPL", grid.columns);
    scalar("NVERT", grid.columns + 1);
    scalar("NJAVERT", 2 * grid.columns);
    scalar("NJA", nja);
    real("XORIGIN", 0.0);
    real("YORIGIN", 0.0);
    real("ANGROT", 0.0);
    reals("TOP", perLayer, 100.0);
    reals("BOTM", cells, 50.0);
    vertices(grid.columns);
    connections();
  } else {
    scalar("NCELLS", cells);
    scalar("NLAY", grid.layers);
    scalar("NROW", grid.rows);
    scalar("NCOL", grid.columns);
    scalar("NJA", nja);
    real("XORIGIN", 0.0);
    real("YORIGIN", 0.0);
    real("ANGROT", 0.0);
    reals("DELR", grid.columns, 10.0);
    reals("DELC", grid.rows, 10.0);
    reals("TOP", perLayer, 100.0);
    reals("BOTM", cells, 50.0);
    connections();
  }
  // The header is put together last because NTXT needs the final count. Its four lines take 50
  // bytes each with the line end, and a definition takes 100, as LENTXT says; with 16 definitions
  // the values begin at byte offset 1800.
  std::string text;
  text += padded(kind, 49) + "\n";
  text += padded("VERSION 1", 49) + "\n";
  text += padded("NTXT " + std::to_string(count), 49) + "\n";
  text += padded("LENTXT 100", 49) + "\n";
  return text + definitions + values;
}

std::string rightJustifiedLabel(std::string_view label) {
  // Must come before the subtraction below, which is unsigned and would wrap for a longer label.
  // FLOW-JA-FACE, with 12 characters, gets four blanks in front.
  if (label.size() > 16) throw std::invalid_argument("label longer than 16: " + std::string(label));
  return std::string(16 - label.size(), ' ') + std::string(label);
}

void NewerBudgetFileWriter::appendHeader(std::int32_t timeStep, std::int32_t stressPeriod,
                                         std::string_view label, std::int32_t a, std::int32_t b,
                                         std::int32_t c) {
  appendInt(timeStep);
  appendInt(stressPeriod);
  bytes_ += rightJustifiedLabel(label);
  appendInt(a);
  appendInt(b);
  appendInt(c);
}

void NewerBudgetFileWriter::appendSecondHeader(std::int32_t storageForm) {
  appendInt(storageForm);
  for (const double time : times_) appendReal(time);
}

void NewerBudgetFileWriter::appendInt(std::int32_t value) { appendNumber(bytes_, value); }
void NewerBudgetFileWriter::appendReal(double value) { appendNumber(bytes_, value); }
void NewerBudgetFileWriter::appendName(std::string_view name) { bytes_ += padded(name, 16); }

void NewerBudgetFileWriter::writeCellValues(std::int32_t timeStep, std::int32_t stressPeriod,
                                            std::string_view label,
                                            std::span<const double> values) {
  // The cast makes the whole product std::size_t rather than a 32-bit one. The check comes before
  // the first append, so a refused record leaves the bytes as they were.
  if (values.size() != static_cast<std::size_t>(columns_) * rows_ * layers_) {
    throw std::invalid_argument("one value per cell");
  }
  // The layer count is negative where a second header follows.
  appendHeader(timeStep, stressPeriod, label, columns_, rows_, -layers_);
  appendSecondHeader(1);
  for (const double value : values) appendReal(value);
}

void NewerBudgetFileWriter::writeConnectionFlows(std::int32_t timeStep, std::int32_t stressPeriod,
                                                 std::span<const double> flows) {
  // The number of flows stands in the columns field, with 1 row and 1 layer, so the header alone
  // tells how many values follow. It is not compared with a grid; the caller matches it to the
  // length of JA.
  appendHeader(timeStep, stressPeriod, "FLOW-JA-FACE", static_cast<std::int32_t>(flows.size()), 1,
               -1);
  appendSecondHeader(1);
  for (const double flow : flows) appendReal(flow);
}

void NewerBudgetFileWriter::writeList(std::int32_t timeStep, std::int32_t stressPeriod,
                                      std::string_view label,
                                      const std::array<std::string, 4>& names,
                                      const std::vector<std::string>& auxiliaryNames,
                                      const std::vector<Entry>& entries) {
  // Entries are checked before the header goes out, so a wrong one leaves no half-written list
  // behind.
  for (const Entry& entry : entries) {
    if (entry.values.size() != auxiliaryNames.size() + 1) {
      throw std::invalid_argument("an entry holds the flow and one value per auxiliary name");
    }
  }
  appendHeader(timeStep, stressPeriod, label, columns_, rows_, -layers_);
  appendSecondHeader(6);
  for (const std::string& name : names) appendName(name);
  // Counts the flow as well as the auxiliary values, so it is one more than the names that follow.
  // With two auxiliary names and three entries the record takes 264 bytes: 168 up to and including
  // the entry count, then 32 per entry.
  appendInt(static_cast<std::int32_t>(auxiliaryNames.size()) + 1);
  for (const std::string& name : auxiliaryNames) appendName(name);
  appendInt(static_cast<std::int32_t>(entries.size()));
  for (const Entry& entry : entries) {
    appendInt(entry.cell);
    appendInt(entry.other);
    for (const double value : entry.values) appendReal(value);
  }
}

void NewerBudgetFileWriter::writePackageList(std::int32_t timeStep, std::int32_t stressPeriod,
                                             std::string_view label, std::string_view model,
                                             std::string_view package,
                                             const std::vector<std::string>& auxiliaryNames,
                                             const std::vector<Entry>& entries) {
  const std::string m(model);
  writeList(timeStep, stressPeriod, label, {m, m, m, std::string(package)}, auxiliaryNames,
            entries);
}

void NewerBudgetFileWriter::writeExchange(std::int32_t timeStep, std::int32_t stressPeriod,
                                          std::string_view model, std::string_view exchange,
                                          std::string_view otherModel,
                                          const std::vector<Entry>& entries) {
  const std::string other(otherModel);
  // There are no auxiliary names, so an entry must hold exactly one value, the flow.
  writeList(timeStep, stressPeriod, "FLOW-JA-FACE",
            {std::string(model), std::string(exchange), other, other}, {}, entries);
}

}  // namespace varnostelk
