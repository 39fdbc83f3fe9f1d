/*
 * Runs varnostelk on damaged, cut-off or mixed-up input files and checks the message, the byte
 * offset it gives and the listing left behind. Most tests build sound bytes for a small structured
 * grid of 12 cells or a refined unstructured one of 27 nodes, change one thing, and pass budget,
 * grid and zone bytes to runWithGrid, which returns status, errors and listing. In the messages,
 * unit 12 is the budget file model.cbc and unit 14 the grid file model.grb. The expected offsets
 * are worked out here from the file layout, so a change that moves bytes ahead of a fault also
 * moves the offset to expect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "newer_layout_support.h"
#include "tools/budget_writer/budget_file_writer.h"

namespace varnostelk::testing {
namespace {

// A 2-layer grid of 2 rows and 3 columns with a removed cell, and two balanced time steps.
GridFileContents smallGrid() {
  // The one 0 is at index 8, so the removed cell is cell 9: layer 2, row 1, column 3. Cell numbers
  // in messages and in JA count from 1, while the vectors here count from 0.
  return structuredGrid(2, 2, 3, {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1});
}
// One head per cell in the order of the grid's cells; the removed cell 9 holds a place too (the 0
// at index 8), so that the heads after it stay with their cells.
const std::vector<double> smallHeads{5, 4, 3, 6, 2, 1, 4, 3, 0, 2, 1, 0};

// The exchange record lies between the two time steps, and its owner is EXG rather than a package
// of the model. The file has 9 records in all, four from each balanced step and one for the
// exchange; the test that cuts this file counts on that number.
std::string smallBudget() {
  const GridFileContents grid = smallGrid();
  NewerBudgetFileWriter budget(3, 2, 2);
  writeBalancedStep(budget, grid, 1, 1, smallHeads, {{"CHD", {1, 7}}});
  budget.writeExchange(1, 1, "MODEL", "EXG", "OTHER", {{2, 1, {1.0}}});
  writeBalancedStep(budget, grid, 2, 1, smallHeads, {{"CHD", {1, 7}}});
  return budget.bytes();
}

// One zone number per layer: zone 1 for cells 1 to 6 and zone 2 for cells 7 to 12.
const std::string smallZones = constantZoneFile(2, 2, 3, {1, 2});

// Gives the tail that ends each located message. It adds neither the "varnostelk: " prefix nor the
// final line break, so tests that compare the whole error text add both themselves.
std::string messageAt(const std::string& what, int unit, const std::string& file,
                      std::uint64_t offset) {
  return what + " (unit " + std::to_string(unit) + ", file " + file + ", byte offset " +
         std::to_string(offset) + ")";
}

// The listing up to and with the name of the grid file.
std::string listingBeforeTheGrid(const std::string& listing) {
  // The leading space belongs to the mark, since the listing sets a blank before the file name.
  const std::string mark = " model.grb";
  const std::size_t at = listing.find(mark);
  // A listing that never came to the grid file's name is returned whole, as is one without the
  // line ends looked for below.
  if (at == std::string::npos) return listing;
  const std::size_t end = listing.find("\r\n  \r\n", at);
  // The 6 is the length of the searched text (CR, LF, two blanks, CR, LF), so the two line ends
  // stay in the result. When this result equals the whole listing, nothing was printed after the
  // grid file's name.
  return end == std::string::npos ? listing : listing.substr(0, end + 6);
}

// Tries each length from the empty file up to one byte short of the whole, so the cuts fall inside
// the header lines, the definitions and the values. The offset differs from cut to cut and is left
// open; the wording before it is fixed.
TEST(NewerLayoutDamaged, GridFileCutAnywhereStopsTheRunNamingTheGridFile) {
  const std::string grid = gridFileBytes(smallGrid());
  const std::string budget = smallBudget();
  for (std::size_t length = 0; length < grid.size(); ++length) {
    const NewerRunResult run = runWithGrid(budget, grid.substr(0, length), smallZones);
    // An assertion rather than an expectation: a cut file that is accepted ends the test at once,
    // instead of repeating the failure for the remaining lengths.
    ASSERT_EQ(run.status, 1) << length;
    EXPECT_NE(run.errors.find("varnostelk: the binary grid file ends inside "), std::string::npos)
        << length << ": " << run.errors;
    EXPECT_NE(run.errors.find("(unit 14, file model.grb, byte offset "), std::string::npos)
        << run.errors;
    // Nothing after the grid file's name: the listing keeps what was written.
    EXPECT_EQ(listingBeforeTheGrid(run.listing), run.listing) << length;
  }
}

// The line of the grid file that begins with `start` replaced by `text`, padded to its length.
std::string withLine(std::string bytes, const std::string& start, const std::string& text) {
  // The search takes the first match anywhere in the bytes, not just at the start of a line, so
  // `start` has to be a text whose first occurrence is the line meant.
  const std::size_t at = bytes.find(start);
  // Without the throw, a misspelt `start` would leave the file sound and the test would fail far
  // from the cause.
  if (at == std::string::npos) throw std::runtime_error("no line " + start);
  const std::size_t end = bytes.find('\n', at);
  std::string line = text;
  // Resizing to the old length pads a short text and would cut a long one. The file keeps its
  // size, so all later offsets hold: replacing the NCELLS line at 200 leaves the values at 1800.
  line.resize(end - at, ' ');
  return bytes.replace(at, end - at, line);
}

// Offset of the values of IA, JA, IDOMAIN in the small grid's file (16 definitions).
std::size_t valuesOffset(const GridFileContents& grid, const std::string& name) {
  const std::int64_t cells = grid.cellCount();
  const std::int64_t start = 200 + 16 * 100;
  // Five 4-byte integers come first, then three reals, then the column widths, row widths, tops
  // and bottoms as 8-byte reals. For the small grid this is 20 + 24 + 8 * (3 + 2 + 6 + 12) = 228
  // bytes, which puts IA at 2028.
  const std::int64_t sizes =
      5 * 4 + 3 * 8 + 8 * (grid.columns + grid.rows + grid.rows * grid.columns + cells);
  std::int64_t at = start + sizes;
  if (name == "IA") return static_cast<std::size_t>(at);
  // IA has one value more than there are cells, the last one closing the last row. With 12 cells
  // it takes 52 bytes, so the small grid's JA begins at 2080.
  at += 4 * (cells + 1);
  if (name == "JA") return static_cast<std::size_t>(at);
  at += 4 * grid.connectionCount();
  // Any name other than IA and JA ends up here, at the values that follow JA.
  return static_cast<std::size_t>(at);
}

// The order of the arguments matters: `cell` is the one whose row holds the entry, `neighbour` the
// one whose row lacks it. namedOnce(1, 12) and namedOnce(12, 1) are different faults, found at
// different entries of JA.
std::string namedOnce(int cell, int neighbour) {
  const std::string n = std::to_string(cell);
  const std::string m = std::to_string(neighbour);
  return "the connections of cell " + n + " in the binary grid file name cell " + m +
         ", but those of cell " + m + " do not name cell " + n +
         ": every connection is listed by both of its cells";
}

// One way to spoil a grid file and the complaint it must bring.
struct GridFault {
  std::string name;
  // A function, so the file is built when its case is run and not while the table is filled.
  std::function<std::string()> bytes;
  // The text without the program's prefix and without unit, file and offset, which messageAt adds.
  std::string message;
  // Where the fault is reported: a header or definition line for faults of the text, the value
  // itself for faults in IA or JA, and 200, the start of the definitions, when a definition is
  // missing.
  std::uint64_t offset;
};

// Two kinds of damage are used. withLine alters text in finished bytes and leaves the rest as it
// was, while withContents alters the grid's data and writes the file anew, so that lengths and
// definitions follow the change.
TEST(NewerLayoutDamaged, EveryFaultOfTheGridFileIsNamedWithItsOffset) {
  const GridFileContents good = smallGrid();
  const std::string bytes = gridFileBytes(good);
  const auto withContents = [&](const std::function<void(GridFileContents&)>& change) {
    // The inner function copies `good` and `change`. The parameter refers to a temporary that is
    // gone once the table entry is built, so holding it by reference would leave a dangling
    // reference when bytes() is called later.
    return [=] {
      GridFileContents grid = good;
      change(grid);
      return gridFileBytes(grid);
    };
  };
  // Entry i of IA or JA, counted from 0, lies 4 * i bytes after these starts. IA(4) is therefore
  // at ia + 12 and JA(3) at ja + 8.
  const std::size_t ia = valuesOffset(good, "IA");
  const std::size_t ja = valuesOffset(good, "JA");
  // Row 1 of JA is 1, 2, 4, 7: the cell itself, then its neighbours by column, row and layer.
  // Swapping 2 and 4 gives 1, 4, 2, 7, and the 2 at ja + 8 is out of order. Adding 12 makes it the
  // fifth entry, at ja + 16. For cell 12 the added 1 comes right after the diagonal; since IA
  // counts from 1, that entry has index good.ia[11].
  const std::vector<GridFault> faults{
      {"another kind", [&] { return withLine(bytes, "GRID DIS", "GRID DISX"); },
       "the binary grid file begins with \"GRID DISX\", not \"GRID DIS\" (a structured grid), "
       "\"GRID DISV\" (a vertex grid) or \"GRID DISU\" (an unstructured grid)",
       0},
      // The definitions of a structured grid under the header of an unstructured one.
      {"another kind's definitions", [&] { return withLine(bytes, "GRID DIS", "GRID DISU"); },
       "the binary grid file of an unstructured grid defines no NODES", 200},
      {"another version", [&] { return withLine(bytes, "VERSION", "VERSION 2"); },
       "header line \"VERSION 2\" of the binary grid file is not VERSION followed by a number from "
       "1 to 1",
       50},
      {"no definitions", [&] { return withLine(bytes, "NTXT", "NTXT 0"); },
       "header line \"NTXT 0\" of the binary grid file is not NTXT followed by a number from 1 to "
       "10000",
       100},
      {"a type of its own", [&] { return withLine(bytes, "NCELLS", "NCELLS REAL NDIM 0 # 12"); },
       "definition line \"NCELLS REAL NDIM 0 # 12\" of the binary grid file has the type \"REAL\", "
       "not INTEGER or DOUBLE",
       200},
      {"a line that is none", [&] { return withLine(bytes, "NLAY", "NLAY"); },
       "definition line \"NLAY\" of the binary grid file is not NAME TYPE NDIM n ...", 300},
      {"printed size not the stored one",
       [&] { return withLine(bytes, "NCELLS", "NCELLS INTEGER NDIM 0 # 13"); },
       "the binary grid file gives NCELLS as 13 in its definition line but as 12 in its values",
       1800},
      {"IA of another count",
       withContents([](GridFileContents& g) { g.ia.push_back(g.ia.back()); }),
       "the binary grid file defines 14 values of IA where its sizes call for 13", 200 + 12 * 100},
      {"IA not from 1", withContents([](GridFileContents& g) { g.ia[0] = 2; }),
       "IA(1) of the binary grid file is 2; the rows must start at 1, never go back, and end at "
       "NJA + 1 = " +
           std::to_string(good.connectionCount() + 1),
       ia},
      {"IA going back", withContents([](GridFileContents& g) { g.ia[3] = g.ia[2] - 1; }),
       "IA(4) of the binary grid file is " + std::to_string(good.ia[2] - 1) +
           "; the rows must start at 1, never go back, and end at NJA + 1 = " +
           std::to_string(good.connectionCount() + 1),
       ia + 12},
      {"JA outside the grid", withContents([](GridFileContents& g) { g.ja[2] = 13; }),
       "JA(3) of the binary grid file names cell 13, outside the grid of 12 cells", ja + 8},
      {"JA without the diagonal first",
       withContents([](GridFileContents& g) { std::swap(g.ja[0], g.ja[1]); }),
       "the connections of active cell 1 in the binary grid file do not begin with the cell itself",
       ja},
      {"JA out of order", withContents([](GridFileContents& g) { std::swap(g.ja[1], g.ja[2]); }),
       "the connections of cell 1 in the binary grid file name cell 2 out of ascending order",
       ja + 8},
      // One neighbour changed, left out or added on one side: the rows are in order, but a
      // connection is listed by one of its cells only.
      {"a neighbour changed", withContents([](GridFileContents& g) { g.ja[3] = 8; }),
       namedOnce(1, 8), ja + 12},
      {"a neighbour left out of one row",
       withContents([](GridFileContents& g) { removeFromRow(g, 2, 1); }), namedOnce(1, 2), ja + 4},
      {"a higher neighbour in one row alone",
       withContents([](GridFileContents& g) { addToRow(g, 1, 12); }), namedOnce(1, 12), ja + 16},
      {"a lower neighbour in one row alone",
       withContents([](GridFileContents& g) { addToRow(g, 12, 1); }), namedOnce(12, 1),
       ja + 4 * static_cast<std::size_t>(good.ia[11])},
      {"a neighbour named twice", withContents([](GridFileContents& g) { g.ja[2] = 2; }),
       "the connections of cell 1 in the binary grid file name cell 2 out of ascending order",
       ja + 8},
      {"a removed cell with connections",
       withContents([](GridFileContents& g) { g.idomain[0] = 0; }),
       "cell 1 is removed (IDOMAIN 0) but has connections in the binary grid file", ia},
      {"bytes after the last values", [&] { return bytes + "x"; },
       "the binary grid file goes on after the values of its last definition", bytes.size()},
      {"no IDOMAIN", [&] { return withLine(bytes, "IDOMAIN", "IDOMAIX INTEGER NDIM 1 12"); },
       "the binary grid file of a structured grid defines no IDOMAIN", 200},
  };
  const std::string budget = smallBudget();
  for (const GridFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    const NewerRunResult run = runWithGrid(budget, fault.bytes(), smallZones);
    EXPECT_EQ(run.status, 1);
    // The whole error text is compared, so a second message, or one more word, fails the case as
    // well.
    EXPECT_EQ(run.errors,
              "varnostelk: " + messageAt(fault.message, 14, "model.grb", fault.offset) + "\n");
    // A faulty grid file must stop the run before any result is printed, so the listing may not go
    // past the file's name.
    EXPECT_EQ(listingBeforeTheGrid(run.listing), run.listing);
  }
}

// The refined grid of 27 nodes, with the vertices of its nodes after the connections, and a
// balanced step on it; zones by the layer each node was built in.
std::string unstructuredBudget(const GridFileContents& grid) {
  // The writer takes columns, rows and layers in that order; an unstructured grid is written as 27
  // by 1 by 1.
  NewerBudgetFileWriter budget(27, 1, 1);
  std::vector<double> heads;
  // The heads vary from node to node so that water flows between them, and the first 15 nodes
  // stand half a unit higher than the others. Node 0 gets 0.5, node 5 gets 1.5 and node 15 gets 3.
  for (int node = 0; node < 27; ++node) heads.push_back(node % 4 + (node < 15 ? 0.5 : 0.0));
  writeBalancedStep(budget, grid, 1, 1, heads, {{"CHD", {1}}});
  return budget.bytes();
}

// The nodes count from 0 here: 0 to 14 are zone 1 and 15 to 26 zone 2, the same division the heads
// use.
std::string unstructuredZones() {
  std::vector<int> zones;
  for (int node = 0; node < 27; ++node) zones.push_back(node < 15 ? 1 : 2);
  return cellZoneFile(1, 1, 27, zones);
}

// The connection table of an unstructured grid is held to what the other grids' tables are:
// each row from its node in ascending order, every connection listed by both its nodes, no row
// for a removed node; and its NJA to the budget file's connection flows.
TEST(NewerLayoutDamaged, EveryFaultOfAnUnstructuredGridFileIsNamedWithItsOffset) {
  const GridFileContents good = refinedGrid(3, 4, 1, 1);
  const std::string bytes = gridFileBytes(good);
  const std::string budget = unstructuredBudget(good);
  // The undamaged files must run first. Otherwise a status of 1 further down could come from the
  // budget or the zones instead of the fault put into the grid file.
  ASSERT_EQ(runWithGrid(budget, bytes, unstructuredZones()).status, 0);
  // As in the structured test, the returned function owns copies of the grid and of the change,
  // because it is called after the temporary it was made from has gone.
  const auto withContents = [&](const std::function<void(GridFileContents&)>& change) {
    return [=] {
      GridFileContents grid = good;
      change(grid);
      return gridFileBytes(grid);
    };
  };
  // NODES and NJA, the origin and angle, TOP and BOT before IA and JA.
  const std::size_t ia = 200 + 16 * 100 + 2 * 4 + 3 * 8 + 2 * 8 * 27;
  const std::size_t ja = ia + 4 * 28;
  // For the neighbour left out, the entry reported is the one that remains: 21 in the row of node
  // 7. Its place is looked up in the sound table, starting at good.ia[6] - 1, the row's first
  // entry counted from 0. Taking 7 out of row 21 shortens a later row, so the place still holds in
  // the damaged file.
  const std::vector<GridFault> faults{
      {"printed size not the stored one",
       [&] { return withLine(bytes, "NODES", "NODES INTEGER NDIM 0 # 28"); },
       "the binary grid file gives NODES as 28 in its definition line but as 27 in its values",
       1800},
      {"no NJA", [&] { return withLine(bytes, "NJA", "NJB INTEGER NDIM 0 # 7"); },
       "the binary grid file of an unstructured grid defines no NJA", 200},
      {"IA of another count",
       withContents([](GridFileContents& g) { g.ia.push_back(g.ia.back()); }),
       "the binary grid file defines 29 values of IA where its sizes call for 28", 200 + 7 * 100},
      {"JA outside the grid", withContents([](GridFileContents& g) { g.ja[2] = 28; }),
       "JA(3) of the binary grid file names cell 28, outside the grid of 27 cells", ja + 8},
      {"JA without the diagonal first",
       withContents([](GridFileContents& g) { std::swap(g.ja[0], g.ja[1]); }),
       "the connections of active cell 1 in the binary grid file do not begin with the cell itself",
       ja},
      {"JA out of order", withContents([](GridFileContents& g) { std::swap(g.ja[1], g.ja[2]); }),
       "the connections of cell 1 in the binary grid file name cell 2 out of ascending order",
       ja + 8},
      // The cell under the small cells leaves one of them out of its row.
      {"a neighbour left out of one row",
       withContents([](GridFileContents& g) { removeFromRow(g, 21, 7); }), namedOnce(7, 21),
       ja + 4 * static_cast<std::size_t>(
                    std::find(good.ja.begin() + good.ia[6] - 1, good.ja.end(), 21) -
                    good.ja.begin())},
      {"a removed node with connections",
       withContents([](GridFileContents& g) { g.idomain[0] = 0; }),
       "cell 1 is removed (IDOMAIN 0) but has connections in the binary grid file", ia},
  };
  for (const GridFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    // The budget and the zones stay sound in all cases, so the fault in the grid file is the one
    // thing that can be complained of.
    const NewerRunResult run = runWithGrid(budget, fault.bytes(), unstructuredZones());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "varnostelk: " + messageAt(fault.message, 14, "model.grb", fault.offset) + "\n");
    EXPECT_EQ(listingBeforeTheGrid(run.listing), run.listing);
  }
  // A grid of as many nodes, one of them removed: fewer connections than the budget file's.
  std::vector<std::int32_t> removed(27, 1);
  // Index 26 is node 27. Removing it takes away its own row and its entries in the rows of its
  // neighbours, while the number of nodes stays at 27 and the cell counts still agree.
  removed[26] = 0;
  const GridFileContents other = refinedGrid(3, 4, 1, 1, removed);
  const NewerRunResult run = runWithGrid(budget, gridFileBytes(other), unstructuredZones());
  EXPECT_EQ(run.status, 1);
  // This fault belongs to the budget record and so is reported under unit 12, though it is the
  // grid file that was exchanged. The text searched for stops before the offset, which is not
  // checked here.
  EXPECT_NE(run.errors.find("record \"    FLOW-JA-FACE\" (time step 1, stress period 1) holds " +
                            std::to_string(good.connectionCount()) +
                            " connection flows where the binary grid file \"model.grb\" has " +
                            std::to_string(other.connectionCount()) +
                            " connections (its NJA): the budget file and the binary grid file "
                            "are not of one model (unit 12, file model.cbc, byte offset "),
            std::string::npos)
      << run.errors;
}

// The budget and zones are those of the 27-node grid and do not fit the grid that is cut. This
// does no harm, because the run must stop at the end of the grid file before the sizes are
// compared.
TEST(NewerLayoutDamaged, UnstructuredGridFileCutAnywhereStopsTheRunNamingTheGridFile) {
  const GridFileContents grid = refinedGrid(2, 2, 0, 0);
  const std::string bytes = gridFileBytes(grid);
  const std::string budget = unstructuredBudget(refinedGrid(3, 4, 1, 1));
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    const NewerRunResult run = runWithGrid(budget, bytes.substr(0, length), unstructuredZones());
    ASSERT_EQ(run.status, 1) << length;
    EXPECT_NE(run.errors.find("varnostelk: the binary grid file ends inside "), std::string::npos)
        << length << ": " << run.errors;
    EXPECT_EQ(listingBeforeTheGrid(run.listing), run.listing) << length;
  }
}

TEST(NewerLayoutDamaged, GridSizesThatDoNotAgreeAreNamed) {
  // NCOL 2: 2 x 2 x 2 = 8 cells, while the file says 12.
  std::string bytes = gridFileBytes(smallGrid());
  // The new line leaves out the printed size. With "# 3" still in it, the run would complain that
  // the printed and stored sizes differ, and never come to compare NCELLS with the product.
  bytes = withLine(bytes, "NCOL", "NCOL INTEGER NDIM 0");
  // NCOL is the fourth stored integer, after NCELLS, NLAY and NROW, so it lies 12 bytes into the
  // values, at 1812.
  const std::size_t ncol = 200 + 16 * 100 + 12;
  // Setting one byte is enough: the integers are stored low byte first, and the other three bytes
  // of the 3 that was there are zero. The fault is still reported at 1800, where NCELLS stands.
  bytes[ncol] = 2;
  const NewerRunResult run = runWithGrid(smallBudget(), bytes, smallZones);
  EXPECT_EQ(run.errors, "varnostelk: " +
                            messageAt("the binary grid file gives NCELLS as 12, not NLAY x NROW x "
                                      "NCOL = 2 x 2 x 2",
                                      14, "model.grb", 1800) +
                            "\n");
}

// Differs from the removed cell with IDOMAIN 0, which is reported for its own row. Here the
// complaint is about cell 1, whose row names the inactive cell 2.
TEST(NewerLayoutDamaged, GridNamingARemovedCellIsRefused) {
  GridFileContents grid = smallGrid();
  // Cell 2's row keeps its connections, though it is said to be pass-through.
  grid.idomain[1] = -1;
  const NewerRunResult run = runWithGrid(smallBudget(), gridFileBytes(grid), smallZones);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("varnostelk: the connections of cell 1 in the binary grid file name "
                            "cell 2, which is not active"),
            std::string::npos)
      << run.errors;
}

// Budget records follow one another with no count or end mark, so a file cut exactly between two
// records cannot be told from a shorter, complete one and is accepted. A cut anywhere else must be
// reported.
TEST(NewerLayoutDamaged, BudgetFileCutAnywhereStopsTheRunUnlessAtARecordsEnd) {
  const std::string budget = smallBudget();
  const std::string grid = gridFileBytes(smallGrid());
  const NewerRunResult whole = runWithGrid(budget, grid, smallZones);
  ASSERT_EQ(whole.status, 0) << whole.errors;
  std::size_t completeRuns = 0;
  // Starts at 1 and stops short of the full length, so neither the empty file nor the whole one is
  // among the cuts.
  for (std::size_t length = 1; length < budget.size(); ++length) {
    const NewerRunResult run = runWithGrid(budget.substr(0, length), grid, smallZones, true, 97);
    if (run.status == 0) {
      ++completeRuns;
      continue;
    }
    EXPECT_NE(run.errors.find("varnostelk: the budget file ends inside "), std::string::npos)
        << length << ": " << run.errors;
    EXPECT_NE(run.errors.find("(unit 12, file model.cbc, byte offset "), std::string::npos);
    // What a cut run printed must be the beginning of the sound run's listing: results finished
    // before the cut stay as they were, and nothing is added after them.
    EXPECT_TRUE(whole.listing.starts_with(run.listing)) << length;
  }
  // The file ends after one of the first 8 of its 9 records.
  EXPECT_EQ(completeRuns, 8u);
}

// One faulty record, the way to write it and the complaint it must bring. There is no offset to
// give, since the test checks the message just up to the words "byte offset".
struct BudgetFault {
  std::string name;
  std::function<void(NewerBudgetFileWriter&)> write;
  std::string message;
};

TEST(NewerLayoutDamaged, EveryFaultOfABudgetRecordIsNamedWithItsOffset) {
  const GridFileContents grid = smallGrid();
  const std::vector<double> cells(12, 0.0);
  // The numbers in the messages follow from the layout. The compact header is a 4-byte form and
  // three 8-byte reals, 28 bytes, and 12 cells of 8 bytes make 96. The count of values per entry
  // includes the flow itself, so a count of 3 calls for two names, and with just "Q" written the
  // second has 0 of its 16 bytes. Labels are padded on the left to 16 characters.
  const std::vector<BudgetFault> faults{
      {"form 3",
       [](NewerBudgetFileWriter& b) {
         b.appendHeader(1, 1, "STO-SS", 3, 2, -2);
         b.appendSecondHeader(3);
       },
       "record \"          STO-SS\" (time step 1, stress period 1) has storage form 3, which "
       "the newer layout does not provide for (forms 1 and 6)"},
      {"positive layer count",
       [](NewerBudgetFileWriter& b) { b.appendHeader(1, 1, "STO-SS", 3, 2, 2); },
       "record \"          STO-SS\" (time step 1, stress period 1) has a layer count of 2; every "
       "record of a budget file read with a binary grid file has a negative one"},
      {"no values per entry",
       [](NewerBudgetFileWriter& b) {
         b.appendHeader(1, 1, "WEL", 3, 2, -2);
         b.appendSecondHeader(6);
         for (int k = 0; k < 4; ++k) b.appendName("M");
         b.appendInt(0);
       },
       "record \"             WEL\" (time step 1, stress period 1) has 0 values per list entry; "
       "an entry needs at least 1"},
      {"negative entry count",
       [](NewerBudgetFileWriter& b) {
         b.appendHeader(1, 1, "WEL", 3, 2, -2);
         b.appendSecondHeader(6);
         for (int k = 0; k < 4; ++k) b.appendName("M");
         b.appendInt(1);
         b.appendInt(-1);
       },
       "record \"             WEL\" (time step 1, stress period 1) has a negative list entry "
       "count (-1)"},
      {"cut inside the compact header",
       [](NewerBudgetFileWriter& b) {
         b.appendHeader(1, 1, "STO-SS", 3, 2, -2);
         b.appendInt(1);
       },
       "the budget file ends inside the compact header of record \"          STO-SS\" (time "
       "step 1, stress period 1): 4 of 28 bytes present"},
      {"cut inside the names of the values",
       [](NewerBudgetFileWriter& b) {
         b.appendHeader(1, 1, "WEL", 3, 2, -2);
         b.appendSecondHeader(6);
         for (int k = 0; k < 4; ++k) b.appendName("M");
         b.appendInt(3);
         b.appendName("Q");
       },
       "the budget file ends inside value name 2 of 2 of record \"             WEL\" (time step "
       "1, stress period 1): 0 of 16 bytes present"},
      {"cut inside the values",
       [](NewerBudgetFileWriter& b) {
         b.appendHeader(1, 1, "STO-SS", 3, 2, -2);
         b.appendSecondHeader(1);
         b.appendInt(0);
       },
       "the budget file ends inside the data of record \"          STO-SS\" (time step 1, stress "
       "period 1): 4 of 96 bytes present"},
      {"entry outside the grid",
       [](NewerBudgetFileWriter& b) {
         b.writePackageList(1, 1, "WEL", "M", "W", {}, {{1, 1, {1.0}}, {13, 2, {1.0}}});
       },
       "list entry of record \"             WEL\" (time step 1, stress period 1) names cell 13, "
       "outside the grid of 12 cells"},
      {"connection flows of another grid",
       [](NewerBudgetFileWriter& b) { b.writeConnectionFlows(1, 1, std::vector<double>(40, 0.0)); },
       "record \"    FLOW-JA-FACE\" (time step 1, stress period 1) holds 40 connection flows where "
       "the binary grid file \"model.grb\" has " +
           std::to_string(grid.connectionCount()) +
           " connections (its NJA): the budget file and the binary grid file are not of one "
           "model"},
  };
  for (const BudgetFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    NewerBudgetFileWriter budget(3, 2, 2);
    // A sound record comes first, so the fault is met in the second one, after reading of the
    // budget file has begun well.
    budget.writeCellValues(1, 1, "STO-SS", cells);
    fault.write(budget);
    const NewerRunResult run = runWithGrid(budget.bytes(), gridFileBytes(grid), smallZones);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.errors.find("varnostelk: " + fault.message + " (unit 12, file model.cbc, byte offset "),
        std::string::npos)
        << run.errors;
  }
}

// The shared example's budget file with grid files of other models.
TEST(NewerLayoutDamaged, GridFileOfAnotherModelIsNamed) {
  // The example has 3 layers, 20 rows and 30 columns. Each zone file below fits the exchanged grid
  // and not the example, so that the sizes of the budget's first record are what the run stumbles
  // on.
  const std::string budget = newerExampleFile("model.cbc");
  // Rows and columns are exchanged, so both differ and the cell count agrees. The columns are
  // compared first; they follow the step, the period and the 16-byte label, at 4 + 4 + 16 = 24.
  const NewerRunResult turned = runWithGrid(budget, gridFileBytes(structuredGrid(3, 30, 20)),
                                            constantZoneFile(3, 30, 20, {1, 1, 1}));
  // Each size is compared as the older layout's records are, at its own field.
  EXPECT_EQ(turned.errors,
            "varnostelk: " +
                messageAt("record \"          STO-SS\" (time step 1, stress period 1) has 30 "
                          "columns where the binary grid file has 20: the budget file and the "
                          "binary grid file are not of one model",
                          12, "model.cbc", 24) +
                "\n");
  // The columns agree now, so the row count at byte 28 is the first to differ. The layers differ
  // too, but are not mentioned.
  const NewerRunResult otherRows = runWithGrid(budget, gridFileBytes(structuredGrid(2, 30, 30)),
                                               constantZoneFile(2, 30, 30, {1, 1}));
  EXPECT_EQ(otherRows.errors,
            "varnostelk: " +
                messageAt("record \"          STO-SS\" (time step 1, stress period 1) has 20 "
                          "rows where the binary grid file has 30: the budget file and the "
                          "binary grid file are not of one model",
                          12, "model.cbc", 28) +
                "\n");
  // Rows and columns agree and a layer is missing, which shows in the number of values: 3 x 20 x
  // 30 = 1800 against 2 x 20 x 30 = 1200. The offset is that of the first size field, 24.
  const NewerRunResult smaller = runWithGrid(budget, gridFileBytes(structuredGrid(2, 20, 30)),
                                             constantZoneFile(2, 20, 30, {1, 1}));
  EXPECT_EQ(smaller.errors,
            "varnostelk: " +
                messageAt("record \"          STO-SS\" (time step 1, stress period 1) holds 1800 "
                          "values where the binary grid file has 1200 cells: the budget file and "
                          "the binary grid file are not of one model",
                          12, "model.cbc", 24) +
                "\n");
}

// A budget file of the older layout with the grid of the small grid file, in 4-byte or 8-byte
// reals (the latter's records of values are laid out as those of the newer layout).
std::string olderBudget(BudgetFileWriter::Layout layout, bool compact = true) {
  BudgetFileWriter budget({3, 2, 2}, layout);
  const std::vector<float> values(12, 1.0f);
  // The labels are given in full 16-character form, blanks included, whereas the writer of the
  // newer layout is handed short ones.
  for (const char* label : {"         STORAGE", "   CONSTANT HEAD", "FLOW RIGHT FACE "}) {
    if (compact) {
      budget.writeCompactGrid(1, 1, label, values);
    } else {
      budget.writePlainGrid(1, 1, label, values);
    }
  }
  return budget.bytes();
}

// A package's own budget file, as a stream package writes it: lists about its reaches, whose
// dimensions are their entry count, 1 and -1, the package named as the owner after the model.
std::string packageBudget(const std::string& package, const std::vector<std::string>& labels) {
  std::string bytes;
  for (const std::string& label : labels) {
    // The 3 is the number of entries in the list below, not a number of columns; the two have to
    // change together.
    NewerBudgetFileWriter record(3, 1, 1);
    record.writeList(1, 1, label, {"MODEL", package, "MODEL", package}, {},
                     {{1, 2, {0.5}}, {2, 3, {-0.25}}, {3, 1, {0.0}}});
    // A budget file has no header of its own, so the bytes of single records set one after another
    // are a valid file.
    bytes += record.bytes();
  }
  return bytes;
}

// The listing ends with the two lines that show this file name in its 80-column field.
bool endsAfterFileName(const std::string& listing, const std::string& name) {
  // The blank, the name and the filling make up the 80 columns: "model.cbc" is followed by 70
  // blanks. A name of more than 79 characters would make the unsigned difference wrap round.
  return listing.ends_with(" " + name + std::string(79 - name.size(), ' ') + "\r\n  \r\n");
}

// A pair of files, either of which may be the wrong one, and the complaint it must bring.
struct NamedFileMistake {
  std::string name;
  std::function<std::string()> budget;
  std::function<std::string()> grid;
  // False runs the program without --grid; the grid bytes are then not what the case is about, and
  // the listing is not checked.
  bool withGrid;
  std::string message;
  std::uint64_t offset;
  // Most mistakes are reported for the budget file. A case that blames the grid file gives 14,
  // from which the test also derives the file name to expect.
  int unit = 12;
};

// Files named in one another's place, and budget files of another kind given with a grid file:
// each is said to be what it is, with what to do, before anything is misread; the listing ends
// after the name of the file that is wrong.
TEST(NewerLayoutMistakes, AFileNamedInTheWrongPlaceIsSaidToBeWhatItIs) {
  const std::string gridBytes = gridFileBytes(smallGrid());
  // Gives the same sound grid file for either place, so a case can name it as the grid, as the
  // budget or as both.
  const auto grid = [&] { return gridBytes; };
  // Begins a message that is put together as older + "4" + olderEnd, the digit being the size of
  // the reals in the file.
  const std::string older =
      "the budget file is of the older layout: its first records give the grid themselves (2 "
      "layers, 2 rows and 3 columns) with ";
  const std::string olderEnd =
      "-byte reals, and none names a model and package or holds connection flows; such a file is "
      "read without a binary grid file: leave out --grid";
  const std::string package =
      "the budget file is the budget file of package SFR-1, not of a model: its records name "
      "SFR-1 (of model MODEL) as their owner and give the flows of the package's own features "
      "(its reaches, lakes, wells or cells), not those of the model's cells; name the budget file "
      "of model MODEL with --budget";
  // Continues a message that has just said "(of the newer" or "(of the older", hence the closing
  // bracket near its start.
  const std::string gridIsBudget =
      " layout), not a binary grid file, which begins with \"GRID DIS\", \"GRID DISV\" or "
      "\"GRID DISU\": name the grid file the simulator saved with the budget file (its name often "
      "ends in .grb) with "
      "--grid";
  // A package's file is reported at byte 80, where the first record names the package: 24 bytes of
  // step, period and label, 12 of sizes and 28 of compact header lead to the four 16-byte names at
  // 64, and the package is the second of them. The other mistakes show in how the file begins and
  // are reported at 0.
  const std::vector<NamedFileMistake> mistakes{
      {"older layout of 4-byte reals", [] { return olderBudget({}); }, grid, true,
       older + "4" + olderEnd, 0},
      {"older layout of 8-byte reals", [] { return olderBudget({.realBytes = 8}); }, grid, true,
       older + "8" + olderEnd, 0},
      {"older layout without compact headers", [] { return olderBudget({}, false); }, grid, true,
       older + "4" + olderEnd, 0},
      {"files swapped", grid, [] { return smallBudget(); }, true,
       "the budget file is a binary grid file (it begins with \"GRID DIS\"), and the binary grid "
       "file model.grb is a budget file: the two are named the other way round; give --budget "
       "model.grb --grid model.cbc",
       0},
      {"grid file for both", grid, grid, true,
       "the budget file is a binary grid file (it begins with \"GRID DIS\"), not a budget file: "
       "name it with --grid, and the budget file the simulator saved with it with --budget",
       0},
      {"grid file without --grid", grid, grid, false,
       "the file is a binary grid file (it begins with \"GRID DIS\"), not a budget file: name it "
       "with --grid FILE, and the budget file the simulator saved with it with --budget FILE",
       0},
      {"unstructured grid file without --grid",
       [] {
         return gridFileBytes(unstructuredGrid({{1}, {0}}));
       },
       grid, false,
       "the file is a binary grid file (it begins with \"GRID DISU\"), not a budget file: name "
       "it with --grid FILE, and the budget file the simulator saved with it with --budget FILE",
       0},
      {"budget file for the grid file", [] { return smallBudget(); }, [] { return smallBudget(); },
       true, "the binary grid file is a budget file (of the newer" + gridIsBudget, 0, 14},
      {"older budget file for the grid file", [] { return smallBudget(); },
       [] { return olderBudget({}); }, true,
       "the binary grid file is a budget file (of the older" + gridIsBudget, 0, 14},
      {"a listing for the budget file",
       [] {
         return std::string("\r\n   GROUNDWATER FLOW MODEL\r\n   LISTING OF RUN valley-7\r\n");
       },
       grid, true,
       "the budget file is text, not a budget file: it begins with \"\\x0D\\x0A   GROUNDWATER FLOW "
       "MODEL\\x0D\\x0A   LIST\"... (a listing or a zone file, say), where a budget file begins "
       "with the binary header of its first record; name the budget file the simulator saved (its "
       "name often ends in .cbc or .bud) with --budget",
       0},
      {"a package's budget file",
       [] {
         return packageBudget("SFR-1", {"FLOW-JA-FACE", "GWF", "RAINFALL"});
       },
       grid, true, package, 80},
      {"a package's budget file without --grid",
       [] {
         return packageBudget("SFR-1", {"GWF", "STORAGE"});
       },
       grid, false, package + ", and its binary grid file with --grid", 80},
  };
  for (const NamedFileMistake& mistake : mistakes) {
    SCOPED_TRACE(mistake.name);
    const NewerRunResult run =
        runWithGrid(mistake.budget(), mistake.grid(), smallZones, mistake.withGrid);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "varnostelk: " +
                  messageAt(mistake.message, mistake.unit,
                            mistake.unit == 14 ? "model.grb" : "model.cbc", mistake.offset) +
                  "\n");
    // With a grid file given, the listing must stop right after the name of the file at fault. A
    // wrong budget file therefore ends it before the grid file's name appears.
    if (mistake.withGrid) {
      EXPECT_TRUE(endsAfterFileName(run.listing, mistake.unit == 14 ? "model.grb" : "model.cbc"))
          << run.listing;
    }
  }
}

// A mover writes a budget file of its own too; so does every advanced package.
TEST(NewerLayoutMistakes, EveryPackagesOwnBudgetFileIsNamedByItsPackage) {
  // The name reported comes from the records, so other package names must pass through unchanged.
  // The labels play no part in it: each file has the same two records.
  for (const std::string name : {"LAK-1", "MAW-WEST", "UZF-1", "MVR"}) {
    const NewerRunResult run = runWithGrid(packageBudget(name, {"MOVER-FLOW", "MOVER-FLOW"}),
                                           gridFileBytes(smallGrid()), smallZones);
    EXPECT_NE(run.errors.find("the budget file is the budget file of package " + name +
                              ", not of a model"),
              std::string::npos)
        << run.errors;
  }
}

// A connection both cells list is taken, however far apart they lie; a budget file of the grid
// without it has one connection flow too few for each of its cells.
TEST(NewerLayoutDamaged, ConnectionFlowsOfAGridOfOtherConnectionsAreNamed) {
  GridFileContents joined = smallGrid();
  // Both rows get the new entry, the first cell naming the last and the last the first. With just
  // one of the two calls the grid file itself would be refused.
  addToRow(joined, 1, 12);
  addToRow(joined, 12, 1);
  NewerBudgetFileWriter own(3, 2, 2);
  writeBalancedStep(own, joined, 1, 1, smallHeads, {{"CHD", {1, 7}}});
  // The control run: a budget written for the joined grid is accepted, so the refusal below is due
  // to the older connection flows and not to the unusual connection.
  const NewerRunResult taken = runWithGrid(own.bytes(), gridFileBytes(joined), smallZones);
  EXPECT_EQ(taken.status, 0) << taken.errors;

  // This writer is never run; it measures the storage record that comes before the connection
  // flows in smallBudget. That record is 36 + 28 + 96 = 160 bytes long, so the size field of the
  // next one is at 160 + 24 = 184.
  NewerBudgetFileWriter storage(3, 2, 2);
  storage.writeCellValues(1, 1, "STO-SS", std::vector<double>(12, 0.0));
  const NewerRunResult other = runWithGrid(smallBudget(), gridFileBytes(joined), smallZones);
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(other.errors,
            "varnostelk: " +
                messageAt("record \"    FLOW-JA-FACE\" (time step 1, stress period 1) holds " +
                              std::to_string(smallGrid().connectionCount()) +
                              " connection flows where the binary grid file \"model.grb\" has " +
                              std::to_string(joined.connectionCount()) +
                              " connections (its NJA): the budget file and the binary grid file "
                              "are not of one model",
                          12, "model.cbc", storage.bytes().size() + 24) +
                "\n");
}

// The shared example's grid file with one neighbour of one cell changed: the rows stay in
// order and name active cells, and the run gave other numbers with status 0.
TEST(NewerLayoutDamaged, ExampleGridFileWithOneNeighbourChangedIsRefused) {
  // Serves just to work out where JA begins. This needs the grid's dimensions and not its
  // connections, so the example file itself is not parsed.
  const GridFileContents contents = structuredGrid(3, 20, 30);
  std::string grid = newerExampleFile("model.dis.grb");
  const std::size_t ja = valuesOffset(contents, "JA");
  // Cell 1 lists 2, 31 and 601 (the cell below it); 602 is next to 601.
  std::int32_t below = 0;
  // Entry 3 of row 1, after 1, 2 and 31, lies 12 bytes into JA; 601 is 20 x 30 + 1, the first cell
  // of the second layer. The bytes are copied because the position in the string need not be
  // aligned for an integer.
  std::memcpy(&below, grid.data() + ja + 12, 4);
  // Makes sure the offset is right before anything is overwritten. If the example's layout were to
  // change, the test would stop here and not damage some other value.
  ASSERT_EQ(below, 601);
  const std::int32_t changed = 602;
  // Four bytes replace four, so the file keeps its length. Row 1 becomes 1, 2, 31, 602, still
  // ascending and within the grid, which leaves the missing entry in the row of cell 602 as the
  // one sign of the change.
  grid.replace(ja + 12, 4, reinterpret_cast<const char*>(&changed), 4);
  const NewerRunResult run =
      runWithGrid(newerExampleFile("model.cbc"), grid, constantZoneFile(3, 20, 30, {1, 2, 3}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors,
            "varnostelk: " + messageAt(namedOnce(1, 602), 14, "model.grb", ja + 12) + "\n");
  EXPECT_EQ(listingBeforeTheGrid(run.listing), run.listing);
}

}  // namespace
}  // namespace varnostelk::testing
