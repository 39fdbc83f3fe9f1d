// Records the budget file format does not provide for are rejected on unit 12 at the offending
// field; a few that look odd but fit are read.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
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

// A grid of 2 columns, 2 rows and 3 layers. Every file opens with a valid plain record of 84
// bytes, so the offending record starts at 84 (`secondRecord`) and its compact header at 120.
const GridSize grid = gridOf(2, 2, 3);
// The plain record is a 36-byte header and 12 cells of 4 bytes, 36 + 48 = 84. Inside a header the
// two step numbers and the 16-byte label take 24 bytes, so the column, row and layer counts stand
// at 24, 28 and 32 from the record's start.
constexpr std::uint64_t secondRecord = 84;

// One malformed record and the failure it must cause. The function gets a writer that already
// holds the valid first record, so it appends only the bad one.
struct RejectionCase {
  // Becomes the suffix of the test's name, so it must be unique in the suite and made of
  // characters GoogleTest accepts there.
  std::string name;
  std::function<void(BudgetFileWriter&)> writeOffendingRecord;
  // Counted from the start of the file, not of the bad record, which is why each case adds to
  // secondRecord.
  std::uint64_t failureOffset;
  // A part of the expected message; several cases give just the words that tell their failure from
  // the others.
  std::string fragment;
};

class Rejection : public ::testing::TestWithParam<RejectionCase> {};

// The valid record in front makes the reader get through one record before it meets the fault, so
// an offset counted from the record alone would not match.
TEST_P(Rejection, FailsAtTheOffendingField) {
  const RejectionCase& c = GetParam();
  BudgetFileWriter writer({2, 2, 3});
  writer.writePlainGrid(1, 1, "         STORAGE", std::vector<float>(12, 1.0f));
  // Many cases stop writing right after the bad field. The reader has to reject the field when it
  // meets it, since reading on would run into the end of the bytes and give another message and
  // offset.
  c.writeOffendingRecord(writer);
  EXPECT_TRUE(failsAt([&] { readAllRecords(writer.bytes(), grid); }, c.failureOffset, c.fragment));
}

// The negative layer count, -3 for 3 layers, announces the 16-byte compact header, whose first
// field is the storage form at 36 from the record's start. What a case appends afterwards begins
// at 36 + 16 = 52.
void compactHeaderOfForm(BudgetFileWriter& w, std::int32_t storageForm) {
  w.appendHeader(2, 1, "          DRAINS", 2, 2, -3);
  w.appendCompactHeader(storageForm);
}

// The record is complete and its four values are valid, so the indicators are the one thing that
// can be rejected. They start at 52 and take 4 bytes each, which puts position p at 52 + 4 * (p -
// 1).
void indicatorRecord(BudgetFileWriter& w, std::vector<std::int32_t> indicators) {
  w.writeLayerIndicatorGrid(2, 1, "        RECHARGE", indicators, std::vector<float>(4, 1.0f));
}

INSTANTIATE_TEST_SUITE_P(
    RecordsOutsideTheFormat, Rejection,
    ::testing::Values(
        RejectionCase{
            "OtherColumnCount",
            [](BudgetFileWriter& w) { w.appendHeader(2, 1, "FLOW RIGHT FACE ", 3, 2, 3); },
            secondRecord + 24,
            "record \"FLOW RIGHT FACE \" (time step 2, stress period 1) has 3 columns "
            "where the grid has 2"},
        RejectionCase{
            "OtherRowCount",
            [](BudgetFileWriter& w) { w.appendHeader(2, 1, "FLOW RIGHT FACE ", 2, 1, -3); },
            secondRecord + 28, "has 1 rows where the grid has 2"},
        RejectionCase{
            "FewerLayers",
            [](BudgetFileWriter& w) { w.appendHeader(2, 1, "FLOW RIGHT FACE ", 2, 2, 2); },
            secondRecord + 32, "has 2 layers where the grid has 3"},
        RejectionCase{
            "MoreLayersInACompactHeader",
            [](BudgetFileWriter& w) { w.appendHeader(2, 1, "FLOW RIGHT FACE ", 2, 2, -4); },
            secondRecord + 32, "has 4 layers"},
        RejectionCase{
            "NoLayers",
            [](BudgetFileWriter& w) { w.appendHeader(2, 1, "FLOW RIGHT FACE ", 2, 2, 0); },
            secondRecord + 32, "has 0 layers"},
        RejectionCase{"StorageFormSix", [](BudgetFileWriter& w) { compactHeaderOfForm(w, 6); },
                      secondRecord + 36, "has storage form 6"},
        RejectionCase{"NegativeStorageForm",
                      [](BudgetFileWriter& w) { compactHeaderOfForm(w, -1); }, secondRecord + 36,
                      "has storage form -1"},
        RejectionCase{"NegativeEntryCountOfList",
                      [](BudgetFileWriter& w) {
                        // Form 2 has no count of values per entry, so its entry count follows the
                        // compact header directly at 52.
                        compactHeaderOfForm(w, 2);
                        w.appendInt(-1);
                      },
                      secondRecord + 52, "has a negative list entry count (-1)"},
        RejectionCase{"NegativeEntryCountOfMultiValueList",
                      [](BudgetFileWriter& w) {
                        compactHeaderOfForm(w, 5);
                        // One value per entry means no names, so the entry count comes right after
                        // this field, at 52 + 4 = 56.
                        w.appendInt(1);
                        // Written as a subtraction because 2147483648 does not fit a 32-bit int,
                        // so the smallest value cannot be spelled as a negated int literal.
                        w.appendInt(-2147483647 - 1);
                      },
                      secondRecord + 56, "has a negative list entry count (-2147483648)"},
        RejectionCase{"NoValuesPerEntry",
                      [](BudgetFileWriter& w) {
                        compactHeaderOfForm(w, 5);
                        // The entry count of 0 that follows is valid in itself. The failure must
                        // still be at 52: an empty list does not excuse an entry size of 0.
                        w.appendInt(0);
                        w.appendInt(0);
                      },
                      secondRecord + 52, "has 0 values per list entry; an entry needs at least 1"},
        RejectionCase{"NegativeValuesPerEntry",
                      [](BudgetFileWriter& w) {
                        compactHeaderOfForm(w, 5);
                        // Nothing follows the count, so it has to be rejected before names or an
                        // entry count are looked for.
                        w.appendInt(-3);
                      },
                      secondRecord + 52, "has -3 values per list entry"},
        RejectionCase{"LayerIndicatorZero",
                      [](BudgetFileWriter& w) {
                        // Layers count from 1, so 0 is just below the range. It belongs to
                        // position 2, hence the offset of 52 + 4.
                        indicatorRecord(w, {1, 0, 1, 1});
                      },
                      secondRecord + 52 + 4,
                      "record \"        RECHARGE\" (time step 2, stress period 1) places "
                      "row-column position 2 in layer 0; the grid has layers 1 to 3"},
        RejectionCase{"LayerIndicatorBelowTheGrid",
                      [](BudgetFileWriter& w) {
                        // Layer 3 at position 3 is the highest valid one and must pass; the
                        // failure belongs to position 4, 12 bytes into the indicators.
                        indicatorRecord(w, {1, 2, 3, 4});
                      },
                      secondRecord + 52 + 12, "position 4 in layer 4"},
        RejectionCase{"NegativeLayerIndicator",
                      [](BudgetFileWriter& w) {
                        indicatorRecord(w, {-2, 1, 1, 1});
                      },
                      secondRecord + 52, "position 1 in layer -2"}),
    [](const auto& instance) { return instance.param.name; });

// Values beyond the first carry no meaning, so entries of more values than the one-entry buffer
// of the format holds are read and their extra values dropped.
TEST(Accepted, MoreThanTenValuesPerEntry) {
  BudgetFileWriter writer({2, 2, 3});
  std::vector<std::string> names;
  // Eleven names go with twelve values, because the first value of an entry has no name in the
  // file.
  for (int i = 1; i <= 11; ++i) names.push_back("VALUE " + std::to_string(i));
  // The filler differs from the first value in both entries, so picking up any other value of an
  // entry would show.
  std::vector<float> first(12, 9.0f);
  first[0] = -4.5f;
  std::vector<float> second(12, 8.0f);
  second[0] = 6.25f;
  writer.writeMultiValueList(1, 1, "          DRAINS", names,
                             std::vector<Entry>{{3, first}, {12, second}});
  // This record is found only if the reader stands exactly behind the last entry, which tests the
  // entry size of 4 + 12 * 4 = 52 bytes in both ways of passing the list.
  writer.writeLayerOneGrid(1, 1, "        RECHARGE", std::vector<float>(4, 2.0f));

  for (const ListReading lists : {ListReading::entryByEntry, ListReading::skipped}) {
    const auto records = readAllRecords(writer.bytes(), grid, lists);
    ASSERT_EQ(records.size(), 2u);
    // The fields are storage form, values per entry, entry count and total time. The time is 1.0
    // because the test sets no time values on the writer.
    EXPECT_EQ(records[0].form, (RecordForm{5, 12, 2, StoredTime{1.0}}));
    if (lists == ListReading::entryByEntry) {
      EXPECT_EQ(records[0].entries, (std::vector<ListEntry>{{3, -4.5f}, {12, 6.25f}}));
    }
    EXPECT_EQ(records[1].form.storageForm, 4);
    EXPECT_EQ(records[1].endOffset, writer.bytes().size());
  }
}

// The grid has cells 1 to 12. Entries for cells 0 and 13 come back unchanged, so code that indexes
// by cell number has to check the range itself.
TEST(Accepted, CellNumbersAreLeftToWhoeverUsesTheEntry) {
  BudgetFileWriter writer({2, 2, 3});
  writer.writeList(1, 1, "           WELLS", std::vector<Entry>{{0, {1.0f}}, {13, {2.0f}}});
  const auto records = readAllRecords(writer.bytes(), grid);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].entries, (std::vector<ListEntry>{{0, 1.0f}, {13, 2.0f}}));
}

// Before the grid is known (the run's first look at the file) no record has sizes to match.
TEST(Accepted, SizesAreNotCheckedBeforeTheGridIsSet) {
  // The reader below never gets a grid, and this 5 by 4 by 1 record must then be accepted as it
  // is.
  BudgetFileWriter writer({5, 4, 1});
  writer.writePlainGrid(1, 1, "         STORAGE", std::vector<float>(20, 1.0f));
  auto source = makeMemoryByteSource(writer.bytes(), testFileName);
  BudgetReader reader(*source);
  const auto header = reader.readRecordHeader();
  ASSERT_TRUE(header.has_value());
  RecordForm form;
  EXPECT_NO_THROW(reader.readRecordForm(*header, form));
}

// Records are checked to have a value per entry before their entries are read: asking for
// fewer is the caller's mistake, not a fault of the file.
TEST(CallerMistakes, EntryOfNoValuesIsRejected) {
  BudgetFileWriter writer({2, 2, 3});
  // A bare entry, cell number and value, without any record header, so the reader stands at an
  // entry from offset 0.
  writer.appendInt(1);
  writer.appendReal(1.0f);
  auto source = makeMemoryByteSource(writer.bytes(), testFileName);
  BudgetReader reader(*source);
  EXPECT_THROW(reader.readListEntry(0), std::logic_error);
  EXPECT_THROW(reader.skipListEntries(1, -1), std::logic_error);
  // With no entries to skip, the values per entry do not matter, and even -1 is let through.
  EXPECT_NO_THROW(reader.skipListEntries(0, -1));
  // The refused calls consume nothing: the reader still stands at the entry.
  EXPECT_EQ(reader.offset(), 0u);
}

// The reader's layer tables follow the grid it is given, also a larger one later.
TEST(Accepted, LayerIndicatorRecordsOfALargerGridAfterASmallerOne) {
  BudgetFileWriter small({1, 1, 2});
  // The single position lies in layer 2, so the full grid is 0 for layer 1 and 5 for layer 2.
  small.writeLayerIndicatorGrid(1, 1, "        RECHARGE", std::vector{2}, std::vector{5.0f});
  BudgetFileWriter large({3, 2, 2});
  // Positions 1, 3 and 5 go to layer 1 and 2, 4 and 6 to layer 2. Each layer of six cells
  // therefore keeps zeros where the other one has its values.
  large.writeLayerIndicatorGrid(1, 1, "        RECHARGE", std::vector{1, 2, 1, 2, 1, 2},
                                std::vector{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f});
  const std::string bytes = small.bytes() + large.bytes();
  auto source = makeMemoryByteSource(bytes, testFileName);
  BudgetReader reader(*source);
  RecordForm form;
  reader.setGrid(gridOf(1, 1, 2));
  reader.readRecordForm(*reader.readRecordHeader(), form);
  EXPECT_EQ(readGrid(reader, gridOf(1, 1, 2), form.storageForm), (std::vector<float>{0, 5}));
  // The grid has to change before the next record is read, as a 3 by 2 record does not match a
  // grid of 1 by 1.
  reader.setGrid(gridOf(3, 2, 2));
  reader.readRecordForm(*reader.readRecordHeader(), form);
  EXPECT_EQ(readGrid(reader, gridOf(3, 2, 2), form.storageForm),
            (std::vector<float>{1, 0, 3, 0, 5, 0, 0, 2, 0, 4, 0, 6}));
}

}  // namespace
}  // namespace varnostelk::testing
