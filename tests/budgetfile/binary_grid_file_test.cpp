/*
 * Checks that the grid file reader recovers the cells and connections from which a file was built.
 * Each test turns grid contents into bytes or loads a stored file, reads them through a byte
 * source held in memory, and compares the result with the contents row by row. The reader counts
 * from 0 and the file from 1, so the comparisons add 1.
 */
#include "budgetfile/binary_grid_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "budgetfile/byte_source.h"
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

}  // namespace
}  // namespace varnostelk
