// Long files of random records of every form, read back from memory in views of several sizes,
// from a mapped file and from a file read through a buffer: records straddle the ends of views at
// every alignment, and grids run on across views.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "budgetfile/budget_reader.h"
#include "budgetfile/byte_source.h"
#include "budgetfile/mapped_file_source.h"
#include "common/limits.h"
#include "reader_test_support.h"
#include "tests/scratch_directory.h"
#include "tools/budget_writer/budget_file_writer.h"

namespace varnostelk::testing {
namespace {

using Entry = BudgetFileWriter::Entry;

// The records in expected stand in file order, each with the offset at which it ends in bytes.
struct RandomFile {
  std::string bytes;
  std::vector<ReadRecord> expected;
};

// Writes `recordCount` random records and what reading each must give.
RandomFile writeRandomFile(BudgetFileWriter::Grid writerGrid, int recordCount, std::uint32_t seed) {
  const GridSize grid = gridOf(writerGrid.columns, writerGrid.rows, writerGrid.layers);
  // With a fixed seed the engine gives the same sequence on each run, so a failure can be
  // repeated. The distributions may map that sequence differently in another standard library.
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
  // Both bounds are included, so pick(0, 5) can give each of the six storage forms.
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const auto values = [&](int count) {
    std::vector<float> result(count);
    // About one value in four is exactly zero, so stored zeros are mixed with the zeros that forms
    // 3 and 4 leave in cells without a value.
    for (float& v : result) v = pick(0, 3) == 0 ? 0.0f : value(random);
    return result;
  };
  const auto entries = [&](int count, int valuesPerEntry) {
    std::vector<Entry> result(count);
    for (Entry& e : result) {
      // Cell numbers count from 1 through all layers, so the last cell of the grid has the number
      // cellCount.
      e.cellNumber = pick(1, grid.cellCount);
      e.values = values(valuesPerEntry);
    }
    return result;
  };

  BudgetFileWriter writer(writerGrid);
  RandomFile file;
  // Kept across the loop on purpose, because reading leaves some fields of the form as earlier
  // records set them. After a form 5 list of 10 entries with 4 values each, a plain record still
  // expects 4 and 10, and a compact grid expects 1 and 10.
  RecordForm form;
  for (int i = 0; i < recordCount; ++i) {
    ReadRecord record;
    // Nine records share a time step: records 0 to 8 get step 1, and record 9 starts step 2.
    const int timeStep = i / 9 + 1;
    const std::string label = "TERM " + std::to_string(i);
    const int storageForm = pick(0, 5);
    // Every compact header sets one value per entry unless form 5 says otherwise.
    if (storageForm != 0) form.valuesPerEntry = 1;
    switch (storageForm) {
      case 0:
      case 1: {
        record.cellValues = values(grid.cellCount);
        if (storageForm == 0) {
          writer.writePlainGrid(timeStep, 1, label, record.cellValues);
        } else {
          writer.writeCompactGrid(timeStep, 1, label, record.cellValues);
        }
        break;
      }
      case 2: {
        // The count may be 0, and it may reach 3000 entries of 8 bytes, so lists range from no
        // data at all to 24,000 bytes.
        const auto list = entries(pick(0, 3000), 1);
        writer.writeList(timeStep, 1, label, list);
        for (const Entry& e : list) record.entries.push_back({e.cellNumber, e.values[0]});
        form.listEntryCount = static_cast<std::int32_t>(list.size());
        break;
      }
      case 3: {
        std::vector<std::int32_t> layers(grid.cellsPerLayer);
        // The indicators are layer numbers counted from 1, so the index below subtracts 1.
        for (auto& layer : layers) layer = pick(1, grid.layers);
        const auto layerValues = values(grid.cellsPerLayer);
        writer.writeLayerIndicatorGrid(timeStep, 1, label, layers, layerValues);
        record.cellValues.assign(grid.cellCount, 0.0f);
        for (int p = 0; p < grid.cellsPerLayer; ++p) {
          // In the 7 by 5 by 3 grid a layer has 35 cells, so layer 3 at p = 4 lands in cell 2 * 35
          // + 4 = 74.
          record.cellValues[(layers[p] - 1) * grid.cellsPerLayer + p] = layerValues[p];
        }
        break;
      }
      case 4: {
        record.cellValues = values(grid.cellsPerLayer);
        writer.writeLayerOneGrid(timeStep, 1, label, record.cellValues);
        // Extended only after writing: the record stores one layer, while reading it gives the
        // whole grid with zeros in the layers below.
        record.cellValues.resize(grid.cellCount, 0.0f);
        break;
      }
      case 5: {
        // Goes two beyond maxEntryValues, so that entries longer than this limit occur too.
        const int valuesPerEntry = pick(1, maxEntryValues + 2);
        // One name fewer than there are values; a single value per entry gives an empty vector of
        // names.
        const std::vector<std::string> names(valuesPerEntry - 1, "NAME");
        const auto list = entries(pick(0, 2000), valuesPerEntry);
        writer.writeMultiValueList(timeStep, 1, label, names, list);
        // Of each entry only the first value is expected back, however many were written.
        for (const Entry& e : list) record.entries.push_back({e.cellNumber, e.values[0]});
        form.valuesPerEntry = valuesPerEntry;
        form.listEntryCount = static_cast<std::int32_t>(list.size());
        break;
      }
    }
    form.storageForm = storageForm;
    // Plain records have no compact header and so no time. The others carry 1.0, as no time values
    // are set on this writer.
    form.totalTime = storageForm == 0 ? std::nullopt : std::optional(StoredTime{1.0});
    if (storageForm == 0) {
      record.header = {timeStep, 1, {}, writerGrid.columns, writerGrid.rows, writerGrid.layers};
    } else {
      // The layer count is expected as stored, with the minus sign that announces a compact
      // header.
      record.header = {timeStep, 1, {}, writerGrid.columns, writerGrid.rows, -writerGrid.layers};
    }
    std::string padded = label;
    // The expected label is filled with blanks on the right to the 16 bytes it has in the file.
    padded.resize(16, ' ');
    std::copy(padded.begin(), padded.end(), record.header.termLabel.begin());
    record.form = form;
    // The writer has just finished this record, so its size so far is the offset where the record
    // ends.
    record.endOffset = writer.bytes().size();
    file.expected.push_back(std::move(record));
  }
  file.bytes = writer.bytes();
  return file;
}

// Where the reader takes the file's bytes from.
enum class Source { memory, mappedFile, readFile };

// One way of reading a random file. viewBytes stands last with a default, so that cases which do
// not care about the size of a view can leave it out.
struct RoundTripCase {
  std::string name;
  BudgetFileWriter::Grid grid;
  int recordCount;
  Source from;
  ListReading lists;
  std::size_t viewBytes = defaultMemoryViewBytes;  // Source::memory
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, EveryRecordReadsBackAsWritten) {
  const RoundTripCase& c = GetParam();
  const GridSize grid = gridOf(c.grid.columns, c.grid.rows, c.grid.layers);
  // All cases share one seed, so those with the same grid and record count read identical bytes,
  // and a difference between them comes from the source or the way lists are passed.
  const RandomFile file = writeRandomFile(c.grid, c.recordCount, 20240611);
  // The file must be several buffers long for the test to mean anything.
  ASSERT_GT(file.bytes.size(), 4u * 256 * 1024);

  std::unique_ptr<ByteSource> source;
  // The case name in the path keeps file-backed cases from writing over each other's file.
  const std::string path = scratchPath("round_trip_" + c.name + ".bud");
  if (c.from == Source::memory) {
    source = makeMemoryByteSource(file.bytes, testFileName, c.viewBytes);
  } else {
    // This writer only carries the finished bytes to disk; no record is written through it.
    BudgetFileWriter saved(c.grid);
    saved.appendBytes(file.bytes);
    saved.save(path);
    if (c.from == Source::mappedFile) {
      ASSERT_TRUE(guardMappedReads());
    }
    source =
        c.from == Source::mappedFile
            ? openFileByteSource(path, budgetFileUnit)
            : openFileByteSource(path, budgetFileUnit,
                                 [](int descriptor, void* destination, std::size_t count) {
                                   // Handing a read function to openFileByteSource selects reading
                                   // through a buffer; the mapped case leaves that argument out.
                                   return static_cast<long>(::read(descriptor, destination, count));
                                 });
  }
  BudgetReader reader(*source);
  reader.setGrid(grid);

  for (int pass = 1; pass <= 2; ++pass) {
    // Both passes are held against the same expected records, so nothing left in the reader by the
    // first pass may show in the second.
    const auto records = readAllRecords(reader, grid, c.lists);
    ASSERT_EQ(records.size(), file.expected.size()) << "pass " << pass;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const ReadRecord& got = records[i];
      const ReadRecord& want = file.expected[i];
      // These checks stop at the first difference, since a reader that has lost its place in one
      // record would make the later ones differ as well.
      ASSERT_EQ(got.header, want.header) << "record " << i;
      ASSERT_EQ(got.form, want.form) << "record " << i;
      // The check on the passing of lists that holds in both modes: if entries are skipped by a
      // wrong size, the end of the record moves.
      ASSERT_EQ(got.endOffset, want.endOffset) << "record " << i;
      ASSERT_EQ(got.cellValues, want.cellValues) << "record " << i;
      if (c.lists == ListReading::entryByEntry) {
        ASSERT_EQ(got.entries, want.entries) << "record " << i;
      }
    }
    // A second pass after rewinding must see the same file.
    reader.rewind();
    EXPECT_EQ(reader.offset(), 0u);
  }
  // The source is still open here. On POSIX systems, removing the name leaves an open or mapped
  // file usable until it is released.
  if (c.from != Source::memory) std::remove(path.c_str());
}

// A view of 1 byte splits every count and value, and one of 7 bytes cuts the 4-byte items at
// changing places. The small grid has 105 cells, or 420 bytes of data.
INSTANTIATE_TEST_SUITE_P(
    Buffering, RoundTrip,
    ::testing::Values(
        // Small records: many to a view, cut by the ends of views at every alignment.
        RoundTripCase{
            "SmallGridFromMemory", {7, 5, 3}, 600, Source::memory, ListReading::entryByEntry},
        RoundTripCase{"SmallGridInViewsOf7Bytes",
                      {7, 5, 3},
                      600,
                      Source::memory,
                      ListReading::entryByEntry,
                      7},
        RoundTripCase{
            "SmallGridInViewsOf1Byte", {7, 5, 3}, 600, Source::memory, ListReading::skipped, 1},
        RoundTripCase{
            "SmallGridMapped", {7, 5, 3}, 600, Source::mappedFile, ListReading::entryByEntry},
        RoundTripCase{"SmallGridRead", {7, 5, 3}, 600, Source::readFile, ListReading::entryByEntry},
        RoundTripCase{
            "SmallGridSkippingLists", {7, 5, 3}, 600, Source::mappedFile, ListReading::skipped},
        // Grids of 960,000 bytes, beyond a view of memory or a read buffer, and a file larger
        // than a mapped window.
        RoundTripCase{
            "LargeGridFromMemory", {400, 300, 2}, 12, Source::memory, ListReading::entryByEntry},
        RoundTripCase{
            "LargeGridMapped", {400, 300, 2}, 12, Source::mappedFile, ListReading::skipped},
        RoundTripCase{
            "LargeGridRead", {400, 300, 2}, 12, Source::readFile, ListReading::entryByEntry}),
    [](const auto& instance) { return instance.param.name; });

TEST(Rewind, InsideARecordStartsAgainAtTheFirstHeader) {
  BudgetFileWriter writer({300, 300, 1});
  // The two records differ in time step and value, so the checks below can tell which one was
  // read. Each has 52 + 90000 * 4 = 360,052 bytes.
  writer.writeCompactGrid(1, 1, "         STORAGE", std::vector<float>(90000, 1.0f));
  writer.writeCompactGrid(2, 1, "         STORAGE", std::vector<float>(90000, 2.0f));
  const std::string path = scratchPath("rewind_inside_a_record.bud");
  writer.save(path);
  ASSERT_TRUE(guardMappedReads());
  auto source = openFileByteSource(path, budgetFileUnit);
  BudgetReader reader(*source);
  reader.setGrid(gridOf(300, 300, 1));

  const auto first = reader.readRecordHeader();
  ASSERT_TRUE(first.has_value());
  RecordForm form;
  reader.readRecordForm(*first, form);
  // Skips 1000 entries of 8 bytes, which leaves the reader at 52 + 8000 = 8052, well inside the
  // data of 360,000 bytes.
  reader.skipListEntries(1000, 1);  // part of the data, as if it were entries
  reader.rewind();
  EXPECT_EQ(reader.offset(), 0u);
  const auto again = reader.readRecordHeader();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *first);

  // And after the end of the file.
  reader.rewind();
  // Runs until no header is left, so the rewind that follows has to undo the end of the file as
  // well.
  while (const auto header = reader.readRecordHeader()) {
    reader.readRecordForm(*header, form);
    // 45000 entries of 8 bytes are exactly the 360,000 bytes of cell values, so the next call
    // meets the second header.
    reader.skipListEntries(45000, 1);  // the whole data part
  }
  reader.rewind();
  const auto records = readAllRecords(reader, gridOf(300, 300, 1));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].cellValues, std::vector<float>(90000, 2.0f));
  std::remove(path.c_str());
}

}  // namespace
}  // namespace varnostelk::testing
