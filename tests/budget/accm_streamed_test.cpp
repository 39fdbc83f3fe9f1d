// Accumulation as the run does it — every record read from the budget file and worked on
// piece by piece while it streams from the source a view at a time, the faces of the zone grid and
// the constant-head cells kept from record to record — and with every record held whole in
// memory, against the plain transcription of the rules, bit for bit. The grids are larger than one
// view of the source (256 KiB from memory) and not a multiple of it, the values span sixty binary
// orders of magnitude with random signs (so that any other order of additions rounds differently),
// and the constant-head cells change between time steps, also to the same set in another order and
// to the same set in another storage form.
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "budget/accm.h"
#include "budget/accumulation_state.h"
#include "budgetfile/budget_reader.h"
#include "budgetfile/byte_source.h"
#include "budgetfile/record_in_memory.h"
#include "common/zone_grid.h"
#include "tests/budget/accm_fixture.h"
#include "tests/budget/plain_accumulation.h"
#include "tests/budget/vector_widths.h"
#include "tools/budget_writer/budget_file_writer.h"

namespace varnostelk {
namespace {

using Entry = BudgetFileWriter::Entry;

enum class Zoning { blocks, random };

struct Scenario {
  std::string name;
  std::int32_t columns, rows, layers;
  Zoning zoning;
  // 0: what is kept may take the usual room; otherwise it may take no more than this, so that
  // records go over the whole grid instead.
  std::size_t keptLimit = 0;
};

// A scenario in the loops of a vector width.
class StreamedAccumulation : public ::testing::TestWithParam<std::tuple<Scenario, VectorWidth>> {
 protected:
  void SetUp() override {
    const Scenario& s = std::get<0>(GetParam());
    const VectorWidth width = std::get<1>(GetParam());
    if (!width_.use(width)) GTEST_SKIP() << whyNotRunnable(width);
    grid = makeGrid(s.columns, s.rows, s.layers);
    cells = static_cast<std::size_t>(grid.cellCount);
    zones.resize(cells);
    for (std::int32_t k = 0; k < grid.layers; ++k) {
      for (std::int32_t i = 0; i < grid.rows; ++i) {
        for (std::int32_t j = 0; j < grid.columns; ++j) {
          std::int32_t& zone = zones[cellOf(k, i, j)];
          if (s.zoning == Zoning::random) {
            zone = std::uniform_int_distribution<std::int32_t>(0, 5)(random);
          } else if (j * 10 >= grid.columns * 8 && i * 10 < grid.rows * 3) {
            zone = 0;  // a corner outside every zone
          } else {
            zone = 1 + (k * 3 / grid.layers) * 3 + (j * 3 / std::max(grid.columns, 1)) +
                   (i * 2 >= grid.rows && k * 3 >= grid.layers * 2 ? 10 : 0);
          }
        }
      }
    }
    for (ZoneFlowTally* t : {&streamed, &narrow, &wide, &inMemory, &expected}) {
      *t = ZoneFlowTally{};
    }
    // The run's zone grid, in one byte a cell and, after a zone number above 255 stored and
    // overwritten, in two.
    narrowZones = ZoneGrid(cells);
    narrowZones.store(0, zones);
    wideZones = ZoneGrid(cells);
    wideZones.fill(0, 1, 300);
    wideZones.store(0, zones);
    ASSERT_EQ(narrowZones.bytesPerCell(), 1u);
    ASSERT_EQ(wideZones.bytesPerCell(), 2u);
    const ZonedGridLimits limits{s.keptLimit, s.keptLimit};
    streamedState = std::make_unique<AccumulationState>(zones, grid, limits);
    narrowState = std::make_unique<AccumulationState>(narrowZones, grid, limits);
    wideState = std::make_unique<AccumulationState>(wideZones, grid, limits);
    inMemoryState = std::make_unique<AccumulationState>(zones, grid, limits);
    plain = std::make_unique<PlainAccumulation>(grid, zones, expected);
  }

  std::size_t cellOf(std::int32_t k, std::int32_t i, std::int32_t j) const {
    return static_cast<std::size_t>((k * grid.rows + i) * grid.columns + j);
  }

  // A flow whose magnitude lies anywhere from 2^-30 to 2^30, or an exact zero of either sign.
  float flow() {
    const std::int32_t pick = std::uniform_int_distribution<std::int32_t>(0, 19)(random);
    if (pick == 0) return 0.0f;
    if (pick == 1) return -0.0f;
    const float mantissa = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
    return std::ldexp(mantissa, std::uniform_int_distribution<std::int32_t>(-30, 30)(random));
  }
  std::vector<float> flows(std::size_t count) {
    std::vector<float> values(count);
    for (float& v : values) v = flow();
    return values;
  }
  // Mostly zero, with a few runs of flows.
  std::vector<float> sparseFlows() {
    std::vector<float> values(cells, 0.0f);
    for (std::size_t start = 0; start < cells; start += 997) {
      for (std::size_t c = start; c < std::min(cells, start + 3); ++c) values[c] = flow();
    }
    return values;
  }
  std::int32_t anyCellNumber() {
    return std::uniform_int_distribution<std::int32_t>(1, grid.cellCount)(random);
  }

  // Writes a grid-form record in `storageForm` and returns the value of every cell it gives.
  // Form 3 places the values in layers from lowestLayer on (as far as the grid has them).
  std::vector<float> writeGrid(BudgetFileWriter& writer, std::int32_t step, std::string_view label,
                               std::int32_t storageForm, std::vector<float> values,
                               std::int32_t lowestLayer = 1) {
    const auto perLayer = static_cast<std::size_t>(grid.cellsPerLayer);
    switch (storageForm) {
      case 0:
        writer.writePlainGrid(step, 1, label, values);
        return values;
      case 1:
        writer.writeCompactGrid(step, 1, label, values);
        return values;
      case 3: {
        std::vector<std::int32_t> layers(perLayer);
        std::vector<float> layerValues(values.begin(), values.begin() + perLayer);
        std::vector<float> placed(cells, 0.0f);
        for (std::size_t p = 0; p < perLayer; ++p) {
          layers[p] = std::uniform_int_distribution<std::int32_t>(
              std::min(lowestLayer, grid.layers), grid.layers)(random);
          placed[static_cast<std::size_t>(layers[p] - 1) * perLayer + p] = layerValues[p];
        }
        writer.writeLayerIndicatorGrid(step, 1, label, layers, layerValues);
        return placed;
      }
      default: {
        std::vector<float> layerOne(values.begin(), values.begin() + perLayer);
        writer.writeLayerOneGrid(step, 1, label, layerOne);
        std::fill(values.begin() + perLayer, values.end(), 0.0f);
        return values;
      }
    }
  }

  // Constant-head cells: scattered ones, whole runs of neighbours along every direction
  // (faces between two constant-head cells) and cells on the edges of the grid.
  std::vector<std::int32_t> constantHeadCells(std::int32_t variant) {
    std::vector<std::int32_t> numbers;
    for (std::size_t c = static_cast<std::size_t>(variant); c < cells; c += 37 + variant) {
      numbers.push_back(static_cast<std::int32_t>(c + 1));
    }
    const std::size_t run = std::min<std::size_t>(cells, 50 + variant * 7);
    for (std::size_t c = cells / 3; c < cells / 3 + run && c < cells; ++c) {
      numbers.push_back(static_cast<std::int32_t>(c + 1));
    }
    for (std::size_t c = cells / 2; c < cells; c += static_cast<std::size_t>(grid.cellsPerLayer)) {
      numbers.push_back(static_cast<std::int32_t>(c + 1));
    }
    numbers.push_back(1);
    numbers.push_back(grid.cellCount);
    return numbers;
  }

  // Writes one time step of records and gives each to the plain transcription.
  void writeTimeStep(BudgetFileWriter& writer, std::int32_t step) {
    PlainAccumulation& reference = *plain;
    expected.clearTimeStep(maxZoneNumber);
    reference.ordinary(writeGrid(writer, step, "         STORAGE", step % 2, flows(cells)));

    // Constant-head cells, time step by time step: a list; the same cells shuffled and
    // repeated in a list of three values; other cells in a list; the same cells in a grid;
    // other cells in a grid of other non-zero values; the same cells in a list again.
    const std::int32_t cellSet[6] = {0, 0, 1, 1, 2, 2};
    std::vector<std::int32_t> numbers = constantHeadCells(cellSet[step - 1]);
    if (step != 4 && step != 5) {
      if (step == 2) {
        std::shuffle(numbers.begin(), numbers.end(), random);
        numbers.push_back(numbers.front());
      }
      std::vector<Entry> entries;
      for (const std::int32_t n : numbers) entries.push_back({n, {flow(), 1.0f, 2.0f}});
      if (step != 2) {
        for (Entry& e : entries) e.values.resize(1);
        writer.writeList(step, 1, "   CONSTANT HEAD", entries);
      } else {
        writer.writeMultiValueList(step, 1, "   CONSTANT HEAD",
                                   std::vector<std::string>{"HEAD", "COND"}, entries);
      }
      reference.constantHeadList(numbers);
    } else {
      std::vector<float> marks(cells, 0.0f);
      for (const std::int32_t n : numbers) {
        marks[static_cast<std::size_t>(n - 1)] = step == 4 ? -1.5f : 4.0e-20f;
      }
      marks[cells / 4] = -0.0f;  // not constant-head
      reference.constantHead(writeGrid(writer, step, "   CONSTANT HEAD", step == 4 ? 1 : 0, marks));
    }

    const char* faceLabels[3] = {"FLOW RIGHT FACE ", "FLOW FRONT FACE ", "FLOW LOWER FACE "};
    const std::int32_t faceForms[4] = {1, 0, 3, 4};
    for (std::int32_t axis = 0; axis < 3; ++axis) {
      const std::int32_t form = faceForms[(step + axis) % 4];
      // Layer-indicator face flows leave out the top layer, or the top two.
      reference.faceFlow(
          axis, writeGrid(writer, step, faceLabels[axis], form, flows(cells), 2 + step % 2));
    }

    std::vector<Entry> wells;
    std::vector<std::pair<std::int32_t, float>> wellValues;
    for (int n = 0; n < 3000; ++n) {
      wells.push_back({anyCellNumber(), {flow()}});
      wellValues.emplace_back(wells.back().cellNumber, wells.back().values[0]);
    }
    writer.writeList(step, 1, "           WELLS", wells);
    reference.ordinaryList(wellValues);

    reference.ordinary(writeGrid(writer, step, "        RECHARGE", 3, flows(cells)));

    std::vector<Entry> drains;
    std::vector<std::pair<std::int32_t, float>> drainValues;
    for (int n = 0; n < 2000; ++n) {
      drains.push_back({anyCellNumber(), {flow(), flow(), flow()}});
      drainValues.emplace_back(drains.back().cellNumber, drains.back().values[0]);
    }
    writer.writeMultiValueList(step, 1, "          DRAINS",
                               std::vector<std::string>{"COND", "ELEV"}, drains);
    reference.ordinaryList(drainValues);

    reference.ordinary(writeGrid(writer, step, "   RIVER LEAKAGE", 1, sparseFlows()));
    reference.ordinary(writeGrid(writer, step, "              ET", 4, flows(cells)));
  }

  // Reads the records back as the run does.
  void accumulateStreamed(const std::string& bytes, ZoneFlowTally& tally,
                          AccumulationState& state) {
    tally.clearTimeStep(maxZoneNumber);
    auto source = makeMemoryByteSource(bytes, "M2.BUD");
    BudgetReader reader(*source);
    reader.setGrid(grid);
    RecordForm form;
    while (const auto header = reader.readRecordHeader()) {
      reader.readRecordForm(*header, form);
      reader.startGridValues(form.storageForm);
      ACCM(tally, header->termLabel, form, reader, state);
    }
    EXPECT_EQ(reader.offset(), bytes.size());
  }

  // Reads the records back as the run does, with the zone grid in 4, 1 and 2 bytes a cell,
  // and again with each record's data part read whole first and handed to ACCM from memory.
  void accumulate(const std::string& bytes) {
    accumulateStreamed(bytes, streamed, *streamedState);
    accumulateStreamed(bytes, narrow, *narrowState);
    accumulateStreamed(bytes, wide, *wideState);
    inMemory.clearTimeStep(maxZoneNumber);
    RecordForm form;

    auto again = makeMemoryByteSource(bytes, "M2.BUD");
    BudgetReader wholeRecords(*again);
    wholeRecords.setGrid(grid);
    std::vector<float> values;
    std::vector<ListEntry> entries;
    while (const auto header = wholeRecords.readRecordHeader()) {
      wholeRecords.readRecordForm(*header, form);
      if (isListForm(form.storageForm)) {
        entries.clear();
        for (std::int32_t n = 0; n < form.listEntryCount; ++n) {
          entries.push_back(wholeRecords.readListEntry(form.valuesPerEntry));
        }
        auto data = RecordInMemory<float>::list(entries);
        ACCM(inMemory, header->termLabel, form, data, *inMemoryState);
      } else {
        values.assign(cells, 0.0f);
        wholeRecords.startGridValues(form.storageForm);
        GridChunk<float> chunk;
        while (wholeRecords.nextGridChunk(chunk)) {
          std::copy(chunk.values.begin(), chunk.values.end(), values.begin() + chunk.firstCell);
        }
        auto data = RecordInMemory<float>::grid(values);
        ACCM(inMemory, header->termLabel, form, data, *inMemoryState);
      }
    }
  }

  GridSize grid;
  std::size_t cells = 0;
  std::vector<std::int32_t> zones;
  ZoneGrid narrowZones;
  ZoneGrid wideZones;
  std::unique_ptr<AccumulationState> streamedState;
  std::unique_ptr<AccumulationState> narrowState;
  std::unique_ptr<AccumulationState> wideState;
  std::unique_ptr<AccumulationState> inMemoryState;
  std::unique_ptr<PlainAccumulation> plain;
  ZoneFlowTally streamed;
  ZoneFlowTally narrow;
  ZoneFlowTally wide;
  ZoneFlowTally inMemory;
  ZoneFlowTally expected;
  std::mt19937 random{20240815};
  ScopedVectorWidth width_;
};

TEST_P(StreamedAccumulation, GivesThePlainSumsBitForBit) {
  for (std::int32_t step = 1; step <= 6; ++step) {
    SCOPED_TRACE("time step " + std::to_string(step));
    BudgetFileWriter writer({grid.columns, grid.rows, grid.layers});
    writeTimeStep(writer, step);
    accumulate(writer.bytes());
    expectBitForBit(streamed, expected);
    expectBitForBit(narrow, expected);
    expectBitForBit(wide, expected);
    expectBitForBit(inMemory, expected);
    EXPECT_TRUE(std::equal(plain->flags.begin(), plain->flags.end(),
                           streamedState->constantHead().flags()));
    EXPECT_TRUE(std::equal(plain->flags.begin(), plain->flags.end(),
                           inMemoryState->constantHead().flags()));
    EXPECT_EQ(streamed.nextTermSlot, expected.nextTermSlot);
    EXPECT_EQ(streamed.constantHeadSlot, expected.constantHeadSlot);
    if (::testing::Test::HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Grids, StreamedAccumulation,
    ::testing::Combine(
        ::testing::Values(
            // 76,921 cells: a little more than the 65,536 values of one view.
            Scenario{"ZoneBlocks", 97, 61, 13, Zoning::blocks},
            // Exactly two views of values, the data part starting inside the first.
            Scenario{"TwoBuffers", 64, 32, 64, Zoning::blocks},
            // One layer: lower faces have no neighbour.
            Scenario{"OneLayer", 300, 250, 1, Zoning::blocks},
            // One column of 70,001 layers: only lower faces, one cell per layer.
            Scenario{"OneColumn", 1, 1, 70001, Zoning::blocks},
            Scenario{"Small", 5, 4, 3, Zoning::blocks},
            Scenario{"RandomZones", 97, 61, 13, Zoning::random},
            // Too little room to keep faces or zone runs: every record goes over the whole grid.
            Scenario{"RandomZonesWholeGrid", 97, 61, 13, Zoning::random, 1},
            Scenario{"ZoneBlocksWholeGrid", 97, 61, 13, Zoning::blocks, 1},
            // Room for the faces of some directions only: once a direction needs more, every
            // face-flow record from then on is held whole.
            Scenario{"ZoneBlocksFacesRunOut", 97, 61, 13, Zoning::blocks, 30000}),
        ::testing::ValuesIn(allVectorWidths)),
    [](const ::testing::TestParamInfo<std::tuple<Scenario, VectorWidth>>& instance) {
      return std::get<0>(instance.param).name + "_" +
             std::string(vectorWidthName(std::get<1>(instance.param)));
    });

}  // namespace
}  // namespace varnostelk
