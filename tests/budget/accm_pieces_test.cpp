// ACCM against the plain transcription of the rules, bit for bit, with every grid record handed
// out in pieces of random sizes that cut zone runs and faces anywhere, and with cells between
// some pieces that no piece covers (which count as 0). Pieces of one record may be summed in
// different ways (mostly zero or not), and the sums of a zone must go on from piece to piece.
// Records of 4-byte and of 8-byte reals, the latter with values no 4-byte real holds.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "budget/accm.h"
#include "budget/accumulation_state.h"
#include "common/zone_grid.h"
#include "tests/budget/accm_fixture.h"
#include "tests/budget/plain_accumulation.h"
#include "tests/budget/vector_widths.h"

namespace varnostelk {
namespace {

// A grid record handed out in pieces: piece k covers cells starts[k] .. ends[k] - 1.
template <typename Value>
class PiecedRecord final : public RecordData<Value> {
 public:
  PiecedRecord(const std::vector<Value>& values, std::vector<std::size_t> starts,
               std::vector<std::size_t> ends)
      : values_(values), starts_(std::move(starts)), ends_(std::move(ends)) {}

  bool nextGridChunk(GridChunk<Value>& chunk) override {
    if (next_ == starts_.size()) return false;
    const std::size_t start = starts_[next_];
    chunk = {start, std::span<const Value>(values_).subspan(start, ends_[next_] - start)};
    ++next_;
    return true;
  }
  std::size_t nextListEntries(std::span<BasicListEntry<Value>>) override { return 0; }
  std::uint64_t entryOffset(std::size_t) const override { return 0; }
  std::uint64_t offset() const override { return next_; }
  [[noreturn]] void fail(std::string_view what, std::uint64_t) const override {
    throw RunFailure(std::string(what));
  }

 private:
  const std::vector<Value>& values_;
  std::vector<std::size_t> starts_;
  std::vector<std::size_t> ends_;
  std::size_t next_ = 0;
};

struct PiecesCase {
  std::string name;
  // 0: zone runs and faces kept as usual; 1: no room for them, records go over the zone grid.
  std::size_t keptLimit;
  int realBytes;  // of the records' values
};

// A zoning in the loops of a vector width.
class AccmPiecesTest : public ::testing::TestWithParam<std::tuple<PiecesCase, VectorWidth>> {
 protected:
  void SetUp() override {
    if (!width_.use(std::get<1>(GetParam()))) {
      GTEST_SKIP() << whyNotRunnable(std::get<1>(GetParam()));
    }
  }

  AccmPiecesTest() {
    grid = makeGrid(40, 30, 12);
    cells = static_cast<std::size_t>(grid.cellCount);
    // Zones 0 to 9 in runs of 1 to 300 cells: more zones share a piece than lanes sum side
    // by side, and a zone's runs go on across pieces.
    zones.resize(cells);
    for (std::size_t cell = 0; cell < cells;) {
      const std::int32_t zone = std::uniform_int_distribution<std::int32_t>(0, 9)(random);
      const std::size_t length = std::uniform_int_distribution<std::size_t>(1, 300)(random);
      for (std::size_t k = 0; k < length && cell < cells; ++k) zones[cell++] = zone;
    }
    tally.clearTimeStep(maxZoneNumber);
    expected = tally;
    narrowTally = tally;
    wideTally = tally;
    // The run's zone grid too, one byte a cell and (after a zone number above 255 stored and
    // overwritten) two.
    narrowZones = ZoneGrid(cells);
    narrowZones.store(0, zones);
    wideZones = ZoneGrid(cells);
    wideZones.fill(0, 1, 300);
    wideZones.store(0, zones);
    const std::size_t keptLimit = std::get<0>(GetParam()).keptLimit;
    const ZonedGridLimits limits{keptLimit, keptLimit};
    state = std::make_unique<AccumulationState>(zones, grid, limits);
    narrowState = std::make_unique<AccumulationState>(narrowZones, grid, limits);
    wideState = std::make_unique<AccumulationState>(wideZones, grid, limits);
    plain = std::make_unique<PlainAccumulation>(grid, zones, expected);
  }

  // A flow of either sign over 18 decades, with all the bits of its type's mantissa.
  template <typename Value>
  Value flow() {
    const Value mantissa = std::uniform_real_distribution<Value>(-1, 1)(random);
    return std::ldexp(mantissa, std::uniform_int_distribution<std::int32_t>(-30, 30)(random));
  }
  // Dense flows where `dense` says so, else mostly zeros with a flow now and then.
  template <typename Value>
  std::vector<Value> flows(const std::function<bool(std::size_t)>& dense) {
    std::vector<Value> values(cells, Value{0});
    for (std::size_t c = 0; c < cells; ++c) {
      if (dense(c) || std::uniform_int_distribution<int>(0, 60)(random) == 0) {
        values[c] = flow<Value>();
      }
    }
    return values;
  }

  // Hands `values` to ACCM in random pieces, leaving a few gaps; the gaps are zeroed in
  // `values` so that the plain sums see what ACCM sees.
  template <typename Value>
  void addInPieces(const TermLabel& label, std::vector<Value>& values) {
    std::vector<std::size_t> starts;
    std::vector<std::size_t> ends;
    std::size_t cell = std::uniform_int_distribution<std::size_t>(0, 3)(random);
    while (cell < cells) {
      const std::size_t size = std::uniform_int_distribution<std::size_t>(1, 3000)(random);
      const std::size_t end = std::min(cells, cell + size);
      starts.push_back(cell);
      ends.push_back(end);
      const bool gap = std::uniform_int_distribution<int>(0, 4)(random) == 0;
      cell = end + (gap ? std::uniform_int_distribution<std::size_t>(1, 700)(random) : 0);
    }
    std::vector<Value> covered(cells, Value{0});
    for (std::size_t k = 0; k < starts.size(); ++k) {
      std::copy(values.begin() + starts[k], values.begin() + ends[k], covered.begin() + starts[k]);
    }
    values = covered;
    RecordForm form;
    form.storageForm = 1;
    for (auto [sums, sumsState] :
         {std::pair{&tally, state.get()}, std::pair{&narrowTally, narrowState.get()},
          std::pair{&wideTally, wideState.get()}}) {
      PiecedRecord<Value> record(values, starts, ends);
      ACCM(*sums, label, form, record, *sumsState);
    }
  }

  // Three rounds of ordinary and face-flow records after a constant-head record.
  void expectThePlainSums() {
    if (std::get<0>(GetParam()).realBytes == 8) {
      expectThePlainSumsOf<double>();
    } else {
      expectThePlainSumsOf<float>();
    }
  }
  template <typename Value>
  void expectThePlainSumsOf();

  GridSize grid;
  std::size_t cells = 0;
  std::vector<std::int32_t> zones;
  ZoneGrid narrowZones;
  ZoneGrid wideZones;
  ZoneFlowTally tally;
  ZoneFlowTally narrowTally;
  ZoneFlowTally wideTally;
  ZoneFlowTally expected;
  std::unique_ptr<AccumulationState> state;
  std::unique_ptr<AccumulationState> narrowState;
  std::unique_ptr<AccumulationState> wideState;
  std::unique_ptr<PlainAccumulation> plain;
  std::mt19937 random{20261221};
  ScopedVectorWidth width_;
};

template <typename Value>
void AccmPiecesTest::expectThePlainSumsOf() {
  std::vector<Value> constantHead(cells, Value{0});
  for (std::size_t c = 0; c < cells; c += 29) constantHead[c] = 1;
  addInPieces(constantHeadLabel, constantHead);
  plain->constantHead(constantHead);
  const TermLabel faceLabels[3] = {flowRightFaceLabel, flowFrontFaceLabel, flowLowerFaceLabel};
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Dense, mostly zero, and dense in the first half only.
    for (const auto& dense : std::vector<std::function<bool(std::size_t)>>{
             [](std::size_t) { return true; }, [](std::size_t) { return false; },
             [&](std::size_t c) { return c < cells / 2; }}) {
      std::vector<Value> values = flows<Value>(dense);
      addInPieces(makeLabel("         STORAGE"), values);
      plain->ordinary(values);
    }
    for (std::int32_t axis = 0; axis < 3; ++axis) {
      std::vector<Value> values = flows<Value>([](std::size_t) { return true; });
      addInPieces(faceLabels[axis], values);
      plain->faceFlow(axis, values);
    }
  }
  expectBitForBit(tally, expected);
  expectBitForBit(narrowTally, expected);
  expectBitForBit(wideTally, expected);
}

TEST_P(AccmPiecesTest, GivesThePlainSumsBitForBit) { expectThePlainSums(); }

INSTANTIATE_TEST_SUITE_P(
    Zonings, AccmPiecesTest,
    ::testing::Combine(::testing::Values(PiecesCase{"RunsAndFacesKept", 0, 4},
                                         PiecesCase{"OverTheZoneGrid", 1, 4},
                                         PiecesCase{"RunsAndFacesKeptEightByte", 0, 8},
                                         PiecesCase{"OverTheZoneGridEightByte", 1, 8}),
                       ::testing::ValuesIn(allVectorWidths)),
    [](const ::testing::TestParamInfo<std::tuple<PiecesCase, VectorWidth>>& instance) {
      return std::get<0>(instance.param).name + "_" +
             std::string(vectorWidthName(std::get<1>(instance.param)));
    });

}  // namespace
}  // namespace varnostelk
