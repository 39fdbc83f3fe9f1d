// ConnectionBudget held to its plain form: only the rows of cells at a zone's edge or of
// constant head read, the constant-head cells of the step before used until the step ends and
// the connections added again where they changed, cell values summed run by run - the sums must
// be those of every connection of every cell added one at a time, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "budget/connection_budget.h"
#include "budget/zone_flow_tally.h"
#include "budgetfile/binary_grid_file.h"
#include "budgetfile/byte_source.h"
#include "budgetfile/newer_budget_reader.h"
#include "common/zone_grid.h"
#include "tests/budget/plain_connection_budget.h"
#include "tests/budget/vector_widths.h"
#include "tools/budget_writer/newer_budget_writer.h"

namespace varnostelk {
namespace {

std::string rightJustified(const std::string& text) {
  return std::string(16 - text.size(), ' ') + text;
}

// Flows of either sign over many decades, with zeros and negative zeros: sums in another
// order round otherwise.
double randomFlow(std::mt19937& random) {
  const int pick = std::uniform_int_distribution<int>(0, 19)(random);
  if (pick == 0) return 0.0;
  if (pick == 1) return -0.0;
  const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-20, 20)(random));
  return pick % 2 == 0 ? magnitude : -magnitude;
}

struct Scenario {
  std::string name;
  std::function<GridFileContents()> grid;
  std::int32_t highestZone = 4;
  // The zone of cell n (from 0) of the grid; random zones when empty.
  std::function<std::int32_t(const GridFileContents&, std::size_t)> zone;
  // Places the exchange record before the constant-head records of a step.
  bool exchangeFirst = false;
};

Scenario scenario(std::string name, std::function<GridFileContents()> grid,
                  std::int32_t highestZone = 4,
                  std::function<std::int32_t(const GridFileContents&, std::size_t)> zone = {},
                  bool exchangeFirst = false) {
  return Scenario{std::move(name), std::move(grid), highestZone, std::move(zone), exchangeFirst};
}

class ConnectionBudgetPlainForm
    : public ::testing::TestWithParam<std::tuple<Scenario, std::size_t, VectorWidth>> {
 protected:
  void SetUp() override {
    const VectorWidth width = std::get<2>(GetParam());
    if (!width_.use(width)) GTEST_SKIP() << whyNotRunnable(width);
  }

  // The records of one time step: storage, connection flows (twice when `twice`), a data
  // record, wells, the constant-head records of `constantHead` (cells from 1 per record), and
  // an exchange, each written to `file` and kept for the plain form.
  std::vector<PlainNewerRecord> writeStep(
      NewerBudgetFileWriter& file, std::int32_t step,
      const std::vector<std::vector<std::int32_t>>& constantHead, bool twice, bool exchangeFirst) {
    const std::size_t cells = grid_.idomain.size();
    std::vector<PlainNewerRecord> records;
    const auto flows = [&](std::size_t count) {
      std::vector<double> values(count);
      for (double& v : values) v = randomFlow(random_);
      return values;
    };
    const auto entriesOf = [&](const std::vector<std::int32_t>& at) {
      std::vector<std::pair<std::int32_t, double>> entries;
      for (const std::int32_t cell : at) entries.emplace_back(cell, randomFlow(random_));
      return entries;
    };
    const auto toWriter = [](const std::vector<std::pair<std::int32_t, double>>& entries,
                             int values) {
      std::vector<NewerBudgetFileWriter::Entry> written;
      for (const auto& [cell, flow] : entries) {
        NewerBudgetFileWriter::Entry entry{
            cell, static_cast<std::int32_t>(written.size() + 1), {flow}};
        if (values == 2) entry.values.push_back(7.0);
        written.push_back(entry);
      }
      return written;
    };
    PlainNewerRecord storage{
        NewerTermKind::cellValues, rightJustified("STO-SS"), flows(cells), {}, {}, {}};
    file.writeCellValues(step, 1, "STO-SS", storage.values);
    records.push_back(storage);
    for (int k = 0; k < (twice ? 2 : 1); ++k) {
      PlainNewerRecord connections{
          NewerTermKind::connectionFlows, "", flows(grid_.ja.size()), {}, {}, {}};
      file.writeConnectionFlows(step, 1, connections.values);
      records.push_back(connections);
    }
    std::vector<std::int32_t> someCells;
    for (std::size_t n = 0; n < cells; ++n) {
      if (std::uniform_int_distribution<int>(0, 3)(random_) == 0) {
        someCells.push_back(static_cast<std::int32_t>(n + 1));
      }
    }
    const PlainNewerRecord data{NewerTermKind::notFlow, "", {}, entriesOf(someCells), {}, {}};
    file.writeList(step, 1, "DATA-SPDIS", {"MODEL", "MODEL", "MODEL", "NPF"}, {},
                   toWriter(data.entries, 1));
    records.push_back(data);
    const PlainNewerRecord wells{NewerTermKind::packageList,
                                 rightJustified("WEL-A"),
                                 {},
                                 entriesOf(someCells),
                                 "WEL",
                                 "WEL-A"};
    file.writePackageList(step, 1, "WEL", "MODEL", "WEL-A", {"AUX"}, toWriter(wells.entries, 2));
    records.push_back(wells);
    // Two unsaturated-zone packages of several texts, their recharge and seepage labels the
    // same; the moved seepage mostly of the seepage's cells.
    for (const std::string package : {"UZF-A", "UZF-B"}) {
      const bool withMover = package == "UZF-A";
      for (const std::string text : {"UZF-GWRCH", "UZF-GWD", "UZF-GWD TO-MVR"}) {
        if (text == "UZF-GWD TO-MVR" && !withMover) continue;
        std::vector<std::int32_t> at = someCells;
        if (text == "UZF-GWD TO-MVR") {
          for (std::size_t k = 0; k < at.size(); k += 5) at[k] = at[(k + 1) % at.size()];
        }
        PlainNewerRecord uzf{
            NewerTermKind::packageList, rightJustified(package), {}, entriesOf(at), text, package};
        file.writePackageList(step, 1, text, "MODEL", package, {}, toWriter(uzf.entries, 1));
        records.push_back(std::move(uzf));
      }
    }
    // Entries on constant-head cells and on others.
    std::vector<std::int32_t> exchangeCells = someCells;
    for (const auto& package : constantHead) {
      for (std::size_t k = 0; k < package.size(); k += 2) exchangeCells.push_back(package[k]);
    }
    const PlainNewerRecord exchange{
        NewerTermKind::exchange, rightJustified("GWF-GWF_1"), {}, entriesOf(exchangeCells), {}, {}};
    const auto writeExchange = [&] {
      file.writeExchange(step, 1, "MODEL", "GWF-GWF_1", "OTHER", toWriter(exchange.entries, 1));
      records.push_back(exchange);
    };
    if (exchangeFirst) writeExchange();
    for (std::size_t k = 0; k < constantHead.size(); ++k) {
      const std::string package = "CHD-" + std::to_string(k + 1);
      const PlainNewerRecord record{NewerTermKind::constantHead,
                                    rightJustified(package),
                                    {},
                                    entriesOf(constantHead[k]),
                                    "CHD",
                                    package};
      file.writePackageList(step, 1, "CHD", "MODEL", package, {}, toWriter(record.entries, 1));
      records.push_back(record);
    }
    if (!exchangeFirst) writeExchange();
    return records;
  }

  // Active cells, each taken with the chance 1 / every.
  std::vector<std::int32_t> someActiveCells(int every) {
    std::vector<std::int32_t> cells;
    for (std::size_t n = 0; n < grid_.idomain.size(); ++n) {
      if (grid_.idomain[n] > 0 && std::uniform_int_distribution<int>(1, every)(random_) == 1) {
        cells.push_back(static_cast<std::int32_t>(n + 1));
      }
    }
    return cells;
  }

  void expectEqualBits(const PlainNewerBudget& plain, const ZoneFlowTally& tally,
                       std::int32_t step) {
    SCOPED_TRACE("time step " + std::to_string(step));
    ASSERT_EQ(tally.nextTermSlot, static_cast<std::int32_t>(plain.labels.size()) + 1);
    int differences = 0;
    // `what` names the sum, only once it differs: a thousand zones have a million exchanges.
    const auto compare = [&](const FlowPair& fast, const FlowPair& slow, const auto& what) {
      if (std::bit_cast<std::uint64_t>(fast.in) == std::bit_cast<std::uint64_t>(slow.in) &&
          std::bit_cast<std::uint64_t>(fast.out) == std::bit_cast<std::uint64_t>(slow.out)) {
        return;
      }
      if (++differences <= 5) {
        ADD_FAILURE() << what() << ": " << fast.in << " / " << fast.out
                      << " where the plain form has " << slow.in << " / " << slow.out;
      }
    };
    for (std::size_t slot = 1; slot <= plain.labels.size(); ++slot) {
      EXPECT_EQ(labelText(tally.termLabelList[slot]), plain.labels[slot - 1]);
      for (std::size_t zone = 1; zone < plain.terms.size(); ++zone) {
        compare(tally.zoneTermFlows[zone][slot], plain.terms[zone][slot], [&] {
          return "slot " + std::to_string(slot) + " of zone " + std::to_string(zone);
        });
      }
    }
    const ExchangeMatrix& matrix = tally.zoneExchangeMatrix;
    for (std::size_t a = 0; a < plain.exchange.size(); ++a) {
      for (std::size_t b = 0; b < plain.exchange.size(); ++b) {
        compare(matrix.at(a, b), plain.exchange[a][b], [&] {
          return "exchange of zone " + std::to_string(a) + " with " + std::to_string(b);
        });
      }
    }
    EXPECT_EQ(differences, 0);
  }

  GridFileContents grid_;
  std::mt19937 random_{20240133};
  ScopedVectorWidth width_;
};

TEST_P(ConnectionBudgetPlainForm, SumsEveryConnectionOfEveryCellInOrder) {
  const Scenario& scenario = std::get<0>(GetParam());
  const std::size_t viewBytes = std::get<1>(GetParam());
  grid_ = scenario.grid();
  const std::size_t cells = grid_.idomain.size();
  std::vector<std::int32_t> zones(cells);
  for (std::size_t n = 0; n < cells; ++n) {
    zones[n] = scenario.zone
                   ? scenario.zone(grid_, n)
                   : std::uniform_int_distribution<std::int32_t>(0, scenario.highestZone)(random_);
  }
  zones[cells - 1] = scenario.highestZone;

  // Constant-head cells that change from step to step, stay, vanish, and fill a layer (every
  // connection between two of them adds nothing).
  std::vector<std::vector<std::vector<std::int32_t>>> constantHead;
  constantHead.push_back({someActiveCells(20), someActiveCells(30)});
  constantHead.push_back({someActiveCells(15)});
  constantHead.push_back(constantHead.back());
  constantHead.push_back({});
  std::vector<std::int32_t> firstLayer;
  const std::size_t perLayer = cells / static_cast<std::size_t>(grid_.layers);
  for (std::size_t n = 0; n < perLayer; ++n) {
    if (grid_.idomain[n] > 0) firstLayer.push_back(static_cast<std::int32_t>(n + 1));
  }
  // Also the last cell (whose row ends the record), and a removed cell (which has no row).
  std::vector<std::int32_t> scattered = someActiveCells(10);
  for (std::size_t n = 0; n < cells; ++n) {
    if (grid_.idomain[n] <= 0) {
      scattered.insert(scattered.begin(), static_cast<std::int32_t>(n + 1));
      break;
    }
  }
  scattered.push_back(static_cast<std::int32_t>(cells));
  constantHead.push_back({firstLayer, scattered});
  // The same cells again, so that the step is read with them: connections between two
  // constant-head cells are passed over while the step is read. Then the same cells in other
  // records, and in the order of their records reversed.
  constantHead.push_back(constantHead.back());
  constantHead.push_back({scattered, firstLayer});
  std::vector<std::int32_t> all = firstLayer;
  all.insert(all.end(), scattered.begin(), scattered.end());
  std::reverse(all.begin(), all.end());
  constantHead.push_back({all});

  NewerBudgetFileWriter file(grid_.columns, grid_.rows, grid_.layers);
  std::vector<std::vector<PlainNewerRecord>> steps;
  for (std::size_t k = 0; k < constantHead.size(); ++k) {
    steps.push_back(writeStep(file, static_cast<std::int32_t>(k + 1), constantHead[k], k == 1,
                              scenario.exchangeFirst));
  }

  const std::unique_ptr<ByteSource> gridFile = makeMemoryByteSource(gridFileBytes(grid_), "m.grb");
  const BinaryGrid binary = readBinaryGridFile(*gridFile);
  ZoneGrid zoneGrid(cells);
  for (std::size_t n = 0; n < cells; ++n) zoneGrid.fill(n, 1, zones[n]);
  ZoneFlowTally tally(scenario.highestZone, 50);
  ConnectionBudget budget(binary, zoneGrid, scenario.highestZone);
  tally.exchangesFromBothSides = true;
  tally.setExchangePartners(budget.exchangePartners());
  const std::unique_ptr<ByteSource> budgetFile =
      makeMemoryByteSource(file.bytes(), "m.cbc", viewBytes);
  NewerBudgetReader reader(*budgetFile);
  for (std::size_t k = 0; k < steps.size(); ++k) {
    tally.clearTimeStep(scenario.highestZone);
    for (std::size_t r = 0; r < steps[k].size(); ++r) {
      const auto record = reader.readRecord();
      ASSERT_TRUE(record);
      budget.add(tally, *record, reader);
    }
    budget.finishTimeStep(tally, reader);
    expectEqualBits(plainNewerBudget(grid_, zones, scenario.highestZone, steps[k]), tally,
                    static_cast<std::int32_t>(k + 1));
  }
  EXPECT_FALSE(reader.readRecord());
}

// Text and package fitted to the 16 characters of a label, the package name kept whole.
TEST(TextAndPackageLabel, CutsTheTextAtItsEndToKeepThePackageName) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases{
      {"UZF-GWD", "UZF-1", "   UZF-GWD UZF-1"},
      {"UZF-GWRCH", "UZF-12", "UZF-GWRCH UZF-12"},
      {"UZF-GWD TO-MVR", "UZF-1", "UZF-GWD TO UZF-1"},
      // A cut that ends in a blank drops it.
      {"UZF-GWD TO-MVR", "UZF-123", " UZF-GWD UZF-123"},
      // No room for the text: the last 16 characters, as every longer label.
      {"UZF-GWD", "A-VERY-LONG-NAME", "A-VERY-LONG-NAME"},
  };
  for (const auto& [text, package, label] : cases) {
    EXPECT_EQ(labelText(textAndPackageLabel(text, package)), label) << text << " " << package;
    if (package.size() + 2 <= 16) {
      EXPECT_EQ(plainTextAndPackage(text, package), label);
    }
  }
}

// Zones in blocks of whole rows of a layer, 1..4.
std::int32_t blockZone(const GridFileContents& grid, std::size_t n) {
  const std::size_t row = n / static_cast<std::size_t>(grid.columns);
  return static_cast<std::int32_t>(1 + (row / 3) % 4);
}

// Zones in blocks as a modeller draws them, of `rows` x `columns` x `layers` cells, each block
// given one of the zones 1..highest at random: most cells at a zone's edge lie beside one
// other zone, some beside two or three.
std::function<std::int32_t(const GridFileContents&, std::size_t)> modellerBlocks(
    std::int32_t layers, std::int32_t rows, std::int32_t columns, std::int32_t highest) {
  return [=](const GridFileContents& grid, std::size_t n) {
    const auto perLayer = static_cast<std::size_t>(grid.rows * grid.columns);
    const auto k = static_cast<std::int32_t>(n / perLayer);
    const auto i = static_cast<std::int32_t>(n % perLayer) / grid.columns;
    const auto j = static_cast<std::int32_t>(n % perLayer) % grid.columns;
    const std::uint64_t block =
        (static_cast<std::uint64_t>(k / layers) * 1000 + static_cast<std::uint64_t>(i / rows)) *
            1000 +
        static_cast<std::uint64_t>(j / columns);
    std::mt19937 mixed(static_cast<std::uint32_t>(block * 2654435761u));
    return static_cast<std::int32_t>(mixed() % static_cast<std::uint32_t>(highest)) + 1;
  };
}

std::vector<std::int32_t> someRemovedAndPassThrough(std::int32_t layers, std::int32_t rows,
                                                    std::int32_t columns) {
  std::vector<std::int32_t> idomain(static_cast<std::size_t>(layers * rows * columns), 1);
  for (std::size_t n = 0; n < idomain.size(); ++n) {
    if (n % 7 == 3) idomain[n] = 0;
    // Pass-through cells in the middle layer only, with active cells above and below.
    if (n % 5 == 1 && n / static_cast<std::size_t>(rows * columns) == 1) idomain[n] = -1;
  }
  return idomain;
}

// A ring of six cells in plan, each next to the two beside it and to the one across.
std::vector<std::vector<std::int32_t>> ringOfSix() {
  std::vector<std::vector<std::int32_t>> plan(6);
  for (std::int32_t c = 0; c < 6; ++c) plan[c] = {(c + 5) % 6, (c + 1) % 6, (c + 3) % 6};
  for (auto& neighbours : plan) std::sort(neighbours.begin(), neighbours.end());
  return plan;
}

std::string caseName(
    const ::testing::TestParamInfo<std::tuple<Scenario, std::size_t, VectorWidth>>& instance) {
  const Scenario& grid = std::get<0>(instance.param);
  const bool wholeViews = std::get<1>(instance.param) == defaultMemoryViewBytes;
  return grid.name + (wholeViews ? "_WholeViews_" : "_SmallViews_") +
         std::string(vectorWidthName(std::get<2>(instance.param)));
}

INSTANTIATE_TEST_SUITE_P(
    Grids, ConnectionBudgetPlainForm,
    ::testing::Combine(
        ::testing::Values(
            scenario("FourZones", [] { return structuredGrid(3, 7, 9); }),
            // 300 zones: two bytes a cell, only the exchanges of partners held.
            scenario(
                "ManyZones", [] { return structuredGrid(4, 20, 25); }, 300),
            // More connection flows than the reader hands out at once.
            scenario(
                "ZoneBlocks", [] { return structuredGrid(10, 40, 50); }, 4, blockZone),
            // Blocks of 4 x 5 x 3 cells in 25 zones, and of 2 x 2 x 2 in 999 (only the
            // exchanges of partners held).
            scenario(
                "ModellerBlocks", [] { return structuredGrid(9, 20, 25); }, 25,
                modellerBlocks(3, 4, 5, 25)),
            scenario(
                "ModellerBlocksManyZones", [] { return structuredGrid(6, 20, 24); }, 999,
                modellerBlocks(2, 2, 2, 999)),
            scenario(
                "OneZone", [] { return structuredGrid(2, 6, 5); }, 1,
                [](const GridFileContents&, std::size_t) { return 1; }),
            scenario("RemovedAndPassThrough",
                     [] { return structuredGrid(3, 5, 6, someRemovedAndPassThrough(3, 5, 6)); }),
            scenario("VertexGrid", [] { return vertexGrid(3, ringOfSix()); }),
            Scenario{
                "ExchangeBeforeConstantHead", [] { return structuredGrid(3, 7, 9); }, 4, {}, true}),
        // Values in place, and copied where a small view cuts them.
        ::testing::Values(defaultMemoryViewBytes, std::size_t{97}),
        ::testing::ValuesIn(allVectorWidths)),
    caseName);

}  // namespace
}  // namespace varnostelk
