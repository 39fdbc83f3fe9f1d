// Accumulation of one budget record into the tally on a grid of 100 x 100 x 100 cells: whole
// grids already in memory, and records streamed from a budget file in memory as the run reads
// them (the reader's copy included). Faces and zone runs are found once, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "budget/accm.h"
#include "budget/accumulation_state.h"
#include "budget/term_labels.h"
#include "budget/zone_flow_tally.h"
#include "budgetfile/budget_reader.h"
#include "budgetfile/byte_source.h"
#include "budgetfile/record_in_memory.h"
#include "tools/budget_writer/budget_file_writer.h"

namespace varnostelk {
namespace {

// Times ACCM, the call that adds one budget record to a ZoneFlowTally, on a single Model shared by
// all the benchmarks. The Model constructor draws the zones and flows, accumulates a constant-head
// record, then writes the list and grid records to memory and opens a reader on each. In-memory
// cases wrap a vector as a record; list and streamed cases rewind a reader and parse the record
// header again on each pass. Every pass starts with startTimeStep, so results of the pass before
// do not pile up in the tally.
constexpr std::int32_t side = 100;
// Must equal the largest number the zone formula in Model gives: layer index 99 and column index
// 99 give 1 + (99 / 34) * 2 + 1 = 6. Change the two together, because clearTimeStep is told this
// limit.
constexpr std::int32_t highestZone = 6;

// Pads on the right with blanks and cuts text longer than the label. Blanks in front are kept as
// passed, so callers must write them out.
TermLabel labelOf(const std::string& text) {
  TermLabel label;
  label.fill(' ');
  for (std::size_t i = 0; i < text.size() && i < label.size(); ++i) label[i] = text[i];
  return label;
}

// The grid, its zones and values, a tally whose time step has given out its constant-head
// slot, and a budget file holding one list record.
struct Model {
  GridSize grid{side, side, side, side* side, side* side* side};
  std::vector<std::int32_t> zones;
  std::vector<float> values;
  std::vector<float> sparse;  // zero but for one cell in 97
  ZoneFlowTally tally;
  // Declared before the reader built on it: members are destroyed in reverse order, so the source
  // outlives its reader.
  std::unique_ptr<ByteSource> listFile;
  std::unique_ptr<BudgetReader> reader;
  std::int32_t listEntryCount = 0;
  // One grid record of each label, streamed.
  std::vector<std::unique_ptr<ByteSource>> gridFiles;
  // Entry n reads gridFiles[n], which holds the record of streamedLabels()[n].
  std::vector<std::unique_ptr<BudgetReader>> gridReaders;
  std::unique_ptr<AccumulationState> state;

  Model() {
    const auto cells = static_cast<std::size_t>(grid.cellCount);
    zones.resize(cells);
    values.resize(cells);
    std::vector<float> constantHead(cells, 0.0f);
    // The fixed seed repeats the same sequence in every run, which keeps timings comparable.
    // Adding or moving a draw changes all values drawn after it.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> flow(-100.0f, 100.0f);
    for (std::int32_t k = 0; k < side; ++k) {
      for (std::int32_t i = 0; i < side; ++i) {
        for (std::int32_t j = 0; j < side; ++j) {
          // Zero-based, with the column running fastest: layer 1, row 2, column 3 is (1 * 100 + 2)
          // * 100 + 3 = 10203.
          const auto cell = static_cast<std::size_t>((k * side + i) * side + j);
          // Layer bands split into halves by column, a strip of cells in no zone.
          zones[cell] = j < 3 ? 0 : 1 + (k / 34) * 2 + (j >= side / 2 ? 1 : 0);
          values[cell] = flow(random);
          // Constant-head cells along the last column of the top layer and the first row.
          if ((k == 0 && j == side - 1) || (i == 0 && j % 10 == 5)) constantHead[cell] = 1.0f;
        }
      }
    }
    tally.clearTimeStep(highestZone);
    state = std::make_unique<AccumulationState>(zones, grid);
    RecordForm gridForm;
    gridForm.storageForm = 1;
    auto constantHeadData = RecordInMemory<float>::grid(constantHead);
    // Comes before any other record: it takes the slot that startTimeStep later skips, and the
    // same state object is handed to every later ACCM call.
    ACCM(tally, constantHeadLabel, gridForm, constantHeadData, *state);

    BudgetFileWriter writer({side, side, side});
    std::vector<BudgetFileWriter::Entry> entries;
    // List entries number cells from 1, and both ends of the range can be drawn. A cell may turn
    // up more than once.
    std::uniform_int_distribution<std::int32_t> anyCell(1, grid.cellCount);
    listEntryCount = 100000;
    for (std::int32_t n = 0; n < listEntryCount; ++n) {
      // Braces evaluate from left to right, so the cell is drawn before its flow whatever the
      // compiler.
      entries.push_back({anyCell(random), {flow(random)}});
    }
    writer.writeList(1, 1, "           WELLS", entries);
    listFile = makeMemoryByteSource(writer.bytes(), "M2.BUD");
    reader = std::make_unique<BudgetReader>(*listFile);
    reader->setGrid(grid);

    sparse.assign(cells, 0.0f);
    // Cells 0, 97, 194 and so on up to 999973 keep their dense value, 10310 cells in all.
    for (std::size_t cell = 0; cell < cells; cell += 97) sparse[cell] = values[cell];
    for (const std::string& label : streamedLabels()) {
      BudgetFileWriter gridWriter({side, side, side});
      gridWriter.writeCompactGrid(1, 1, label, label == "   RIVER LEAKAGE" ? sparse : values);
      gridFiles.push_back(makeMemoryByteSource(gridWriter.bytes(), "M2.BUD"));
      // The reader refers to the source itself, not to the vector slot, so growing gridFiles does
      // not move what it reads.
      gridReaders.push_back(std::make_unique<BudgetReader>(*gridFiles.back()));
      gridReaders.back()->setGrid(grid);
      // Finds the faces and zone runs once.
      streamRecord(gridReaders.size() - 1);
    }
  }

  // The order is a contract: the BM_Streamed functions pick their record by its position here,
  // from 0 for storage to 4 for the lower face.
  static std::vector<std::string> streamedLabels() {
    return {"         STORAGE", "   RIVER LEAKAGE", "FLOW RIGHT FACE ", "FLOW FRONT FACE ",
            "FLOW LOWER FACE "};
  }

  // Replays one stored record from its first byte. Header, form and values are taken in file
  // order, since the reader moves forward through the source.
  void streamRecord(std::size_t index) {
    startTimeStep();
    BudgetReader& gridReader = *gridReaders[index];
    gridReader.rewind();
    const auto header = gridReader.readRecordHeader();
    RecordForm form;
    gridReader.readRecordForm(*header, form);
    // Needs the storage form just read, and must precede ACCM, which draws the grid values from
    // the reader itself.
    gridReader.startGridValues(form.storageForm);
    ACCM(tally, header->termLabel, form, gridReader, *state);
  }

  // A new time step whose slot 1 is the constant-head slot taken above.
  void startTimeStep() {
    tally.clearTimeStep(highestZone);
    // The constant-head record is not accumulated again, so the next free slot is set by hand to
    // the one after it.
    tally.nextTermSlot = 2;
  }
};

Model& model() {
  // Built on the first call and kept until the program ends. Benchmarks call model() ahead of
  // their timed loop, so the setup is not measured.
  static Model shared;
  return shared;
}

void gridRecord(benchmark::State& state, const std::string& label, bool sparse = false) {
  Model& m = model();
  const TermLabel termLabel = labelOf(label);
  RecordForm form;
  form.storageForm = 1;
  for (auto _ : state) {
    m.startTimeStep();
    // Made inside the loop, so the cost of wrapping the vector counts in the measured time.
    auto data = RecordInMemory<float>::grid(sparse ? m.sparse : m.values);
    ACCM(m.tally, termLabel, form, data, *m.state);
    // Marks the result as used, so that the compiler cannot drop the accumulation as dead work.
    benchmark::DoNotOptimize(m.tally.zoneTermFlows[1][2]);
    benchmark::DoNotOptimize(m.tally.zoneExchangeMatrix[1][2]);
  }
  state.SetItemsProcessed(state.iterations() * m.grid.cellCount);
}

void BM_OrdinaryGridTerm(benchmark::State& state) { gridRecord(state, "         STORAGE"); }
void BM_SparseGridTerm(benchmark::State& state) { gridRecord(state, "   RIVER LEAKAGE", true); }
void BM_FlowRightFace(benchmark::State& state) { gridRecord(state, "FLOW RIGHT FACE "); }
void BM_FlowFrontFace(benchmark::State& state) { gridRecord(state, "FLOW FRONT FACE "); }
void BM_FlowLowerFace(benchmark::State& state) { gridRecord(state, "FLOW LOWER FACE "); }

// Measures header and form parsing along with the accumulation. Unlike streamRecord it makes no
// startGridValues call, as the record is a list.
void BM_ListTerm(benchmark::State& state) {
  Model& m = model();
  for (auto _ : state) {
    m.startTimeStep();
    m.reader->rewind();
    const auto header = m.reader->readRecordHeader();
    RecordForm form;
    m.reader->readRecordForm(*header, form);
    ACCM(m.tally, header->termLabel, form, *m.reader, *m.state);
    benchmark::DoNotOptimize(m.tally.zoneTermFlows[1][2]);
  }
  // The rate counts list entries, 100000 a pass, and so does not compare directly with the cells
  // per second of the grid cases.
  state.SetItemsProcessed(state.iterations() * m.listEntryCount);
}

void streamed(benchmark::State& state, std::size_t index) {
  Model& m = model();
  for (auto _ : state) {
    m.streamRecord(index);
    benchmark::DoNotOptimize(m.tally.zoneTermFlows[1][2]);
    benchmark::DoNotOptimize(m.tally.zoneExchangeMatrix[1][2]);
  }
  state.SetItemsProcessed(state.iterations() * m.grid.cellCount);
  // Counts 4 bytes for each cell value, 4000000 a pass, and leaves out the record header.
  state.SetBytesProcessed(state.iterations() * m.grid.cellCount * 4);
}

// These indices must follow the order of streamedLabels(); a label inserted there shifts every one
// after it.
void BM_StreamedOrdinaryGridTerm(benchmark::State& state) { streamed(state, 0); }
void BM_StreamedSparseGridTerm(benchmark::State& state) { streamed(state, 1); }
void BM_StreamedFlowRightFace(benchmark::State& state) { streamed(state, 2); }
void BM_StreamedFlowFrontFace(benchmark::State& state) { streamed(state, 3); }
void BM_StreamedFlowLowerFace(benchmark::State& state) { streamed(state, 4); }

// The unit changes only how times are printed, not how they are measured.
BENCHMARK(BM_OrdinaryGridTerm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseGridTerm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlowRightFace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlowFrontFace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlowLowerFace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListTerm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedOrdinaryGridTerm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedSparseGridTerm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedFlowRightFace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedFlowFrontFace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedFlowLowerFace)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnostelk

BENCHMARK_MAIN();
