// Every storage form of the budget file read back from records written by the writer.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "budgetfile/budget_reader.h"
#include "budgetfile/byte_source.h"
#include "reader_test_support.h"
#include "tools/budget_writer/budget_file_writer.h"

namespace varnostelk::testing {
namespace {

using Entry = BudgetFileWriter::Entry;

TEST(RecordHeader, HoldsEveryFieldAsWritten) {
  BudgetFileWriter writer({4, 3, 2});
  // The label has 15 characters and is stored with a blank at its end. The 12 values fill one
  // layer of 4 by 3 cells.
  writer.writeLayerOneGrid(7, 2, "FLOW RIGHT FACE", std::vector<float>(12, 1.0f));
  auto source = makeMemoryByteSource(writer.bytes(), testFileName);
  BudgetReader reader(*source);

  const auto header = reader.readRecordHeader();
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->timeStep, 7);
  EXPECT_EQ(header->stressPeriod, 2);
  EXPECT_EQ(labelText(header->termLabel), "FLOW RIGHT FACE ");
  EXPECT_EQ(header->columnCount, 4);
  EXPECT_EQ(header->rowCount, 3);
  // The sign is kept in the header: -2 stands for two layers and a compact header to follow.
  EXPECT_EQ(header->layerCount, -2);
  // Reading the header stops after its own 36 bytes; the compact header is left for
  // readRecordForm.
  EXPECT_EQ(reader.offset(), 36u);
}

// A grid form and the full grid it must leave in cellValues.
struct GridFormCase {
  std::string name;
  BudgetFileWriter::Grid grid;
  std::int32_t storageForm;
  // Writes the one record of the case to an empty writer made for its grid.
  std::function<void(BudgetFileWriter&)> write;
  std::vector<float> expected;
  // Used twice: as the size the writer must produce and as the offset where the reader must stop.
  std::uint64_t recordBytes;
};

class GridForms : public ::testing::TestWithParam<GridFormCase> {};

// A case fails here if the reader gives a wrong cell, and also if it gives the right cells but
// stops short of the record's end or beyond it.
TEST_P(GridForms, LeaveTheValueOfEveryCell) {
  const GridFormCase& c = GetParam();
  BudgetFileWriter writer(c.grid);
  c.write(writer);
  // Checked before reading, so that a wrong layout from the writer is reported as such and not as
  // a failure of the reader.
  ASSERT_EQ(writer.bytes().size(), c.recordBytes);
  const GridSize grid = gridOf(c.grid.columns, c.grid.rows, c.grid.layers);

  auto source = makeMemoryByteSource(writer.bytes(), testFileName);
  BudgetReader reader(*source);
  reader.setGrid(grid);
  const auto header = reader.readRecordHeader();
  ASSERT_TRUE(header.has_value());
  RecordForm form;
  reader.readRecordForm(*header, form);
  EXPECT_EQ(form.storageForm, c.storageForm);
  EXPECT_EQ(readGrid(reader, grid, form.storageForm), c.expected);
  EXPECT_EQ(reader.offset(), c.recordBytes);
  // The record is the whole file, so the next header must be reported as absent and not as a
  // failure.
  EXPECT_FALSE(reader.readRecordHeader().has_value());
}

// Gives 1.5, 2.5, 3.5 and so on. No value is zero and no two are equal, so a cell that was shifted
// or left empty shows, and halves are exact in a float.
std::vector<float> counting(int count) {
  std::vector<float> values;
  for (int i = 1; i <= count; ++i) values.push_back(static_cast<float>(i) + 0.5f);
  return values;
}

// The sizes are written as header plus data: 36 bytes for a plain header, 52 with the compact
// header, then 4 bytes for each value or indicator.
INSTANTIATE_TEST_SUITE_P(
    ReadBack, GridForms,
    ::testing::Values(
        GridFormCase{
            "Plain",
            {3, 2, 2},
            0,
            [](BudgetFileWriter& w) { w.writePlainGrid(1, 1, "         STORAGE", counting(12)); },
            counting(12),
            36 + 48},
        GridFormCase{
            "Compact",
            {3, 2, 2},
            1,
            [](BudgetFileWriter& w) { w.writeCompactGrid(1, 1, "         STORAGE", counting(12)); },
            counting(12),
            52 + 48},
        GridFormCase{"CompactHeaderWithFormZero",
                     {3, 2, 2},
                     0,
                     [](BudgetFileWriter& w) {
                       // The layer count of -2 asks for a compact header although its storage form
                       // is 0. The data is then a full grid as in a plain record, but starts at 52
                       // instead of 36.
                       w.appendHeader(1, 1, "         STORAGE", 3, 2, -2);
                       w.appendCompactHeader(0);
                       for (const float v : counting(12)) w.appendReal(v);
                     },
                     counting(12),
                     52 + 48},
        // The worked example: positions 1..4 sit in layers 1, 3, 2, 1.
        GridFormCase{"LayerIndicators",
                     {2, 2, 3},
                     3,
                     [](BudgetFileWriter& w) {
                       // Position 2 with value 20 lies in layer 3 and so in cell (3 - 1) * 4 + 1 =
                       // 9, counted from 0. Position 3 with value 30 lies in layer 2, in cell 4 +
                       // 2 = 6.
                       w.writeLayerIndicatorGrid(1, 1, "        RECHARGE", std::vector{1, 3, 2, 1},
                                                 std::vector{10.0f, 20.0f, 30.0f, 40.0f});
                     },
                     {10, 0, 0, 40, 0, 0, 30, 0, 0, 20, 0, 0},
                     52 + 32},
        GridFormCase{"LayerIndicatorsOfOneLayer",
                     {2, 1, 1},
                     3,
                     [](BudgetFileWriter& w) {
                       // Even with one layer to choose from the indicators are stored, 8 bytes of
                       // them before the 8 bytes of values.
                       w.writeLayerIndicatorGrid(1, 1, "        RECHARGE", std::vector{1, 1},
                                                 std::vector{-1.5f, 2.5f});
                     },
                     {-1.5f, 2.5f},
                     52 + 16},
        GridFormCase{
            "LayerOneOfThreeLayers",
            {2, 2, 3},
            4,
            [](BudgetFileWriter& w) { w.writeLayerOneGrid(1, 1, "     ET SEGMENTS", counting(4)); },
            {1.5f, 2.5f, 3.5f, 4.5f, 0, 0, 0, 0, 0, 0, 0, 0},
            52 + 16},
        GridFormCase{
            "LayerOneOfOneLayer",
            {2, 2, 1},
            4,
            [](BudgetFileWriter& w) { w.writeLayerOneGrid(1, 1, "     ET SEGMENTS", counting(4)); },
            counting(4),
            52 + 16}),
    [](const auto& instance) { return instance.param.name; });

TEST(ListForms, ListOfOneValuePerEntry) {
  BudgetFileWriter writer({3, 2, 1});
  // The cells are out of order and one value is zero: entries must come back in file order,
  // without sorting or dropping any.
  const std::vector<Entry> entries{{1, {-2.5f}}, {6, {4.0f}}, {3, {0.0f}}};
  writer.writeList(2, 1, "           WELLS", entries);
  // An entry is a 4-byte cell number and a 4-byte value, so three of them bring the record to 80
  // bytes.
  ASSERT_EQ(writer.bytes().size(), 36u + 16 + 4 + 3 * 8);

  const auto records = readAllRecords(writer.bytes(), gridOf(3, 2, 1));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].form, (RecordForm{2, 1, 3, StoredTime{1.0}}));
  EXPECT_EQ(records[0].entries, (std::vector<ListEntry>{{1, -2.5f}, {6, 4.0f}, {3, 0.0f}}));
}

TEST(ListForms, EmptyListIsOnlyItsHeaderParts) {
  BudgetFileWriter writer({3, 2, 1});
  writer.writeList(1, 1, "           WELLS", {});
  // A record after the empty list shows that reading goes on directly at offset 56, without taking
  // any of the next header for an entry.
  writer.writePlainGrid(1, 1, "         STORAGE", counting(6));
  const std::uint64_t listBytes = 36 + 16 + 4;

  const auto records = readAllRecords(writer.bytes(), gridOf(3, 2, 1));
  ASSERT_EQ(records.size(), 2u);
  // One value per entry is reported even with an entry count of 0, as the count of values does not
  // come from the entries.
  EXPECT_EQ(records[0].form, (RecordForm{2, 1, 0, StoredTime{1.0}}));
  EXPECT_EQ(records[0].endOffset, listBytes);
  EXPECT_EQ(records[1].cellValues, counting(6));
}

TEST(ListForms, ThreeValuesPerEntryWithTwoNames) {
  BudgetFileWriter writer({3, 2, 1});
  const std::vector<std::string> names{"COND", "ELEVATION"};
  // The further values are unlike the first one in each entry, so that reading the wrong column of
  // values is noticed.
  const std::vector<Entry> entries{{5, {-1.25f, 7.0f, 8.0f}}, {2, {3.5f, -9.0f, 1e30f}}};
  writer.writeMultiValueList(4, 3, "          DRAINS", names, entries);
  // Header, compact header, values per entry, two names, entry count, two 16-byte entries.
  ASSERT_EQ(writer.bytes().size(), 36u + 16 + 4 + 2 * 16 + 4 + 2 * 16);

  // Both ways must end at the same offset; skipping fills no entries, so these are compared in the
  // other mode alone.
  for (const ListReading lists : {ListReading::entryByEntry, ListReading::skipped}) {
    const auto records = readAllRecords(writer.bytes(), gridOf(3, 2, 1), lists);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].form, (RecordForm{5, 3, 2, StoredTime{1.0}}));
    EXPECT_EQ(records[0].endOffset, writer.bytes().size());
    if (lists == ListReading::entryByEntry) {
      EXPECT_EQ(records[0].entries, (std::vector<ListEntry>{{5, -1.25f}, {2, 3.5f}}));
    }
  }
}

TEST(ListForms, OneValuePerEntryHasNoNames) {
  BudgetFileWriter writer({3, 2, 1});
  // With an empty set of names the entry count follows the values per entry directly, and the
  // record has 36 + 16 + 4 + 4 + 8 = 68 bytes.
  writer.writeMultiValueList(1, 1, "   RIVER LEAKAGE", {}, std::vector<Entry>{{4, {6.5f}}});
  ASSERT_EQ(writer.bytes().size(), 36u + 16 + 4 + 4 + 8);

  const auto records = readAllRecords(writer.bytes(), gridOf(3, 2, 1));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].form, (RecordForm{5, 1, 1, StoredTime{1.0}}));
  EXPECT_EQ(records[0].entries, (std::vector<ListEntry>{{4, 6.5f}}));
}

TEST(ListForms, GiveNoGridPieceAndReadNothingForTheGrid) {
  BudgetFileWriter writer({2, 1, 1});
  writer.writeList(1, 1, "           WELLS", std::vector<Entry>{{2, {1.0f}}});
  auto source = makeMemoryByteSource(writer.bytes(), testFileName);
  BudgetReader reader(*source);
  reader.setGrid(gridOf(2, 1, 1));
  RecordForm form;
  reader.readRecordForm(*reader.readRecordHeader(), form);
  // Offset 56, where the first entry starts, since the form has been read together with the entry
  // count.
  const std::uint64_t entriesOffset = reader.offset();
  EXPECT_TRUE(readGrid(reader, gridOf(2, 1, 1), form.storageForm).empty());
  // For a list there are no grid values to pass over, so callers may make this call for any
  // storage form without losing their place.
  reader.skipGridValues(form.storageForm);
  EXPECT_EQ(reader.offset(), entriesOffset);
  // The entry is still there to be read, which confirms that neither grid call consumed it.
  EXPECT_EQ(reader.readListEntry(form.valuesPerEntry), (ListEntry{2, 1.0f}));
}

TEST(MixedForms, PositiveLayerCountAfterCompactRecordsIsAPlainGrid) {
  BudgetFileWriter writer({3, 2, 2});
  // Sets 3 values per entry and 1 entry. The compact grid after it sets the values per entry back
  // to 1, which is the figure the plain record then keeps.
  writer.writeMultiValueList(1, 1, "          DRAINS", std::vector<std::string>{"A", "B"},
                             std::vector<Entry>{{1, {1, 2, 3}}});
  // This record comes with a negative layer count and the next one with a positive count. The kind
  // of header is decided anew for each record.
  writer.writeCompactGrid(1, 1, "FLOW RIGHT FACE ", counting(12));
  writer.writePlainGrid(1, 1, "FLOW FRONT FACE ", std::vector<float>(12, -3.0f));

  const auto records = readAllRecords(writer.bytes(), gridOf(3, 2, 2));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1].form.storageForm, 1);
  // Form 0 keeps the entry fields of earlier records; nothing reads them for a grid. It has
  // no time values.
  EXPECT_EQ(records[2].form, (RecordForm{0, 1, 1, std::nullopt}));
  EXPECT_EQ(records[2].cellValues, std::vector<float>(12, -3.0f));
  EXPECT_EQ(records[2].endOffset, writer.bytes().size());
}

// The budget table shows the total simulation time, the third time value; it is exact in the
// file's precision, and every storage form with a compact header has one.
TEST(MixedForms, CompactHeadersGiveTheirTotalTime) {
  BudgetFileWriter writer({2, 1, 1});
  // The times apply to the records written from here until the next call, so the first two compact
  // records share 13.1.
  writer.setTimeValues(4.0f, 12.0f, 13.1f);
  writer.writeCompactGrid(1, 2, "         STORAGE", std::vector<float>{1.0f, 2.0f});
  writer.writeList(1, 2, "           WELLS", std::vector<Entry>{{1, {3.0f}}});
  // Written while time values are set, yet it must give none: a plain record has no place for
  // them.
  writer.writePlainGrid(1, 2, "        RECHARGE", std::vector<float>{1.0f, 2.0f});
  writer.setTimeValues(8.0f, 20.0f, 2.5e-7f);
  writer.writeLayerIndicatorGrid(2, 2, "        RECHARGE", std::vector<std::int32_t>{1, 1},
                                 std::vector<float>{1.0f, 2.0f});
  writer.writeLayerOneGrid(2, 2, "        RECHARGE", std::vector<float>{1.0f, 2.0f});
  writer.writeMultiValueList(2, 2, "          DRAINS", std::vector<std::string>{"ELEVATION"},
                             std::vector<Entry>{{2, {1.0f, 5.0f}}});

  const auto records = readAllRecords(writer.bytes(), gridOf(2, 1, 1));
  ASSERT_EQ(records.size(), 6u);
  // The expected times are float literals like those written. 13.1 as a double is another number
  // than 13.1f, and the comparison is exact.
  const std::vector<std::optional<StoredTime>> expected = {
      StoredTime{13.1f},   StoredTime{13.1f},   std::nullopt,
      StoredTime{2.5e-7f}, StoredTime{2.5e-7f}, StoredTime{2.5e-7f}};
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].form.totalTime, expected[i]) << "record " << i + 1;
  }
}

TEST(MixedForms, PlainRecordLeavesEntryFieldsAsTheyWere) {
  BudgetFileWriter writer({1, 1, 1});
  writer.writePlainGrid(1, 1, "         STORAGE", std::vector<float>{1.0f});
  auto source = makeMemoryByteSource(writer.bytes(), testFileName);
  BudgetReader reader(*source);
  reader.setGrid(gridOf(1, 1, 1));
  // Starts from values that no record here contains, so the result shows which fields are touched:
  // the form becomes 0 and the time is cleared, while 7 and 9 stay.
  RecordForm form{5, 7, 9, StoredTime{2.0}};
  reader.readRecordForm(*reader.readRecordHeader(), form);
  EXPECT_EQ(form, (RecordForm{0, 7, 9, std::nullopt}));
}

}  // namespace
}  // namespace varnostelk::testing
