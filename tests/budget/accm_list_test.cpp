/*
 * Writes list-form records into a budget file in memory, reads them back through the reader and
 * checks what ACCM leaves in the tally and in the constant-head flags. Each test calls useListGrid
 * first, because that makes the writer the records go into, then writes its records, then calls
 * accumulateFile or failureOfFile, which read all the bytes written up to that moment. The tests
 * cover the zone and slot an entry's value goes to, lists that replace constant-head flags, and
 * lists that must end in a RunFailure.
 */
#include <string>

#include "budgetfile/budget_reader.h"
#include "budgetfile/byte_source.h"
#include "tests/budget/accm_fixture.h"
#include "tools/budget_writer/budget_file_writer.h"

namespace varnostelk {
namespace {

using Entry = BudgetFileWriter::Entry;

// List-form records written with the budget writer and read back through the reader, which
// stands at the first entry when ACCM is called.
class AccmListTest : public AccmTest {
 protected:
  // Gives the fixture and the writer the same dimensions, so that both agree on what a cell number
  // means. The writer is a new one on every call, so a test that loops over cases starts each with
  // an empty file.
  void useListGrid(std::int32_t columns, std::int32_t rows, std::int32_t layers,
                   std::vector<std::int32_t> zoneNumbers) {
    useGrid(makeGrid(columns, rows, layers), std::move(zoneNumbers));
    writer = std::make_unique<BudgetFileWriter>(BudgetFileWriter::Grid{columns, rows, layers});
  }

  // Reads every record of the file written so far and hands it to ACCM.
  void accumulateFile() {
    source = makeMemoryByteSource(writer->bytes(), "M2.BUD");
    fileReader = std::make_unique<BudgetReader>(*source);
    fileReader->setGrid(grid);
    RecordForm form;
    // ACCM takes the entries from the reader itself, so the next header is read from where ACCM
    // stopped; a record left partly read would put every later one out of step.
    while (const auto header = fileReader->readRecordHeader()) {
      fileReader->readRecordForm(*header, form);
      fileReader->startGridValues(form.storageForm);
      ACCM(tally, header->termLabel, form, *fileReader, *state);
    }
  }

  // The message of the failure that accumulating the file ends in.
  std::string failureOfFile() {
    try {
      accumulateFile();
    } catch (const RunFailure& failure) {
      return failure.what();
    }
    // Marks the test as failed without throwing; the empty string returned next then also fails
    // the caller's searches.
    ADD_FAILURE() << "no failure";
    return {};
  }

  std::unique_ptr<BudgetFileWriter> writer;
  std::unique_ptr<ByteSource> source;
  std::unique_ptr<BudgetReader> fileReader;
};

// Cell 1 gets 4.0 + 0.0 + 0.5 = 4.5 as inflow of zone 1, and cell 2 gives zone 2 an outflow of
// 1.5, stored without its sign. Cell 3 lies in zone 0, so its 50.0 shows up in no term.
TEST_F(AccmListTest, OrdinaryListSumsTheValueOfEachEntryIntoTheZoneOfItsCell) {
  useListGrid(3, 1, 1, {1, 2, 0});
  const Entry entries[] = {{1, {4.0f}}, {2, {-1.5f}}, {3, {50.0f}}, {1, {0.0f}}, {1, {0.5f}}};
  writer->writeList(1, 1, "           WELLS", entries);
  accumulateFile();
  expectTerms({{1, 1, 4.5, 0.0}, {2, 1, 0.0, 1.5}});
  EXPECT_EQ(tally.nextTermSlot, 2);
  EXPECT_EQ(tally.termLabelList[1], makeLabel("           WELLS"));
}

// Zone 1 has no term in slot 1 because its first value is 0.0, although 7.0 and 8.0 follow. The
// WELLS record landing correctly in slot 2 shows that the extra values are still read past.
TEST_F(AccmListTest, OnlyTheFirstValueOfAnEntryCounts) {
  useListGrid(2, 1, 1, {1, 2});
  const std::string names[] = {"           STAGE", "            COND"};
  const Entry entries[] = {{2, {-3.0f, 100.0f, 200.0f}}, {1, {0.0f, 7.0f, 8.0f}}};
  writer->writeMultiValueList(1, 1, "   RIVER LEAKAGE", names, entries);
  writer->writeList(1, 1, "           WELLS", std::vector<Entry>{{1, {2.0f}}});
  accumulateFile();
  expectTerms({{2, 1, 0.0, 3.0}, {1, 2, 2.0, 0.0}});
  EXPECT_EQ(tally.nextTermSlot, 3);
}

TEST_F(AccmListTest, CellNumbersRunColumnFastestThenRowThenLayer) {
  // Every cell of a 3-column, 2-row, 2-layer grid in a zone of its own number.
  useListGrid(3, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  // The two cells sit on either side of a layer boundary: cell 6 is column 3, row 2 of layer 1 (3
  // + 3), and cell 7 is column 1, row 1 of layer 2 (6 + 1).
  writer->writeList(1, 1, "           WELLS", std::vector<Entry>{{6, {1.0f}}, {7, {-2.0f}}});
  accumulateFile();
  expectTerms({{6, 1, 1.0, 0.0}, {7, 1, 0.0, 2.0}});
}

TEST_F(AccmListTest, AnEmptyListStillTakesASlot) {
  useListGrid(2, 1, 1, {1, 2});
  writer->writeList(1, 1, "           WELLS", std::vector<Entry>{});
  accumulateFile();
  EXPECT_EQ(tally.nextTermSlot, 2);
  expectTerms({});
}

// Being listed is what flags a cell, whatever its value: cell 4 appears twice, once with 0.0, and
// is flagged and counted once. Cells 1 and 3 lose the flags the earlier grid record gave them. The
// listed values themselves become no term.
TEST_F(AccmListTest, ConstantHeadListReplacesTheFlagsWithTheListedCells) {
  useListGrid(4, 1, 1, {1, 1, 2, 2});
  addConstantHead({1, 1, 1, 0});
  writer->writeList(1, 1, "   CONSTANT HEAD",
                    std::vector<Entry>{{4, {9.0f}}, {2, {-1.0f}}, {4, {0.0f}}});
  accumulateFile();
  EXPECT_EQ(flags(), (std::vector<std::int32_t>{0, 1, 0, 1}));
  EXPECT_EQ(state->constantHead().count(), 2);
  EXPECT_EQ(tally.constantHeadSlot, 2);
  EXPECT_EQ(tally.nextTermSlot, 3);
  expectTerms({});
}

TEST_F(AccmListTest, ConstantHeadListWithNoEntriesClearsEveryFlag) {
  useListGrid(2, 1, 1, {1, 2});
  addConstantHead({1, 1});
  writer->writeList(1, 1, "   CONSTANT HEAD", std::vector<Entry>{});
  accumulateFile();
  EXPECT_EQ(flags(), (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(state->constantHead().count(), 0);
  EXPECT_EQ(tally.termLabelList[tally.constantHeadSlot], constantHeadLabel);

  // With no flags left, the flow between cells 1 and 2 counts as an exchange between their zones
  // and adds nothing to the constant-head term.
  add("FLOW RIGHT FACE ", {-6.0f, 0.0f});
  expectExchanges({{1, 2, 6.0, 0.0}});
  expectTerms({});
}

// Entries of a form-2 list start at byte 56 (header 36, compact header 16, count 4), 8 bytes
// each; the second entry starts at 64.
TEST_F(AccmListTest, CellNumbersOutsideTheGridAreRejectedAtTheirEntry) {
  struct LabelCase {
    std::string label;
    std::string shown;  // as the message quotes it
  };
  // The last label contains a zero byte, so its length of 16 is passed explicitly; otherwise the
  // string would end after WELLS.
  const LabelCase labels[] = {{"           WELLS", "\"           WELLS\""},
                              {"   CONSTANT HEAD", "\"   CONSTANT HEAD\""},
                              {std::string("WELLS\0\x01         ", 16), "\"WELLS\\x00\\x01"}};
  for (const LabelCase& l : labels) {
    // The grid has 6 cells, so 7 is the first number past the end, and 2147483647 is the largest a
    // 32-bit number can hold.
    for (const std::int32_t cellNumber : {0, -1, 7, 2147483647}) {
      SCOPED_TRACE(l.shown + " " + std::to_string(cellNumber));
      useListGrid(3, 2, 1, {1, 1, 1, 1, 1, 1});
      writer->writeList(1, 1, l.label, std::vector<Entry>{{6, {1.0f}}, {cellNumber, {1.0f}}});
      const std::string message = failureOfFile();
      // The blank and the comma around the number keep it from matching digits inside a longer
      // one.
      EXPECT_NE(message.find(" " + std::to_string(cellNumber) + ","), std::string::npos) << message;
      EXPECT_NE(message.find(l.shown), std::string::npos) << message;
      EXPECT_NE(message.find("unit 12"), std::string::npos) << message;
      EXPECT_NE(message.find("byte offset 64"), std::string::npos) << message;
    }
  }
}

TEST_F(AccmListTest, FaceFlowListsAreRejected) {
  struct FormCase {
    bool multiValue;
    std::string offset;  // where the entries start
  };
  for (const FormCase& c : {FormCase{false, "byte offset 56"}, FormCase{true, "byte offset 60"}}) {
    for (const char* label : {"FLOW RIGHT FACE ", "FLOW FRONT FACE ", "FLOW LOWER FACE "}) {
      SCOPED_TRACE(label);
      // A grid of one cell along every axis: the list is rejected before anything else.
      useListGrid(1, 1, 1, {1});
      const std::vector<Entry> entries{{1, {1.0f}}};
      if (c.multiValue) {
        // Without names each entry has a single value, and the entries start 4 bytes later than in
        // the plain list, at 60.
        writer->writeMultiValueList(1, 1, label, std::vector<std::string>{}, entries);
      } else {
        writer->writeList(1, 1, label, entries);
      }
      const std::string message = failureOfFile();
      EXPECT_NE(message.find(label), std::string::npos) << message;
      EXPECT_NE(message.find("unit 12"), std::string::npos) << message;
      EXPECT_NE(message.find(c.offset), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace varnostelk
