// Grid records handed out piece by piece (startGridValues, nextGridChunk), across the ends of
// what the source holds at once: the values every cell has, where the file then stands, and how a
// cut record fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "budgetfile/budget_reader.h"
#include "budgetfile/byte_source.h"
#include "common/run_failure.h"
#include "reader_test_support.h"
#include "tools/budget_writer/budget_file_writer.h"

namespace varnostelk::testing {
namespace {

using Entry = BudgetFileWriter::Entry;

// Values of every size and sign, none of them zero, so that a misplaced piece shows.
std::vector<float> numbered(std::size_t count, float scale) {
  std::vector<float> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    values[i] = (static_cast<float>(i % 1000) + 0.25f) * (i % 2 == 0 ? scale : -scale);
  }
  return values;
}

// One record as read: the grid its pieces give (grid forms) and where the file then stands.
struct GridRead {
  std::vector<float> grid;
  std::uint64_t endOffset = 0;
  bool operator==(const GridRead&) const = default;
};

// Reads every record; grid-form records in pieces, list entries one by one.
std::vector<GridRead> readGrids(const std::string& bytes, const GridSize& grid,
                                std::size_t viewBytes = defaultMemoryViewBytes) {
  auto source = makeMemoryByteSource(bytes, testFileName, viewBytes);
  BudgetReader reader(*source);
  reader.setGrid(grid);
  std::vector<GridRead> reads;
  RecordForm form;
  while (const auto header = reader.readRecordHeader()) {
    reader.readRecordForm(*header, form);
    GridRead read;
    if (isListForm(form.storageForm)) {
      for (std::int32_t n = 0; n < form.listEntryCount; ++n) {
        reader.readListEntry(form.valuesPerEntry);
      }
    } else {
      reader.startGridValues(form.storageForm);
      GridChunk<float> chunk;
      std::size_t covered = 0;
      read.grid.assign(static_cast<std::size_t>(grid.cellCount), 0.0f);
      while (reader.nextGridChunk(chunk)) {
        EXPECT_GE(chunk.firstCell, covered) << "pieces overlap or go back";
        EXPECT_FALSE(chunk.values.empty());
        EXPECT_LE(chunk.firstCell + chunk.values.size(), read.grid.size());
        // A piece of a view (or of the copy made of values across views) or, for layer
        // indicators, one layer.
        EXPECT_LE(chunk.values.size(),
                  std::max<std::size_t>(std::max<std::size_t>(viewBytes / 4, 65536),
                                        static_cast<std::size_t>(grid.cellsPerLayer)));
        std::copy(chunk.values.begin(), chunk.values.end(), read.grid.begin() + chunk.firstCell);
        covered = chunk.firstCell + chunk.values.size();
      }
      EXPECT_FALSE(reader.nextGridChunk(chunk)) << "pieces after the last";
    }
    read.endOffset = reader.offset();
    reads.push_back(std::move(read));
  }
  return reads;
}

// The failure message of reading the file, or nothing.
std::optional<std::string> failureOf(const std::string& bytes, const GridSize& grid) {
  try {
    readGrids(bytes, grid);
  } catch (const RunFailure& failure) {
    return std::string(failure.what());
  }
  return std::nullopt;
}

// 150,000 cells: a grid record spans more than two buffers.
const BudgetFileWriter::Grid bigGrid{300, 250, 2};

std::string everyGridForm() {
  BudgetFileWriter w(bigGrid);
  const std::size_t cells = 150000;
  const std::size_t perLayer = 75000;
  w.writePlainGrid(1, 1, "         STORAGE", numbered(cells, 1.0f));
  w.writeList(1, 1, "           WELLS", std::vector<Entry>{{5, {1.0f}}, {149999, {2.0f}}});
  w.writeCompactGrid(1, 1, "FLOW RIGHT FACE ", numbered(cells, 3.0f));
  std::vector<std::int32_t> layers(perLayer, 1);
  for (std::size_t p = 0; p < perLayer; p += 3) layers[p] = 2;
  w.writeLayerIndicatorGrid(1, 1, "        RECHARGE", layers, numbered(perLayer, 5.0f));
  // Every position in layer 2: layer 1 is given by no piece.
  w.writeLayerIndicatorGrid(1, 1, "        RECHARGE", std::vector<std::int32_t>(perLayer, 2),
                            numbered(perLayer, 6.0f));
  // Every position in layer 1.
  w.writeLayerIndicatorGrid(1, 1, "        RECHARGE", std::vector<std::int32_t>(perLayer, 1),
                            numbered(perLayer, 7.0f));
  w.writeLayerOneGrid(1, 1, "              ET", numbered(perLayer, 9.0f));
  w.writeMultiValueList(1, 1, "          DRAINS", std::vector<std::string>{"COND"},
                        std::vector<Entry>{{3, {1.0f, 2.0f}}});
  w.writeCompactGrid(1, 1, "   RIVER LEAKAGE", numbered(cells, 11.0f));
  return w.bytes();
}

// The value of every cell of each record of everyGridForm(), none for the lists.
std::vector<std::vector<float>> everyGridFormValues() {
  const std::size_t cells = 150000;
  const std::size_t perLayer = 75000;
  const auto inLayers = [&](const std::vector<std::int32_t>& layers, std::vector<float> values) {
    std::vector<float> grid(cells, 0.0f);
    for (std::size_t p = 0; p < perLayer; ++p) {
      grid[static_cast<std::size_t>(layers[p] - 1) * perLayer + p] = values[p];
    }
    return grid;
  };
  std::vector<std::int32_t> layers(perLayer, 1);
  for (std::size_t p = 0; p < perLayer; p += 3) layers[p] = 2;
  return {numbered(cells, 1.0f),
          {},
          numbered(cells, 3.0f),
          inLayers(layers, numbered(perLayer, 5.0f)),
          inLayers(std::vector<std::int32_t>(perLayer, 2), numbered(perLayer, 6.0f)),
          inLayers(std::vector<std::int32_t>(perLayer, 1), numbered(perLayer, 7.0f)),
          inLayers(std::vector<std::int32_t>(perLayer, 1), numbered(perLayer, 9.0f)),
          {},
          numbered(cells, 11.0f)};
}

// Whatever the source holds at once: the whole file (values used where they lie), the usual
// view, and views whose ends cut values, headers and layer indicators at every alignment.
TEST(GridStreaming, PiecesGiveTheValueOfEveryCell) {
  const GridSize grid = gridOf(bigGrid.columns, bigGrid.rows, bigGrid.layers);
  const std::string bytes = everyGridForm();
  const std::vector<std::vector<float>> expected = everyGridFormValues();
  for (const std::size_t viewBytes :
       {bytes.size(), defaultMemoryViewBytes, std::size_t{4093}, std::size_t{7}}) {
    SCOPED_TRACE(viewBytes);
    const std::vector<GridRead> pieces = readGrids(bytes, grid, viewBytes);
    ASSERT_EQ(pieces.size(), expected.size());
    for (std::size_t r = 0; r < pieces.size(); ++r) {
      EXPECT_TRUE(pieces[r].grid == expected[r]) << "record " << r + 1;
    }
    EXPECT_EQ(pieces.back().endOffset, bytes.size());
  }
}

TEST(GridStreaming, TheWorkedLayerIndicatorExampleInPieces) {
  BudgetFileWriter w({2, 2, 3});
  w.writeLayerIndicatorGrid(1, 1, "        RECHARGE", std::vector{1, 3, 2, 1},
                            std::vector{10.0f, 20.0f, 30.0f, 40.0f});
  const auto reads = readGrids(w.bytes(), gridOf(2, 2, 3));
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].grid, (std::vector<float>{10, 0, 0, 40, 0, 0, 30, 0, 0, 20, 0, 0}));
}

// Cut inside every part of every grid form, at the first byte, inside a value, at the end of
// a buffer and beyond: a cut inside a record after its header fails, at a byte offset inside
// the record and no later than the cut; a cut inside a header ends the file there.
TEST(GridStreaming, ACutRecordFailsWhereTheDataEnds) {
  const GridSize grid = gridOf(bigGrid.columns, bigGrid.rows, bigGrid.layers);
  const std::string bytes = everyGridForm();
  std::vector<std::uint64_t> ends{0};
  for (const GridRead& read : readGrids(bytes, grid)) ends.push_back(read.endOffset);
  std::vector<std::size_t> cuts;
  for (std::size_t cut = 0; cut < bytes.size(); cut += 65521) cuts.push_back(cut);
  for (const std::size_t near : {std::size_t{36}, std::size_t{262144}, std::size_t{600036},
                                 std::size_t{600052}, bytes.size() - 600000, bytes.size() - 1}) {
    for (std::size_t d = 0; d < 6; ++d) cuts.push_back(near + d);
  }
  std::size_t failures = 0;
  for (const std::size_t cut : cuts) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    std::uint64_t start = 0;
    for (const std::uint64_t end : ends) {
      if (end <= cut) start = end;
    }
    const bool insideData = cut >= start + 36;
    const auto failure = failureOf(bytes.substr(0, cut), grid);
    EXPECT_EQ(failure.has_value(), insideData);
    if (!failure) continue;
    ++failures;
    EXPECT_NE(failure->find("the budget file ends inside"), std::string::npos) << *failure;
    const std::size_t at = failure->find("byte offset ");
    ASSERT_NE(at, std::string::npos) << *failure;
    const std::uint64_t offset = std::stoull(failure->substr(at + 12));
    EXPECT_GE(offset, start + 36) << *failure;
    EXPECT_LE(offset, cut) << *failure;
  }
  EXPECT_GT(failures, cuts.size() / 2);
}

TEST(GridStreaming, LayerIndicatorsOutsideTheGridAreRejected) {
  BudgetFileWriter w({2, 2, 3});
  w.writeLayerIndicatorGrid(1, 1, "        RECHARGE", std::vector{1, 4, 2, 1},
                            std::vector{10.0f, 20.0f, 30.0f, 40.0f});
  const GridSize grid = gridOf(2, 2, 3);
  EXPECT_TRUE(failsAt([&] { readGrids(w.bytes(), grid); }, 56, "in layer 4"));
}

TEST(GridStreaming, ListFormsAndOtherFormsGiveNoPiece) {
  BudgetFileWriter w({2, 1, 1});
  w.writeList(1, 1, "           WELLS", std::vector<Entry>{{1, {1.0f}}});
  auto source = makeMemoryByteSource(w.bytes(), testFileName);
  BudgetReader reader(*source);
  reader.setGrid(gridOf(2, 1, 1));
  const auto header = reader.readRecordHeader();
  RecordForm form;
  reader.readRecordForm(*header, form);
  const std::uint64_t before = reader.offset();
  for (const std::int32_t storageForm : {2, 5, 6, -1}) {
    reader.startGridValues(storageForm);
    GridChunk<float> chunk;
    EXPECT_FALSE(reader.nextGridChunk(chunk)) << storageForm;
  }
  EXPECT_EQ(reader.offset(), before);
  EXPECT_EQ(reader.readListEntry(1), (ListEntry{1, 1.0f}));
}

// The run's list reading: entries in batches of those lying whole in one view, or one read
// across two, each batch's entries placed at their byte offsets.
TEST(GridStreaming, ListEntriesInBatchesAcrossTheBuffer) {
  const GridSize grid = gridOf(300, 250, 2);
  BudgetFileWriter w(bigGrid);
  std::vector<Entry> entries;
  for (std::int32_t n = 1; n <= 50000; ++n) {
    entries.push_back({n, {static_cast<float>(n) * 0.5f, 1.0f, 2.0f}});
  }
  w.writeMultiValueList(1, 1, "          DRAINS", std::vector<std::string>{"COND", "ELEV"},
                        entries);
  auto source = makeMemoryByteSource(w.bytes(), testFileName);
  BudgetReader reader(*source);
  reader.setGrid(grid);
  RecordForm form;
  reader.readRecordForm(*reader.readRecordHeader(), form);
  const std::uint64_t first = reader.offset();
  std::vector<ListEntry> batch(37);
  std::int32_t n = 0;
  while (n < form.listEntryCount) {
    const std::size_t wanted = std::min<std::size_t>(batch.size(), form.listEntryCount - n);
    const std::size_t count = reader.nextListEntries(std::span(batch).first(wanted));
    ASSERT_GE(count, 1u);
    ASSERT_LE(count, wanted);
    for (std::size_t k = 0; k < count; ++k, ++n) {
      EXPECT_EQ(batch[k], (ListEntry{n + 1, static_cast<float>(n + 1) * 0.5f}));
      EXPECT_EQ(reader.entryOffset(k), first + static_cast<std::uint64_t>(n) * 16);
    }
  }
  EXPECT_EQ(reader.offset(), w.bytes().size());
}

}  // namespace
}  // namespace varnostelk::testing
