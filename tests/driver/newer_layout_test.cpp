#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "newer_layout_support.h"
#include "run_test_support.h"

namespace varnostelk::testing {
namespace {

// Grid line of the zone file for the example: 3 layers, 20 rows, 30 columns.
const std::vector<int> exampleLayers{1, 2, 3};

// One row of the printed budget. The text and package stay apart because the test picks one or the
// other as the term name, depending on the row.
struct PrintedRow {
  int stressPeriod = 0;
  int timeStep = 0;
  std::string text;
  std::string package;
  double in = 0;
  double out = 0;
};

std::vector<PrintedRow> printedBudget(
    const std::string& csv = newerExampleFile("printed-budget.csv")) {
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  std::vector<PrintedRow> rows;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    std::string field;
    while (std::getline(split, field, ',')) fields.push_back(field);
    if (fields.size() == 5) fields.insert(fields.begin() + 4, "");
    rows.push_back({std::stoi(fields[0]), std::stoi(fields[1]), fields[2], fields[3],
                    std::stod(fields[4]), std::stod(fields[5])});
  }
  return rows;
}

// Every printed term of every step, and the totals, as the run's zone 1 gives them.
void expectPrintedBudget(const NewerRunResult& run, const std::vector<PrintedRow>& printed) {
  const auto values = tableValues(run.table);
  std::map<std::tuple<int, int, std::string>, std::set<std::string>> textsOfPackage;
  for (const PrintedRow& row : printed) {
    textsOfPackage[{row.stressPeriod, row.timeStep, row.package}].insert(row.text);
  }
  for (const PrintedRow& row : printed) {
    // Storage is named by its record, every package by its name, or by the record where it
    // writes several; the totals are TOTAL.
    const bool severalTexts =
        textsOfPackage.at({row.stressPeriod, row.timeStep, row.package}).size() > 1;
    const std::string term = row.text == "TOTAL"                           ? "TOTAL"
                             : row.text.starts_with("STO") || severalTexts ? row.text
                                                                           : row.package;
    SCOPED_TRACE(std::to_string(row.stressPeriod) + "," + std::to_string(row.timeStep) + " " +
                 term);
    const auto in = values.find({row.stressPeriod, row.timeStep, "zone 1", "in", term, ""});
    const auto out = values.find({row.stressPeriod, row.timeStep, "zone 1", "out", term, ""});
    ASSERT_NE(in, values.end());
    ASSERT_NE(out, values.end());
    EXPECT_NEAR(in->second, row.in, 5e-5);
    EXPECT_NEAR(out->second, row.out, 5e-5);
  }
}

TEST(NewerLayoutExample, EveryTermOfEveryStepMatchesThePrintedBudgetWithAllCellsInOneZone) {
  const NewerRunResult run =
      runWithGrid(newerExampleFile("model.cbc"), newerExampleFile("model.dis.grb"),
                  constantZoneFile(3, 20, 30, {1, 1, 1}));
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<PrintedRow> printed = printedBudget();
  ASSERT_EQ(printed.size(), 64u);
  expectPrintedBudget(run, printed);
}

// Every page of the listing balances, at least `leastPages` of them, and every exchange
// between numbered zones is the same seen from both.
void expectBalancedPagesAndMirroredExchanges(const NewerRunResult& run, std::size_t leastPages) {
  std::size_t pages = 0;
  for (std::size_t at = run.listing.find("Percent Discrepancy ="); at != std::string::npos;
       at = run.listing.find("Percent Discrepancy =", at + 1)) {
    EXPECT_EQ(run.listing.substr(at + 21, 20), std::string(16, ' ') + "0.00");
    ++pages;
  }
  EXPECT_GE(pages, leastPages);
  std::size_t exchanges = 0;
  const auto values = tableValues(run.table);
  for (const auto& [key, value] : values) {
    const auto& [period, step, page, direction, term, partner] = key;
    if (term != "ZONE" || partner == "0") continue;
    const auto mirror = values.find(
        {period, step, "zone " + partner, direction == "in" ? "out" : "in", term, page.substr(5)});
    ASSERT_NE(mirror, values.end());
    EXPECT_NEAR(mirror->second, value, 1e-9 * std::max(1.0, std::abs(value)));
    ++exchanges;
  }
  EXPECT_GT(exchanges, 0u);
}

// Zones by layer, blocks of a layer (with two cells in no zone), and 300 zones in blocks of 2 x 3
// cells (too many for the whole exchange matrix to be held), across the constant-head column:
// every page balances and every exchange is the same seen from both zones.
TEST(NewerLayoutExample, ZonesByLayerAndByBlocksBalanceAndAgreeOnEveryExchange) {
  std::vector<int> blocks;
  std::vector<int> smallBlocks;
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 20; ++i) {
      for (int j = 0; j < 30; ++j) {
        const bool none = k == 1 && i == 5 && (j == 3 || j == 4);
        blocks.push_back(none ? 0 : 1 + (i >= 10) * 2 + (j >= 15) + (k == 2 ? 4 : 0));
        smallBlocks.push_back(none ? 0 : 1 + k * 100 + i / 2 * 10 + j / 3);
      }
    }
  }
  for (const std::string& zones :
       {constantZoneFile(3, 20, 30, exampleLayers), cellZoneFile(3, 20, 30, blocks),
        cellZoneFile(3, 20, 30, smallBlocks)}) {
    const NewerRunResult run =
        runWithGrid(newerExampleFile("model.cbc"), newerExampleFile("model.dis.grb"), zones, true,
                    defaultMemoryViewBytes, 300);
    ASSERT_EQ(run.status, 0) << run.errors;
    expectBalancedPagesAndMirroredExchanges(run, 24);
  }
}

std::string unstructuredExampleFile(const std::string& name) {
  return newerExamplesFile("disu_refined", name);
}

// The shared unstructured example: 435 nodes (one of them removed) in one array of zones, the
// grid line "1 1 435".
TEST(NewerLayoutUnstructuredExample,
     EveryTermOfEveryStepMatchesThePrintedBudgetWithAllNodesInOneZone) {
  const NewerRunResult run =
      runWithGrid(unstructuredExampleFile("disu.cbc"), unstructuredExampleFile("disu.disu.grb"),
                  unstructuredExampleFile("disu.all.zon"));
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<PrintedRow> printed =
      printedBudget(unstructuredExampleFile("printed-budget.csv"));
  ASSERT_EQ(printed.size(), 42u);
  expectPrintedBudget(run, printed);
  EXPECT_NE(run.listing.find(fileNameLines(" The binary grid file is:", "model.grb") +
                             gridLines("   1 layers         1 rows       435 columns") +
                             fileNameLines(" The zone file is:", "model.zon")),
            std::string::npos)
      << run.listing;
}

std::string advancedExampleFile(const std::string& name) {
  return newerExamplesFile("advanced_pkgs", name);
}

// Stream, lake, well and an unsaturated zone whose package writes three record texts, each a
// term by its text.
TEST(NewerLayoutAdvancedPackagesExample,
     EveryTermOfEveryStepMatchesThePrintedBudgetWithAllCellsInOneZone) {
  const NewerRunResult run =
      runWithGrid(advancedExampleFile("adv.cbc"), advancedExampleFile("adv.dis.grb"),
                  advancedExampleFile("adv.all.zon"));
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<PrintedRow> printed = printedBudget(advancedExampleFile("printed-budget.csv"));
  ASSERT_EQ(printed.size(), 50u);
  expectPrintedBudget(run, printed);
  EXPECT_NE(run.listing.find("                    UZF-GWD TO-MVR =    0.0000    \r\n"),
            std::string::npos)
      << run.listing;
}

TEST(NewerLayoutAdvancedPackagesExample, ZonesByLayerBalanceAndAgreeOnEveryExchange) {
  const NewerRunResult run =
      runWithGrid(advancedExampleFile("adv.cbc"), advancedExampleFile("adv.dis.grb"),
                  advancedExampleFile("adv.layer.zon"));
  ASSERT_EQ(run.status, 0) << run.errors;
  expectBalancedPagesAndMirroredExchanges(run, 10);
}

// Zones by the layer each node was built in (the four small cells and the cell under them in
// two zones), and node by node in 300 zones (too many for the whole exchange matrix).
TEST(NewerLayoutUnstructuredExample, ZonesByLayerAndNodeByNodeBalanceAndAgreeOnEveryExchange) {
  std::vector<int> scattered;
  for (int node = 0; node < 435; ++node) scattered.push_back(node * 7 % 300 + 1);
  for (const std::string& zones :
       {unstructuredExampleFile("disu.layer.zon"), cellZoneFile(1, 1, 435, scattered)}) {
    const NewerRunResult run =
        runWithGrid(unstructuredExampleFile("disu.cbc"), unstructuredExampleFile("disu.disu.grb"),
                    zones, true, defaultMemoryViewBytes, 300);
    ASSERT_EQ(run.status, 0) << run.errors;
    expectBalancedPagesAndMirroredExchanges(run, 18);
  }
}

// Nodes 1-15 in layer 1 (6-9 the small cells), 16-27 under them; node 8, a small cell, is
// removed.
std::vector<std::int32_t> refinedWithRemovedNode() {
  std::vector<std::int32_t> idomain(27, 1);
  idomain[7] = 0;
  return idomain;
}

// The zone file is one array of all the nodes, the removed one included (its number counts
// for nothing); the grid file with and without the vertices of its nodes gives one listing.
TEST(NewerLayoutRun, UnstructuredGridZonesAreOneArrayOfAllNodesRemovedOnesIncluded) {
  std::vector<double> heads;
  std::vector<int> zones;
  for (int node = 0; node < 27; ++node) {
    heads.push_back(node < 15 ? 10.0 + node % 5 : 13.0 - node % 3);
    zones.push_back(node == 7 ? 3 : (node < 15 ? 1 : 2));
  }
  const GridFileContents grid = refinedGrid(3, 4, 1, 1, refinedWithRemovedNode());
  NewerBudgetFileWriter budget(27, 1, 1);
  writeBalancedStep(budget, grid, 1, 1, heads, {});
  std::vector<double> released(27, 0.0);
  released[7] = 100.0;
  budget.writeCellValues(1, 1, "STO-SY", released);
  budget.writePackageList(1, 1, "WEL", "MODEL", "WEL-B", {}, {{8, 1, {50.0}}});
  // The flow into layer 1 from the nodes under it, and out of it.
  const std::vector<double> flows = connectionFlows(grid, heads);
  double into = 0;
  double outOf = 0;
  for (std::size_t n = 0; n < 15; ++n) {
    for (auto p = static_cast<std::size_t>(grid.ia[n]);
         p < static_cast<std::size_t>(grid.ia[n + 1] - 1); ++p) {
      if (grid.ja[p] > 15) (flows[p] > 0 ? into : outOf) += std::abs(flows[p]);
    }
  }
  ASSERT_GT(into, 0);
  ASSERT_GT(outOf, 0);
  const std::string zoneFile = cellZoneFile(1, 1, 27, zones);
  const NewerRunResult run = runWithGrid(budget.bytes(), gridFileBytes(grid), zoneFile);
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto values = tableValues(run.table);
  EXPECT_EQ((values.at({1, 1, "zone 1", "in", "ZONE", "2"})), into);
  EXPECT_EQ((values.at({1, 1, "zone 1", "out", "ZONE", "2"})), outOf);
  EXPECT_EQ((values.at({1, 1, "zone 2", "out", "ZONE", "1"})), into);
  EXPECT_EQ(values.count({1, 1, "zone 3", "in", "TOTAL", ""}), 0u) << "zone 3 has no page";
  EXPECT_EQ((values.at({1, 1, "zone 1", "in", "STO-SY", ""})), 0.0);
  EXPECT_EQ((values.at({1, 1, "zone 1", "in", "WEL-B", ""})), 0.0);
  EXPECT_TRUE(run.listing.starts_with(
      bannerLines() + fileNameLines(" The cell-by-cell budget file is:", "model.cbc") +
      fileNameLines(" The binary grid file is:", "model.grb") +
      gridLines("   1 layers         1 rows        27 columns") +
      fileNameLines(" The zone file is:", "model.zon")))
      << run.listing;
  const NewerRunResult withoutVertices = runWithGrid(
      budget.bytes(), gridFileBytes(refinedGrid(3, 4, 1, 1, refinedWithRemovedNode(), false)),
      zoneFile);
  EXPECT_EQ(withoutVertices.status, 0) << withoutVertices.errors;
  EXPECT_EQ(withoutVertices.listing, run.listing);
  EXPECT_EQ(withoutVertices.table, run.table);
}

// A zone file of an unstructured grid by layers, or with its node count alone on the first
// line, is told the line the grid takes.
TEST(NewerLayoutRun, UnstructuredZoneFileThatDoesNotFitIsToldTheLineItTakes) {
  const GridFileContents grid = refinedGrid(3, 4, 1, 1);
  NewerBudgetFileWriter budget(27, 1, 1);
  writeBalancedStep(budget, grid, 1, 1, std::vector<double>(27, 1.0), {});
  const std::string takes =
      "\"1 1 27\": an unstructured grid is 1 layer of 1 row of all its nodes, removed ones "
      "included";
  const NewerRunResult byLayers =
      runWithGrid(budget.bytes(), gridFileBytes(grid), constantZoneFile(2, 1, 15, {1, 2}));
  EXPECT_EQ(byLayers.status, 1);
  EXPECT_EQ(byLayers.errors,
            "varnostelk: the zone file is for a grid of 2 layers, 1 rows and 15 columns, but the "
            "binary grid file has 1 layers, 1 rows and 27 columns; a zone file of that grid "
            "begins with the line " +
                takes + " (unit 10, file model.zon, line 1)\n");
  const NewerRunResult nodesAlone =
      runWithGrid(budget.bytes(), gridFileBytes(grid), "27\nCONSTANT           1\n");
  EXPECT_EQ(nodesAlone.status, 1);
  EXPECT_EQ(nodesAlone.errors,
            "varnostelk: the first line of the zone file holds 1 number, \"27\", where the grid "
            "takes three: layers, rows and columns (for the grid of the binary grid file, " +
                takes +
                "); reading on for the second and third, line 2 gives: free-format value "
                "\"CONSTANT\" is not a whole number (unit 10, file model.zon, line 1)\n");
}

TEST(NewerLayoutRun, ListingNamesTheGridFileAfterTheBudgetFileAndTheGridFromIt) {
  const GridFileContents grid = structuredGrid(2, 1, 3);
  // The writer takes columns, rows, layers, the reverse of the order in structuredGrid and the
  // zone file helpers. Swapping them would describe another grid in the record headers.
  NewerBudgetFileWriter budget(3, 1, 2);
  writeBalancedStep(budget, grid, 1, 1, {1, 2, 3, 4, 5, 6}, {});
  const NewerRunResult run =
      runWithGrid(budget.bytes(), gridFileBytes(grid), constantZoneFile(2, 1, 3, {1, 2}));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(run.listing.starts_with(
      bannerLines() + fileNameLines(" The cell-by-cell budget file is:", "model.cbc") +
      fileNameLines(" The binary grid file is:", "model.grb") +
      gridLines("   2 layers         1 rows         3 columns") +
      fileNameLines(" The zone file is:", "model.zon")))
      << run.listing;
}

// Heads rising along the row: cell j + 1 gets (j + 1) from the cell after it, in a 1 x 4 grid of
// one layer; zones 1 1 2 2.
TEST(NewerLayoutRun, EachZoneCountsItsOwnSideOfAConnection) {
  const GridFileContents grid = structuredGrid(1, 1, 4);
  NewerBudgetFileWriter budget(4, 1, 1);
  // The differences are 1, 2 and 3. Only the middle one joins cells of different zones, so the
  // exchange is 2; the other two stay inside a zone and must not appear as exchange.
  writeBalancedStep(budget, grid, 1, 1, {0, 1, 3, 6}, {});
  const NewerRunResult run =
      runWithGrid(budget.bytes(), gridFileBytes(grid), cellZoneFile(1, 1, 4, {1, 1, 2, 2}));
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto values = tableValues(run.table);
  EXPECT_EQ((values.at({1, 1, "zone 1", "in", "ZONE", "2"})), 2.0);
  EXPECT_EQ((values.at({1, 1, "zone 1", "out", "ZONE", "2"})), 0.0);
  EXPECT_EQ((values.at({1, 1, "zone 2", "out", "ZONE", "1"})), 2.0);
  // Wells take what each cell's connections bring.
  EXPECT_EQ((values.at({1, 1, "zone 1", "out", "WEL-A", ""})), 2.0);
  // Cell 4 gives 3 and cell 3 keeps 3 - 2 = 1, so the wells put in 3 and take out 1. The two are
  // summed apart by sign and not netted to 2.
  EXPECT_EQ((values.at({1, 1, "zone 2", "in", "WEL-A", ""})), 3.0);
  EXPECT_EQ((values.at({1, 1, "zone 2", "out", "WEL-A", ""})), 1.0);
}

// A vertex grid of a ring of four cells in plan, two layers, zones by layer.
TEST(NewerLayoutRun, VertexGridZonesByLayerSeeTheFlowBetweenTheLayers) {
  const GridFileContents grid = vertexGrid(2, {{1, 3}, {0, 2}, {1, 3}, {0, 2}});
  // The count includes an entry of each cell for itself: 8 of those, 16 for the four ring
  // connections of two layers seen from both ends, and 8 for the four vertical ones seen from both
  // ends.
  ASSERT_EQ(grid.connectionCount(), 8 + 16 + 8);
  NewerBudgetFileWriter budget(4, 1, 2);
  // The layers differ by 2, 2, 3 and 2, which makes 9 upward. The head of 4 also drives flow
  // within the lower layer, which must stay out of the exchange because both ends are in zone 2.
  writeBalancedStep(budget, grid, 1, 1, {1, 1, 1, 1, 3, 3, 4, 3}, {});
  const NewerRunResult run =
      runWithGrid(budget.bytes(), gridFileBytes(grid), constantZoneFile(2, 1, 4, {1, 2}));
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto values = tableValues(run.table);
  EXPECT_EQ((values.at({1, 1, "zone 1", "in", "ZONE", "2"})), 9.0);
  EXPECT_EQ((values.at({1, 1, "zone 2", "out", "ZONE", "1"})), 9.0);
  EXPECT_EQ((values.at({1, 1, "zone 2", "in", "WEL-A", ""})), 9.0);
  // A vertex grid is shown as one row, with the cells of a layer as its columns.
  EXPECT_NE(run.listing.find("   2 layers         1 rows         4 columns"), std::string::npos);
}

// A vertex grid of one layer: a hub cell with ten neighbours in plan, each in a zone of its
// own, as a cell of a refined vertex grid may have; the hub's zone sees each of them.
TEST(NewerLayoutRun, ACellWithMoreNeighboursThanAStructuredGridSeesEveryOne) {
  // Each connection is listed from both ends, the hub being cell 0.
  std::vector<std::vector<std::int32_t>> neighbours(11);
  for (std::int32_t spoke = 1; spoke <= 10; ++spoke) {
    neighbours[0].push_back(spoke);
    neighbours[static_cast<std::size_t>(spoke)].push_back(0);
  }
  const GridFileContents grid = vertexGrid(1, neighbours);
  NewerBudgetFileWriter budget(11, 1, 1);
  std::vector<double> heads{50};
  std::vector<int> zones{1};
  for (int spoke = 1; spoke <= 10; ++spoke) {
    // The spokes run from 15 to 105 in steps of 10 around the hub's 50 and never equal it, so
    // every connection carries flow: spoke 4 at 45 takes 5 from the hub, spoke 5 at 55 gives it 5.
    heads.push_back(spoke * 10.0 + 5.0);
    zones.push_back(spoke + 1);
  }
  writeBalancedStep(budget, grid, 1, 1, heads, {});
  const NewerRunResult run =
      runWithGrid(budget.bytes(), gridFileBytes(grid), cellZoneFile(1, 1, 11, zones));
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto values = tableValues(run.table);
  for (int spoke = 1; spoke <= 10; ++spoke) {
    SCOPED_TRACE("spoke " + std::to_string(spoke));
    const std::string partner = std::to_string(spoke + 1);
    const double into = std::max(spoke * 10.0 + 5.0 - 50.0, 0.0);
    const double outOf = std::max(50.0 - spoke * 10.0 - 5.0, 0.0);
    EXPECT_EQ((values.at({1, 1, "zone 1", "in", "ZONE", partner})), into);
    EXPECT_EQ((values.at({1, 1, "zone 1", "out", "ZONE", partner})), outOf);
    EXPECT_EQ((values.at({1, 1, "zone " + partner, "out", "ZONE", "1"})), into);
  }
}

// Both shapes have four cells, so comparing cell counts would not notice the mismatch; the run has
// to compare layers, rows and columns one by one.
TEST(NewerLayoutRun, VertexZoneFileGivesLayersOneRowAndCellsPerLayer) {
  const GridFileContents grid = vertexGrid(2, {{1}, {0}});
  NewerBudgetFileWriter budget(2, 1, 2);
  writeBalancedStep(budget, grid, 1, 1, {1, 2, 3, 4}, {});
  const NewerRunResult run =
      runWithGrid(budget.bytes(), gridFileBytes(grid), constantZoneFile(2, 2, 1, {1, 2}));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("the zone file is for a grid of 2 layers, 2 rows and 1 columns, but "
                            "the binary grid file has 2 layers, 1 rows and 2 columns"),
            std::string::npos)
      << run.errors;
}

// A grid line of two numbers, the layers and the cells of a layer of a vertex grid: the message
// says what the line holds and gives the line the grid file calls for.
TEST(NewerLayoutRun, ZoneFileGridLineOfTwoNumbersIsToldTheLineItTakes) {
  const GridFileContents grid = vertexGrid(2, {{1}, {0}});
  NewerBudgetFileWriter budget(2, 1, 2);
  writeBalancedStep(budget, grid, 1, 1, {1, 2, 3, 4}, {});
  const NewerRunResult run = runWithGrid(budget.bytes(), gridFileBytes(grid),
                                         "2 2\nCONSTANT           1\nCONSTANT           2\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors,
            "varnostelk: the first line of the zone file holds 2 numbers, \"2 2\", where the grid "
            "takes three: layers, rows and columns (for the grid of the binary grid file, \"2 1 "
            "2\": a vertex grid has 1 row of the cells of a layer); reading on for the third, line "
            "2 gives: free-format value \"CONSTANT\" is not a whole number (unit 10, file "
            "model.zon, line 1)\n");
}

// The reals of a budget file read with a binary grid file are 8 bytes wide: naming that width
// reads it as the run without the option does.
TEST(NewerLayoutRun, RealBytesOfEightReadsAsWithoutTheOption) {
  const NewerRunResult plain =
      runWithGrid(newerExampleFile("model.cbc"), newerExampleFile("model.dis.grb"),
                  constantZoneFile(3, 20, 30, exampleLayers));
  ASSERT_EQ(plain.status, 0) << plain.errors;
  MemoryEnvironment environment;
  environment.files["model.cbc"] = newerExampleFile("model.cbc");
  environment.files["model.grb"] = newerExampleFile("model.dis.grb");
  environment.files["model.zon"] = constantZoneFile(3, 20, 30, exampleLayers);
  RunSettings settings;
  settings.budgetFile = "model.cbc";
  settings.gridFile = "model.grb";
  settings.zoneFile = "model.zon";
  settings.listingFile = "model.bal";
  settings.realBytes = 8;
  std::ostringstream errors;
  EXPECT_EQ(VARNOS(environment, errors, settings), 0) << errors.str();
  EXPECT_EQ(environment.listing(), plain.listing);
}

// Three layers of one column; the middle cell of the left column is pass-through, so the top
// and bottom cells connect across it; the right column's middle cell is removed.
TEST(NewerLayoutRun, RemovedAndPassThroughCellsAreInNoZoneAndTakePartInNothing) {
  // Cells are numbered layer by layer, so cell 3 is the pass-through one (-1) and cell 4 the
  // removed one (0). Their equal neighbouring offsets in ia mean that they own no entries, not
  // even for themselves.
  const GridFileContents grid = structuredGrid(3, 1, 2, {1, 1, -1, 0, 1, 1});
  // Left top to left bottom across the pass-through cell; no connection through the removed one.
  ASSERT_EQ(grid.ia, (std::vector<std::int32_t>{1, 4, 6, 6, 6, 9, 11}));
  NewerBudgetFileWriter budget(2, 1, 3);
  // Only the left column connects top to bottom, with 5 - 1 = 4 flowing from zone 3 to zone 1. The
  // zeros belong to the two cells without connections and drive nothing.
  std::vector<double> heads{1, 2, 0, 0, 5, 7};
  writeBalancedStep(budget, grid, 1, 1, heads, {});
  // A storage value in the removed cell, and a well listed there, count nowhere.
  budget.writeCellValues(1, 1, "STO-SY", std::vector<double>{0, 0, 0, 100, 0, 0});
  budget.writePackageList(1, 1, "WEL", "MODEL", "WEL-B", {}, {{4, 1, {50.0}}});
  // Zones by layer: the removed and pass-through cells of layer 2 say zone 2.
  const NewerRunResult run =
      runWithGrid(budget.bytes(), gridFileBytes(grid), constantZoneFile(3, 1, 2, {1, 2, 3}));
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto values = tableValues(run.table);
  EXPECT_EQ((values.at({1, 1, "zone 1", "in", "ZONE", "3"})), 4.0);
  EXPECT_EQ((values.at({1, 1, "zone 3", "out", "ZONE", "1"})), 4.0);
  EXPECT_EQ(values.count({1, 1, "zone 1", "in", "ZONE", "2"}), 0u);
  EXPECT_EQ(values.count({1, 1, "zone 2", "in", "TOTAL", ""}), 0u) << "zone 2 has no page";
  // The terms still have their line, because their records are in the step, but the 100 and the 50
  // in cell 4 add nothing to it.
  EXPECT_EQ((values.at({1, 1, "zone 3", "in", "STO-SY", ""})), 0.0);
  EXPECT_EQ((values.at({1, 1, "zone 3", "in", "WEL-B", ""})), 0.0);
}

TEST(NewerLayoutRun, ListTermsByPackageWithAuxiliaryValuesEmptyListsAndMovers) {
  const GridFileContents grid = structuredGrid(1, 1, 2);
  NewerBudgetFileWriter budget(2, 1, 1);
  budget.writeCellValues(1, 1, "STO-SS", std::vector<double>{1.5, -0.25});
  // Equal heads give zero flow on each connection, so only the storage and list records bring
  // figures to the page.
  budget.writeConnectionFlows(1, 1, connectionFlows(grid, {0, 0}));
  // This record must not become a term: the expected listing goes from STO-SS straight to WEL-1.
  budget.writeCellValues(1, 1, "DATA-SAT", std::vector<double>{1, 1});
  // With two auxiliary names, each entry carries three values and only the first is a flow. Adding
  // the others would turn WEL-1's 2 in and 3 out into larger figures.
  const std::vector<std::string> aux{"IFACE", "DENSITY"};
  // Two packages of one type, told apart by their names.
  budget.writePackageList(1, 1, "WEL", "MODEL", "WEL-1", aux,
                          {{1, 1, {-3.0, 7.0, 8.0}}, {2, 2, {2.0, 9.0, 10.0}}});
  budget.writePackageList(1, 1, "WEL", "MODEL", "WEL-2", {}, {{2, 1, {-4.0}}});
  // A list with no entries still gets its line of zeros, under the package name and not the record
  // text.
  budget.writePackageList(1, 1, "EVTA ", "MODEL", "EVT", {}, {});
  // A mover record goes by its text, since the name RIV alone would not set it apart from the
  // package's own flows.
  budget.writePackageList(1, 1, "RIV-TO-MVR", "MODEL", "RIV", {}, {{1, 1, {-0.5}}});
  const NewerRunResult run =
      runWithGrid(budget.bytes(), gridFileBytes(grid), constantZoneFile(1, 1, 2, {1}));
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string in = run.listing.substr(run.listing.find("IN:"));
  EXPECT_NE(in.find("                            STO-SS =    1.5000    \r\n"
                    "                             WEL-1 =    2.0000    \r\n"
                    "                             WEL-2 =    0.0000    \r\n"
                    "                               EVT =    0.0000    \r\n"
                    "                        RIV-TO-MVR =    0.0000    \r\n"),
            std::string::npos)
      << run.listing;
  const std::string out = run.listing.substr(run.listing.find("OUT:"));
  EXPECT_NE(out.find("                            STO-SS =   0.25000    \r\n"
                     "                             WEL-1 =    3.0000    \r\n"
                     "                             WEL-2 =    4.0000    \r\n"
                     "                               EVT =    0.0000    \r\n"
                     "                        RIV-TO-MVR =   0.50000    \r\n"),
            std::string::npos)
      << run.listing;
}

// 1 x 3 grid: cells 1 and 2 constant head in two packages, cell 3 ordinary.
TEST(NewerLayoutRun, ConstantHeadIsBookedPerConnectionToCellsThatAreNotConstantHead) {
  const GridFileContents grid = structuredGrid(1, 1, 3);
  NewerBudgetFileWriter budget(3, 1, 1);
  // The flow of 6 from cell 1 to cell 2 joins two constant-head cells and is dropped. The flow of
  // 3 from cell 2 to cell 3 counts for CHD-B even though both cells are in zone 2.
  writeBalancedStep(budget, grid, 1, 1, {10, 4, 1}, {{"CHD-A", {1}}, {"CHD-B", {2}}});
  const NewerRunResult run =
      runWithGrid(budget.bytes(), gridFileBytes(grid), cellZoneFile(1, 1, 3, {1, 2, 2}));
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto values = tableValues(run.table);
  // Between the two constant-head cells: no exchange and no constant-head flow.
  EXPECT_EQ(values.count({1, 1, "zone 1", "in", "ZONE", "2"}), 0u);
  // Cell 1 has no other connection, so zone 1 has nothing to report and gets no page.
  EXPECT_EQ(values.count({1, 1, "zone 1", "in", "TOTAL", ""}), 0u);
  // Cell 2 gives 3 to cell 3.
  EXPECT_EQ((values.at({1, 1, "zone 2", "in", "CHD-B", ""})), 3.0);
  EXPECT_EQ((values.at({1, 1, "zone 2", "out", "CHD-B", ""})), 0.0);
  EXPECT_EQ((values.at({1, 1, "zone 2", "in", "CHD-A", ""})), 0.0);
  EXPECT_EQ((values.at({1, 1, "zone 2", "out", "WEL-A", ""})), 3.0);
}

// The constant-head cells change from one step to the next and stay in the third: the second
// step is added again once its cells are known, the third as it is read; both give the pages of
// the same data alike.
TEST(NewerLayoutRun, ConstantHeadCellsThatChangeGiveThePagesOfCellsKnownBeforehand) {
  const GridFileContents grid = structuredGrid(2, 2, 2);
  NewerBudgetFileWriter budget(2, 2, 2);
  const std::vector<double> heads{5, 3, 2, 1, 4, 2, 2, 0};
  writeBalancedStep(budget, grid, 1, 1, heads, {{"CHD", {1, 2}}});
  // The time step comes before the stress period in this call, while the table keys put the period
  // first: these are steps 1, 2 and 3 of period 1.
  writeBalancedStep(budget, grid, 2, 1, heads, {{"CHD", {5}}, {"CHD-2", {8}}});
  writeBalancedStep(budget, grid, 3, 1, heads, {{"CHD", {5}}, {"CHD-2", {8}}});
  const NewerRunResult run = runWithGrid(budget.bytes(), gridFileBytes(grid),
                                         cellZoneFile(2, 2, 2, {1, 1, 2, 2, 1, 3, 3, 2}));
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto values = tableValues(run.table);
  std::size_t compared = 0;
  for (const auto& [key, value] : values) {
    const auto& [period, step, page, direction, term, partner] = key;
    if (step != 2) continue;
    // An entry that step 3 lacks makes at() throw, so a missing term fails the test as a differing
    // value does.
    EXPECT_EQ(values.at({period, 3, page, direction, term, partner}), value)
        << page << " " << direction << " " << term << " " << partner;
    ++compared;
  }
  EXPECT_GT(compared, 20u);
  // Cell 5 has head 4 and lies in zone 1; it gives 2 to each of cells 6 and 7 and takes 1 from
  // cell 1. A zero here would mean that the changed constant-head cells were not taken up.
  EXPECT_NE(
      values.at({1, 2, "zone 1", "in", "CHD", ""}) + values.at({1, 2, "zone 1", "out", "CHD", ""}),
      0.0);
  for (std::size_t at = run.listing.find("Percent Discrepancy ="); at != std::string::npos;
       at = run.listing.find("Percent Discrepancy =", at + 1)) {
    EXPECT_EQ(run.listing.substr(at + 21, 20), std::string(16, ' ') + "0.00");
  }
}

// Cells 1 and 2 of a 1 x 2 model; cell 1 constant head. The exchange brings 5 into cell 1 and
// takes 2 from cell 2.
TEST(NewerLayoutRun, ExchangeIsATermByItsNameFollowedByItsConstantHeadPart) {
  const GridFileContents grid = structuredGrid(1, 1, 2);
  NewerBudgetFileWriter budget(2, 1, 1);
  writeBalancedStep(budget, grid, 1, 1, {3, 1}, {{"CHD", {1}}});
  // The 5 enters constant-head cell 1, so the same 5 goes out again as FLOW-JA-FACE-CHD. Cell 2 is
  // an ordinary cell, and its 2 has no such counterpart.
  budget.writeExchange(1, 1, "MODEL", "EXG-WEST", "OTHER", {{1, 7, {5.0}}, {2, 8, {-2.0}}});
  const NewerRunResult run =
      runWithGrid(budget.bytes(), gridFileBytes(grid), constantZoneFile(1, 1, 2, {1}));
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto values = tableValues(run.table);
  EXPECT_EQ((values.at({1, 1, "zone 1", "in", "EXG-WEST", ""})), 5.0);
  EXPECT_EQ((values.at({1, 1, "zone 1", "out", "EXG-WEST", ""})), 2.0);
  EXPECT_EQ((values.at({1, 1, "zone 1", "in", "FLOW-JA-FACE-CHD", ""})), 0.0);
  EXPECT_EQ((values.at({1, 1, "zone 1", "out", "FLOW-JA-FACE-CHD", ""})), 5.0);
  EXPECT_NE(run.listing.find("                          EXG-WEST =    5.0000    \r\n"
                             "                  FLOW-JA-FACE-CHD =    0.0000    \r\n"),
            std::string::npos)
      << run.listing;
}

// A package writing several record texts in the step: a term for each, by its text; where that
// text is another term's too, by text and package, cut to 16 characters at the text's end. A
// package writing one text is its name. The seepage booked net of the moved part.
TEST(NewerLayoutRun, PackagesOfSeveralRecordTextsAreTermsByTextAndPackageWhereTheyClash) {
  const GridFileContents grid = structuredGrid(1, 1, 3);
  NewerBudgetFileWriter budget(3, 1, 1);
  budget.writeConnectionFlows(1, 1, connectionFlows(grid, {0, 0, 0}));
  for (const char* package : {"UZF-1", "UZF-2"}) {
    budget.writePackageList(1, 1, "UZF-GWRCH", "MODEL", package, {}, {{1, 1, {2.0}}});
    budget.writePackageList(1, 1, "UZF-GWD", "MODEL", package, {},
                            {{1, 1, {-10.0}}, {2, 2, {-3.0}}, {3, 3, {-1.0}}});
    // The last entry is of another cell: not a part of the seepage there.
    budget.writePackageList(1, 1, "  UZF-GWD TO-MVR", "MODEL", package, {},
                            {{1, 1, {-4.0}}, {2, 2, {-3.0}}, {1, 3, {-0.5}}});
  }
  budget.writePackageList(1, 1, "LAK", "MODEL", "LAK-1", {}, {{3, 1, {1.0}}});
  // Recharge of two packages: one text each, by package name.
  budget.writePackageList(1, 1, "RCH", "MODEL", "UZF-GWD", {}, {{2, 1, {1.0}}});
  const NewerRunResult run =
      runWithGrid(budget.bytes(), gridFileBytes(grid), constantZoneFile(1, 1, 3, {1}));
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string out = run.listing.substr(run.listing.find("OUT:"));
  EXPECT_NE(out.find("                   UZF-GWRCH UZF-1 =    0.0000    \r\n"
                     "                     UZF-GWD UZF-1 =    7.0000    \r\n"
                     "                  UZF-GWD TO UZF-1 =    7.5000    \r\n"
                     "                   UZF-GWRCH UZF-2 =    0.0000    \r\n"
                     "                     UZF-GWD UZF-2 =    7.0000    \r\n"
                     "                  UZF-GWD TO UZF-2 =    7.5000    \r\n"
                     "                             LAK-1 =    0.0000    \r\n"
                     "                           UZF-GWD =    0.0000    \r\n"),
            std::string::npos)
      << run.listing;
}

// The names of packages and exchanges are the terms' labels: the table shows their bytes as it
// shows every label, the listing as the file holds them.
TEST(NewerLayoutRun, PackageAndExchangeNamesShowAsLabelsDo) {
  const GridFileContents grid = structuredGrid(1, 1, 2);
  NewerBudgetFileWriter budget(2, 1, 1);
  budget.writeCellValues(1, 1, "STO-SS", std::vector<double>{0.0, 0.0});
  budget.writePackageList(1, 1, "WEL", "MODEL", "WEL\xFF\\1", {}, {{1, 1, {-1.5}}});
  budget.writeExchange(1, 1, "MODEL", "EXG\tWEST", "OTHER", {{2, 7, {4.0}}});
  const NewerRunResult run =
      runWithGrid(budget.bytes(), gridFileBytes(grid), constantZoneFile(1, 1, 2, {1}));
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.table.find("1,1,1,zone,1,out,WEL\\xFF\\x5C1,,1.5\n"), std::string::npos)
      << run.table;
  EXPECT_NE(run.table.find("1,1,1,zone,1,in,EXG\\x09WEST,,4\n"), std::string::npos) << run.table;
  EXPECT_NE(run.listing.find("                         WEL\xFF\\1 =    0.0000    \r\n"),
            std::string::npos)
      << run.listing;
  EXPECT_NE(run.listing.find("                          EXG\tWEST =    4.0000    \r\n"),
            std::string::npos)
      << run.listing;
}

TEST(NewerLayoutRun, MoreTermsThanSlotsStopsTheRunAtTheRecord) {
  const GridFileContents grid = structuredGrid(1, 1, 1);
  NewerBudgetFileWriter budget(1, 1, 1);
  // Records of the same name each take a slot, so 49 leave one of the 50 free. The exchange needs
  // two, for its name and for its constant-head part, even with an empty list.
  for (int k = 0; k < 49; ++k) budget.writeCellValues(1, 1, "STO-SS", std::vector<double>{1});
  // The size before the exchange is written is the offset at which its record starts, which the
  // message must give.
  const std::size_t exchangeAt = budget.bytes().size();
  budget.writeExchange(1, 1, "MODEL", "EXG-WEST", "OTHER", {});
  const NewerRunResult run =
      runWithGrid(budget.bytes(), gridFileBytes(grid), constantZoneFile(1, 1, 1, {1}));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("more than 50 budget terms in time step 1 of stress period 1 (record "
                            "\"    FLOW-JA-FACE\")"),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("byte offset " + std::to_string(exchangeAt) + ")"), std::string::npos);
}

// The final false leaves out the grid option. The layout is recognised from the first record,
// hence byte offset 0, and the whole message is compared so that no second error can follow it.
TEST(NewerLayoutRun, BudgetFileOfTheNewerLayoutWithoutTheGridOptionSaysSo) {
  const NewerRunResult run =
      runWithGrid(newerExampleFile("model.cbc"), "", constantZoneFile(3, 20, 30, {1, 1, 1}), false);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors,
            "varnostelk: the budget file is of the newer layout (8-byte reals, connection flows "
            "given with a binary grid file, lists naming model and package); name its binary "
            "grid file with --grid FILE (unit 12, file model.cbc, byte offset 0)\n");
}

// An empty file has no record to tell its layout from, so a valid grid file must not change the
// message.
TEST(NewerLayoutRun, EmptyBudgetFileWithAGridFileIsReportedAsEver) {
  const NewerRunResult run =
      runWithGrid("", gridFileBytes(structuredGrid(1, 1, 1)), constantZoneFile(1, 1, 1, {1}));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("the budget file is empty"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace varnostelk::testing
