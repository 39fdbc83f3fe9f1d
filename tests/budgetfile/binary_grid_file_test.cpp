#include "budgetfile/binary_grid_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "budgetfile/byte_source.h"
#include "common/run_failure.h"
#include "tools/budget_writer/newer_budget_writer.h"

namespace varnostelk {
namespace {

BinaryGrid read(const std::string& bytes, std::size_t viewBytes = defaultMemoryViewBytes) {
  // The source ends with this function, so the tests use the grid after its bytes are gone.
  const auto source = makeMemoryByteSource(bytes, "model.grb", viewBytes);
  return readBinaryGridFile(*source);
}

// The reader's rows and neighbours, as IA and JA of the file (1-based).
void expectRows(const BinaryGrid& grid, const GridFileContents& contents) {
  ASSERT_EQ(grid.cellCount, contents.cellCount());
  ASSERT_EQ(grid.connectionCount, contents.connectionCount());
  // Runs one past the last cell, because the final row start marks the end of the last row.
  for (std::size_t cell = 0; cell <= static_cast<std::size_t>(grid.cellCount); ++cell) {
    ASSERT_EQ(grid.rowStart(cell) + 1, static_cast<std::uint32_t>(contents.ia[cell])) << cell;
  }
  for (std::size_t cell = 0; cell < static_cast<std::size_t>(grid.cellCount); ++cell) {
    for (std::size_t p = grid.rowStart(cell); p < grid.rowStart(cell + 1); ++p) {
      ASSERT_EQ(grid.neighbour(cell, p) + 1, contents.ja[p]) << cell << " " << p;
    }
  }
}

// The shared example's grid file as the simulator wrote it: the writer makes the same rows.
TEST(BinaryGridFile, TheExampleReadsAsTheWriterBuildsItsGrid) {
  std::ifstream file(
      std::string(VARNOSTELK_SOURCE_DIR) + "/tests/data/newer-layout-example/model.dis.grb",
      std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  const BinaryGrid grid = read(bytes.str());
  EXPECT_EQ(grid.kind, GridKind::structured);
  EXPECT_EQ(grid.layers, 3);
  EXPECT_EQ(grid.rows, 20);
  EXPECT_EQ(grid.columns, 30);
  // 1800 cells each list themselves, and 1740 + 1710 + 1200 neighbouring pairs count twice: 1800 +
  // 9300 = 11100.
  EXPECT_EQ(grid.connectionCount, 11100);
  expectRows(grid, structuredGrid(3, 20, 30));
  EXPECT_EQ(gridFileBytes(structuredGrid(3, 20, 30)).size(), bytes.str().size());
}

TEST(BinaryGridFile, StructuredAndVertexGridsReadInPiecesOfAnySize) {
  const std::vector<GridFileContents> grids{
      structuredGrid(2, 3, 4,
                     {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
      vertexGrid(3, {{1, 2}, {0, 2}, {0, 1}}, {1, 1, 1, -1, 1, 0, 1, 1, 1})};
  for (const GridFileContents& contents : grids) {
    // Views of 1 and 3 bytes are shorter than a four-byte integer, so values must be joined across
    // views.
    for (const std::size_t viewBytes : {1, 3, 7, 4096}) {
      const BinaryGrid grid = read(gridFileBytes(contents), viewBytes);
      EXPECT_EQ(grid.kind, contents.vertex ? GridKind::vertex : GridKind::structured);
      expectRows(grid, contents);
    }
  }
}

std::string exampleFile(const std::string& path) {
  std::ifstream file(std::string(VARNOSTELK_SOURCE_DIR) + "/tests/data/" + path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The shared unstructured example: 435 nodes in no layers, one layer of one row here; the cell
// under the four small cells has them all above it; the last node is removed, its row empty.
TEST(BinaryGridFile, TheUnstructuredExampleIsOneLayerOfOneRowOfItsNodes) {
  const BinaryGrid grid = read(exampleFile("newer-layout-examples/disu_refined/disu.disu.grb"));
  EXPECT_EQ(grid.kind, GridKind::unstructured);
  EXPECT_EQ(grid.cellCount, 435);
  EXPECT_EQ(grid.layers, 1);
  EXPECT_EQ(grid.rows, 1);
  EXPECT_EQ(grid.columns, 435);
  EXPECT_EQ(grid.connectionCount, 2610);
  EXPECT_FALSE(grid.isActive(434));
  EXPECT_EQ(grid.rowStart(434), 2610u);
  std::vector<std::int64_t> row;
  for (std::size_t p = grid.rowStart(212); p < grid.rowStart(213); ++p) {
    row.push_back(grid.neighbour(212, p) + 1);
  }
  EXPECT_EQ(row, (std::vector<std::int64_t>{213, 66, 67, 68, 69, 201, 212, 214, 225, 357}));
}

// Unstructured grids with and without the vertices of their nodes (16 definitions or 11), with
// removed nodes, and the other kinds beside them.
TEST(BinaryGridFile, UnstructuredGridsWithAndWithoutVerticesReadInPiecesOfAnySize) {
  std::vector<std::int32_t> removed(27, 1);
  removed[0] = 0;
  removed[7] = 0;  // a small cell
  removed[26] = 0;
  for (const bool withVertices : {true, false}) {
    for (const GridFileContents& contents :
         {refinedGrid(3, 4, 1, 1, {}, withVertices), refinedGrid(3, 4, 1, 1, removed, withVertices),
          refinedGrid(1, 1, 0, 0, {}, withVertices)}) {
      const std::string bytes = gridFileBytes(contents);
      SCOPED_TRACE(bytes.substr(0, 200));
      EXPECT_TRUE(bytes.starts_with("GRID DISU"));
      EXPECT_EQ(bytes.substr(100, 7), withVertices ? "NTXT 16" : "NTXT 11");
      for (const std::size_t viewBytes : {1, 3, 7, 4096}) {
        const BinaryGrid grid = read(bytes, viewBytes);
        EXPECT_EQ(grid.kind, GridKind::unstructured);
        EXPECT_EQ(grid.layers, 1);
        EXPECT_EQ(grid.rows, 1);
        EXPECT_EQ(grid.columns, contents.columns);
        expectRows(grid, contents);
      }
    }
  }
  // The four small cells and the cell under them.
  const GridFileContents grid = refinedGrid(3, 4, 1, 1);
  EXPECT_EQ(grid.cellCount(), 27);
  EXPECT_EQ(std::vector<std::int32_t>(grid.ja.begin() + grid.ia[20] - 1,
                                      grid.ja.begin() + grid.ia[21] - 1),
            (std::vector<std::int32_t>{21, 6, 7, 8, 9, 17, 20, 22, 25}));
}

// A cell in plan next to all others: its neighbours lie at more distances than a byte names.
TEST(BinaryGridFile, NeighboursAtManyDistancesAreKeptByNumber) {
  std::vector<std::vector<std::int32_t>> plan(600);
  // Cell 0 gets neighbours at distances 1 to 599, and each of them points back to it.
  for (std::int32_t c = 1; c < 600; ++c) {
    plan[0].push_back(c);
    plan[static_cast<std::size_t>(c)].push_back(0);
  }
  const GridFileContents contents = vertexGrid(2, plan);
  const BinaryGrid grid = read(gridFileBytes(contents));
  EXPECT_FALSE(grid.neighboursByDistance());
  expectRows(grid, contents);
}

// The cells in plan of a vertex grid, each next to every other: more distances than the rows
// of a structured grid have, though few enough to be kept by distance.
std::vector<std::vector<std::int32_t>> everyCellNextToEvery(std::int32_t cells) {
  std::vector<std::vector<std::int32_t>> plan(static_cast<std::size_t>(cells));
  for (std::int32_t c = 0; c < cells; ++c) {
    for (std::int32_t m = 0; m < cells; ++m) {
      if (m != c) plan[static_cast<std::size_t>(c)].push_back(m);
    }
  }
  return plan;
}

// A cell in plan next to every other, which are next to it only: more distances than a byte
// names.
std::vector<std::vector<std::int32_t>> star(std::int32_t cells) {
  std::vector<std::vector<std::int32_t>> plan(static_cast<std::size_t>(cells));
  for (std::int32_t c = 1; c < cells; ++c) {
    plan[0].push_back(c);
    plan[static_cast<std::size_t>(c)].push_back(0);
  }
  return plan;
}

// JA is followed by IDOMAIN and ICELLTYPE, the last values of every kind of file but that of an
// unstructured grid with vertices.
std::uint64_t neighboursOffset(const GridFileContents& contents) {
  return gridFileBytes(contents).size() - 8 * static_cast<std::uint64_t>(contents.cellCount()) -
         4 * static_cast<std::uint64_t>(contents.connectionCount());
}

// A connection that both of its cells list is taken however far apart they lie, in grids
// whose neighbours are kept in each of the reader's forms.
struct GridForm {
  std::string name;
  GridFileContents contents;
  bool byDistance;
  bool fewDistances;
};

std::vector<GridForm> gridForms() {
  GridFileContents joined = structuredGrid(2, 3, 4, {1,  1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1,  //
                                                     -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  addToRow(joined, 1, 24);
  addToRow(joined, 24, 1);
  return {{"structured", joined, true, true},
          {"vertex, many distances", vertexGrid(2, everyCellNextToEvery(12)), true, false},
          {"vertex, neighbours by number", vertexGrid(1, star(300)), false, false},
          {"unstructured", refinedGrid(3, 4, 1, 1, {}, false), true, false}};
}

TEST(BinaryGridFile, ConnectionsListedByBothCellsAreTakenInEveryForm) {
  for (const GridForm& form : gridForms()) {
    SCOPED_TRACE(form.name);
    const BinaryGrid grid = read(gridFileBytes(form.contents));
    EXPECT_EQ(grid.neighboursByDistance(), form.byDistance);
    if (form.byDistance) {
      EXPECT_EQ(grid.distances().size() <= 16, form.fewDistances);
    }
    expectRows(grid, form.contents);
  }
}

std::string namedOnce(std::int32_t cell, std::int32_t neighbour) {
  const std::string n = std::to_string(cell);
  const std::string m = std::to_string(neighbour);
  return "the connections of cell " + n + " in the binary grid file name cell " + m +
         ", but those of cell " + m + " do not name cell " + n +
         ": every connection is listed by both of its cells";
}

// The position in JA of `neighbour` in the row of `cell` (both from 1).
std::uint64_t positionOf(const GridFileContents& contents, std::int32_t cell,
                         std::int32_t neighbour) {
  for (auto p = static_cast<std::size_t>(contents.ia[static_cast<std::size_t>(cell - 1)] - 1);
       p < static_cast<std::size_t>(contents.ia[static_cast<std::size_t>(cell)] - 1); ++p) {
    if (contents.ja[p] == neighbour) return p;
  }
  throw std::invalid_argument("no such neighbour");
}

// A connection one of its cells lists and the other does not is refused naming the first cell
// in order that lists it, the neighbour, and the offset of its entry in JA; whichever side
// lists it, and in every form of the reader.
TEST(BinaryGridFile, ConnectionsListedByOneCellAreRefusedInEveryForm) {
  struct Change {
    std::string name;
    std::function<void(GridFileContents&)> change;
    std::int32_t cell;  // the first cell that lists a connection alone, and that neighbour
    std::int32_t neighbour;
  };
  const std::vector<Change> changes{
      {"left out of the higher row", [](GridFileContents& g) { removeFromRow(g, 2, 1); }, 1, 2},
      {"left out of the lower row", [](GridFileContents& g) { removeFromRow(g, 1, 2); }, 2, 1},
      {"added to the lower row", [](GridFileContents& g) { addToRow(g, 3, 23); }, 3, 23},
      {"added to the higher row", [](GridFileContents& g) { addToRow(g, 23, 3); }, 23, 3},
  };
  for (const GridForm& form : gridForms()) {
    for (const Change& change : changes) {
      SCOPED_TRACE(form.name + ": " + change.name);
      GridFileContents contents = form.contents;
      change.change(contents);
      const std::uint64_t offset =
          neighboursOffset(contents) + 4 * positionOf(contents, change.cell, change.neighbour);
      for (const std::size_t viewBytes : {std::size_t{5}, defaultMemoryViewBytes}) {
        try {
          read(gridFileBytes(contents), viewBytes);
          ADD_FAILURE() << "taken";
        } catch (const RunFailure& failure) {
          EXPECT_EQ(std::string(failure.what()), namedOnce(change.cell, change.neighbour) +
                                                     " (unit 14, file model.grb, byte offset " +
                                                     std::to_string(offset) + ")");
        }
      }
    }
  }
}

// A grid of more rows than the reader holds the sets of distances of at once: a connection
// listed by one side is found wherever its rows lie, the two in one block of rows or in two.
TEST(BinaryGridFile, ConnectionsListedByOneCellAreFoundAcrossTheBlocksOfRows) {
  const GridFileContents grid = structuredGrid(2, 200, 200);
  EXPECT_NO_THROW(read(gridFileBytes(grid)));
  const std::int32_t lastOfBlock = 65536;  // the first block of rows ends with this cell
  // The cell that lists the connection alone, its neighbour, and whether the connection was
  // added to the cell's row (at a distance of its own) or left out of the neighbour's.
  struct ListedAlone {
    std::int32_t cell;
    std::int32_t neighbour;
    bool added;
  };
  const std::vector<ListedAlone> cases{
      {1, 3, true},
      {2, 1, false},
      {lastOfBlock, lastOfBlock + 1, false},
      {lastOfBlock + 1, lastOfBlock, false},
      {lastOfBlock - 100, lastOfBlock + 100, false},
      {lastOfBlock + 100, lastOfBlock - 100, false},
      {30000, 70000, false},  // a layer apart, the farthest distance
      {70000, 30000, false},
      {79999, 80000, false},
  };
  for (const ListedAlone& alone : cases) {
    SCOPED_TRACE(std::to_string(alone.cell) + " lists " + std::to_string(alone.neighbour));
    GridFileContents changed = grid;
    if (alone.added) {
      addToRow(changed, alone.cell, alone.neighbour);
    } else {
      removeFromRow(changed, alone.neighbour, alone.cell);
    }
    const std::uint64_t offset =
        neighboursOffset(changed) + 4 * positionOf(changed, alone.cell, alone.neighbour);
    try {
      read(gridFileBytes(changed));
      ADD_FAILURE() << "taken";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(std::string(failure.what()), namedOnce(alone.cell, alone.neighbour) +
                                                 " (unit 14, file model.grb, byte offset " +
                                                 std::to_string(offset) + ")");
    }
  }
}

}  // namespace
}  // namespace varnostelk
