// Where the budget file may end: at or inside a record header it simply ends; anywhere else the
// run stops with a read failure on unit 12 at the start of the item that is cut short.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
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

// Every test here uses a grid of 2 columns, 2 rows and 3 layers: 4 cells per layer, 12 cells.
const BudgetFileWriter::Grid writerGrid{2, 2, 3};
// Must describe the same sizes as writerGrid, or records would be rejected for their sizes before
// a cut could be reached.
const GridSize grid = gridOf(2, 2, 3);

// 12 values make 48 bytes of data; one layer's 4 values below make 16.
std::vector<float> cellsOfGrid() { return std::vector<float>(12, 1.5f); }
std::vector<float> cellsOfLayer() { return std::vector<float>(4, 2.5f); }

// Gives each case a fresh writer, so offsets in the cases count from the start of the one
// function's output.
std::string written(const std::function<void(BudgetFileWriter&)>& write) {
  BudgetFileWriter writer(writerGrid);
  write(writer);
  return writer.bytes();
}

// Three values per entry need two names. The second entry starts at 92 + 16 = 108, and the record
// ends at 124.
void writeDrains(BudgetFileWriter& w) {
  // Values per entry at 52, names at 56 and 72, entry count at 88, entries of 16 bytes at 92.
  w.writeMultiValueList(1, 1, "          DRAINS", std::vector<std::string>{"COND", "ELEV"},
                        std::vector<Entry>{{1, {1, 2, 3}}, {2, {4, 5, 6}}});
}

// The second entry starts at 56 + 8 = 64, and the record ends at 72.
void writeWells(BudgetFileWriter& w) {
  // Entry count at 52, entries of 8 bytes at 56.
  w.writeList(1, 1, "           WELLS", std::vector<Entry>{{1, {1}}, {2, {2}}});
}

struct TruncationCase {
  std::string name;
  std::function<void(BudgetFileWriter&)> write;
  // Written in the cases as the start of an item plus the bytes of it that are left, so 36 + 7
  // keeps 7 bytes of the compact header.
  std::size_t keptBytes;
  // The start of the item that is cut, not the place of the cut, so it is usually lower than
  // keptBytes.
  std::uint64_t failureOffset;
  std::string fragment;
  // Matters for cuts inside list entries, where reading one entry and skipping many give different
  // messages.
  ListReading lists = ListReading::entryByEntry;
};

class Truncation : public ::testing::TestWithParam<TruncationCase> {};

TEST_P(Truncation, IsAReadFailureAtTheShortItem) {
  const TruncationCase& c = GetParam();
  const std::string bytes = written(c.write);
  // A cut at or beyond the end would leave the record whole, and the case would then test nothing.
  ASSERT_LT(c.keptBytes, bytes.size());
  EXPECT_TRUE(failsAt([&] { readAllRecords(bytes.substr(0, c.keptBytes), grid, c.lists); },
                      c.failureOffset, c.fragment));
}

INSTANTIATE_TEST_SUITE_P(
    EveryPlace, Truncation,
    ::testing::Values(
        TruncationCase{"CompactHeader",
                       [](BudgetFileWriter& w) {
                         w.writeCompactGrid(3, 1, "FLOW RIGHT FACE ", cellsOfGrid());
                       },
                       36 + 7, 36,
                       "the budget file ends inside the compact header of record \"FLOW RIGHT "
                       "FACE \" (time step 3, stress period 1): 7 of 16 bytes present"},
        TruncationCase{"ValuesPerEntry", writeDrains, 52 + 2, 52,
                       "inside the values-per-entry count"},
        TruncationCase{"FirstValueName", writeDrains, 56 + 15, 56, "inside value name 1 of 2"},
        TruncationCase{"SecondValueName", writeDrains, 72 + 5, 72,
                       "inside value name 2 of 2 of record \"          DRAINS\""},
        TruncationCase{"EntryCountOfList", writeWells, 52 + 3, 52, "inside the list entry count"},
        TruncationCase{"EntryCountOfMultiValueList", writeDrains, 88 + 1, 88,
                       "inside the list entry count"},
        TruncationCase{
            "PlainData",
            [](BudgetFileWriter& w) { w.writePlainGrid(1, 1, "         STORAGE", cellsOfGrid()); },
            36 + 47, 36,
            "inside the data of record \"         STORAGE\" (time step 1, "
            "stress period 1): 47 of 48 bytes present"},
        TruncationCase{
            "PlainDataAtItsFirstByte",
            [](BudgetFileWriter& w) { w.writePlainGrid(1, 1, "         STORAGE", cellsOfGrid()); },
            36, 36, "0 of 48 bytes present"},
        TruncationCase{"CompactData",
                       [](BudgetFileWriter& w) {
                         // The cut leaves two whole values and half of the third. The cell values
                         // count as one item, so the failure is at 52 and not at the third value.
                         w.writeCompactGrid(1, 1, "         STORAGE", cellsOfGrid());
                       },
                       52 + 10, 52, "inside the data"},
        TruncationCase{"LayerIndicators",
                       [](BudgetFileWriter& w) {
                         // The 4 indicators take bytes 52 to 67, and one byte of them is missing.
                         w.writeLayerIndicatorGrid(1, 1, "        RECHARGE",
                                                   std::vector{1, 2, 3, 1}, cellsOfLayer());
                       },
                       52 + 15, 52, "inside the layer indicators"},
        TruncationCase{"ValuesAfterLayerIndicators",
                       [](BudgetFileWriter& w) {
                         // The same record cut later: the indicators are whole, so the failure
                         // moves to 68, where the values start as an item of their own.
                         w.writeLayerIndicatorGrid(1, 1, "        RECHARGE",
                                                   std::vector{1, 2, 3, 1}, cellsOfLayer());
                       },
                       68 + 3, 68, "inside the data"},
        TruncationCase{"LayerOneData",
                       [](BudgetFileWriter& w) {
                         w.writeLayerOneGrid(1, 1, "     ET SEGMENTS", cellsOfLayer());
                       },
                       52 + 15, 52, "inside the data"},
        TruncationCase{"ListEntryRead", writeWells, 64 + 4, 64,
                       "inside a list entry of record \"           WELLS\""},
        TruncationCase{"ListEntrySkipped", writeWells, 64 + 4, 64, "inside list entry 2 of 2",
                       ListReading::skipped},
        TruncationCase{"MultiValueEntryRead", writeDrains, 108 + 10, 108, "inside a list entry"},
        TruncationCase{"MultiValueEntryInsideItsDroppedValues", writeDrains, 92 + 9, 92,
                       "9 of 16 bytes present"},
        TruncationCase{"MultiValueEntrySkipped", writeDrains, 108 + 10, 108,
                       "inside list entry 2 of 2", ListReading::skipped},
        // The offset counts from the start of the file, across the records before.
        TruncationCase{"DataOfSecondRecord",
                       [](BudgetFileWriter& w) {
                         // The first record takes 84 bytes, so the data of the second starts at 84
                         // + 52 = 136 and the file is cut at 156.
                         w.writePlainGrid(1, 1, "         STORAGE", cellsOfGrid());
                         w.writeCompactGrid(2, 3, "FLOW LOWER FACE ", cellsOfGrid());
                       },
                       84 + 52 + 20, 84 + 52,
                       "inside the data of record \"FLOW LOWER FACE \" (time step 2, stress "
                       "period 3): 20 of 48 bytes present"}),
    [](const auto& instance) { return instance.param.name; });

TEST(EndOfFile, FilesShorterThanAHeaderHoldNoRecord) {
  const std::string record = written(
      [](BudgetFileWriter& w) { w.writePlainGrid(1, 1, "         STORAGE", cellsOfGrid()); });
  // Covers every length below the 36 bytes of a header, including an empty file.
  for (std::size_t size = 0; size < 36; ++size) {
    EXPECT_TRUE(readAllRecords(record.substr(0, size), grid).empty()) << size << " bytes";
  }
}

TEST(EndOfFile, UpTo35TrailingBytesAreIgnored) {
  const std::string record = written(
      [](BudgetFileWriter& w) { w.writeLayerOneGrid(1, 1, "     ET SEGMENTS", cellsOfLayer()); });
  for (std::size_t extra = 0; extra <= 35; ++extra) {
    // The filler is neither zero nor blank, so the bytes are ignored because they are too few for
    // a header and not because of what they hold.
    const auto records = readAllRecords(record + std::string(extra, '\x7f'), grid);
    ASSERT_EQ(records.size(), 1u) << extra << " trailing bytes";
    // The record's end is not moved by what follows it.
    EXPECT_EQ(records[0].endOffset, record.size());
  }
}

TEST(EndOfFile, EndRepeatsAndTheOffsetStandsAtTheEnd) {
  // Ten bytes cannot hold a header, so the first call already meets the end.
  const std::string bytes = "0123456789";
  auto source = makeMemoryByteSource(bytes, testFileName);
  BudgetReader reader(*source);
  EXPECT_FALSE(reader.readRecordHeader().has_value());
  // Asking again after the end must give the same answer and not a failure, and the offset below
  // is 10 both for a reader that stopped and for one that was asked twice.
  EXPECT_FALSE(reader.readRecordHeader().has_value());
  EXPECT_EQ(reader.offset(), bytes.size());
}

// Cut a file holding every storage form at every byte: it either ends cleanly at or inside a
// record header, having read the records before, or fails inside the record that is cut.
TEST(EndOfFile, EveryCutEndsCleanlyOnlyAtAHeader) {
  BudgetFileWriter writer(writerGrid);
  std::vector<std::size_t> recordStarts;
  // Called before each record and once after the last, so that recordStarts ends with the size of
  // the file: 0, 84, 184, 256, 340, 408, 532 and 588.
  const auto mark = [&] { recordStarts.push_back(writer.bytes().size()); };
  mark();
  writer.writePlainGrid(1, 1, "         STORAGE", cellsOfGrid());
  mark();
  writer.writeCompactGrid(1, 1, "FLOW RIGHT FACE ", cellsOfGrid());
  mark();
  writeWells(writer);
  mark();
  writer.writeLayerIndicatorGrid(1, 1, "        RECHARGE", std::vector{3, 2, 1, 1}, cellsOfLayer());
  mark();
  writer.writeLayerOneGrid(1, 1, "     ET SEGMENTS", cellsOfLayer());
  mark();
  writeDrains(writer);
  mark();
  // An empty list as the last record puts cuts into a list that has an entry count but no entries.
  writer.writeList(1, 1, "   CONSTANT HEAD", {});
  mark();
  const std::string& bytes = writer.bytes();

  for (const ListReading lists : {ListReading::entryByEntry, ListReading::skipped}) {
    // The last round keeps the whole file, which must read without failure and give all seven
    // records.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      // Becomes the index of the last start at or before the cut, which is also the number of
      // whole records in front of it. A cut at 84 gives 1.
      std::size_t record = 0;
      while (record + 1 < recordStarts.size() && recordStarts[record + 1] <= cut) ++record;
      // A cut at 119 leaves 35 bytes of the second record, and the file simply ends. At 120 its
      // header is whole, the compact header is missing, and reading must fail.
      const bool endsInHeader = cut - recordStarts[record] < 36;
      try {
        const auto records = readAllRecords(bytes.substr(0, cut), grid, lists);
        EXPECT_TRUE(endsInHeader) << "cut at " << cut << " read without failure";
        EXPECT_EQ(records.size(), record) << "cut at " << cut;
      } catch (const RunFailure& failure) {
        EXPECT_FALSE(endsInHeader) << "cut at " << cut << ": " << failure.what();
        // Every failure has to name the unit, the file and a byte offset, wherever the cut falls.
        EXPECT_NE(std::string(failure.what()).find("(unit 12, file test.bud, byte offset "),
                  std::string::npos);
      }
    }
  }
}

// A damaged count must not be trusted: reading stops at the end of the file, not after
// 2^31 - 1 entries, and nothing is allocated per entry.
TEST(HugeCounts, ListEntryCountOfTwoToTheThirtyFirstFailsAtTheEndOfTheFile) {
  // Put together from single fields, because the count must claim far more entries than the three
  // that follow.
  const std::string bytes = written([](BudgetFileWriter& w) {
    w.appendHeader(1, 1, "           WELLS", 2, 2, -3);
    w.appendCompactHeader(2);
    w.appendInt(std::numeric_limits<std::int32_t>::max());
    for (int cell = 1; cell <= 3; ++cell) {
      w.appendInt(cell);
      w.appendReal(1.0f);
    }
  });
  // The three entries present are passed, so the failure is at 56 + 24 = 80, the start of the
  // fourth.
  EXPECT_TRUE(failsAt([&] { readAllRecords(bytes, grid, ListReading::skipped); }, 56 + 3 * 8,
                      "inside list entry 4 of 2147483647"));
  EXPECT_TRUE(failsAt([&] { readAllRecords(bytes, grid, ListReading::entryByEntry); }, 56 + 3 * 8,
                      "0 of 8 bytes present"));
}

TEST(HugeCounts, ValuesPerEntryOfTwoToTheThirtyFirstFailsInsideTheNames) {
  const std::string bytes = written([](BudgetFileWriter& w) {
    w.appendHeader(1, 1, "          DRAINS", 2, 2, -3);
    w.appendCompactHeader(5);
    // One name fewer than the values gives the 2147483646 names of the expected message, and
    // computing that number stays within 32 bits.
    w.appendInt(std::numeric_limits<std::int32_t>::max());
    // A whole 16-byte name from 56 to 71. The 4 raw bytes after it begin the second name, which is
    // cut short at 72.
    w.appendLabel("COND");
    w.appendBytes("ELEV");
  });
  EXPECT_TRUE(
      failsAt([&] { readAllRecords(bytes, grid); }, 72, "inside value name 2 of 2147483646"));
}

TEST(HugeCounts, HugeValuesPerEntryFailsInsideTheFirstEntry) {
  // Names need not fit a buffer: 100000 names of 16 bytes span several refills.
  const std::int32_t valuesPerEntry = 100001;
  const std::string bytes = written([&](BudgetFileWriter& w) {
    w.appendHeader(1, 1, "          DRAINS", 2, 2, -3);
    w.appendCompactHeader(5);
    w.appendInt(valuesPerEntry);
    // Starts at 1 to write one name fewer than there are values, 100000 names or 1,600,000 bytes.
    for (int i = 1; i < valuesPerEntry; ++i) w.appendLabel("NAME");
    w.appendInt(1);
    w.appendInt(4);
    // The entry ends after its cell number and first value, 8 bytes of the 4 + 4 * 100001 = 400008
    // it should have.
    w.appendReal(2.0f);
  });
  // The names start at 56 and the 4-byte entry count follows them, which puts the entry at
  // 1,600,060.
  const std::uint64_t entryOffset = 56 + 16 * 100000 + 4;
  // The first value is present, but that is not enough: an entry cut among the values that would
  // be dropped is still a failure at its start.
  EXPECT_TRUE(failsAt([&] { readAllRecords(bytes, grid); }, entryOffset, "8 of 400008 bytes"));
  EXPECT_TRUE(failsAt([&] { readAllRecords(bytes, grid, ListReading::skipped); }, entryOffset,
                      "inside list entry 1 of 1"));
}

}  // namespace
}  // namespace varnostelk::testing
