// The pages of one time step at the default capacities filled: 25 zones, 50 budget terms and
// every zone exchanging water with its neighbours and with zone 0; then 25 composite zones of
// three members. The lines go to a sink that only counts their bytes, so that what is timed is
// putting the pages together; with the CSV table, its rows as well.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "budget/zone_flow_tally.h"
#include "listing/block_sink.h"
#include "listing/line_sink.h"
#include "report/budget_csv.h"
#include "report/comppr.h"
#include "report/subpr.h"
#include "zones/composite_zone_list.h"

namespace varnostelk {
namespace {

constexpr std::int32_t zones = 25;
constexpr std::int32_t slots = 50;

class CountingLines final : public LineSink {
 public:
  std::size_t freeFormWidth() const override { return 80; }
  void writeLine(std::string_view line) override { bytes += line.size() + 2; }
  std::size_t bytes = 0;
};

class CountingBlocks final : public BlockSink {
 public:
  void writeBlock(std::string_view block) override { bytes += block.size(); }
  std::size_t bytes = 0;
};

ZoneFlowTally filledTally() {
  ZoneFlowTally tally(zones, slots);
  tally.clearTimeStep(zones);
  for (std::int32_t slot = 1; slot <= slots; ++slot) {
    const std::string text = "TERM " + std::to_string(slot);
    TermLabel& label = tally.termLabelList[slot];
    label.fill(' ');
    text.copy(label.data() + label.size() - text.size(), text.size());
  }
  tally.nextTermSlot = slots + 1;
  for (std::int32_t zone = 1; zone <= zones; ++zone) {
    for (std::int32_t slot = 1; slot <= slots; ++slot) {
      tally.zoneTermFlows[zone][slot] = {zone * 17.25 + slot, slot % 3 == 0 ? 0.0 : slot * 0.5};
    }
  }
  // Pairs a < b only, as accumulation leaves them: each zone with zone 0 and the next two.
  for (std::int32_t zone = 1; zone <= zones; ++zone) {
    tally.zoneExchangeMatrix[0][zone] = {zone * 0.125, 3.0};
    for (std::int32_t next = zone + 1; next <= zone + 2 && next <= zones; ++next) {
      tally.zoneExchangeMatrix[zone][next] = {next * 1.5, zone * 2.25};
    }
  }
  return tally;
}

CompositeZoneList threeMemberComposites() {
  CompositeZoneList list;
  for (std::int32_t c = 1; c <= zones; ++c) {
    list.compositeCount = c;
    list.memberCount[c] = 3;
    for (std::int32_t k = 1; k <= 3; ++k) list.members[c][k] = (c + k - 2) % zones + 1;
  }
  return list;
}

const std::string reportTitle(80, ' ');

void BM_ZonePages(benchmark::State& state) {
  ZoneFlowTally tally = filledTally();
  CountingLines listing;
  for (auto _ : state) {
    SUBPR(1, 1, tally, zones, listing, reportTitle);
  }
  benchmark::DoNotOptimize(listing.bytes);
}

void BM_CompositePages(benchmark::State& state) {
  ZoneFlowTally tally = filledTally();
  const CompositeZoneList composites = threeMemberComposites();
  CountingLines listing;
  SUBPR(1, 1, tally, zones, listing, reportTitle);
  for (auto _ : state) {
    COMPPR(1, 1, tally, zones, listing, reportTitle, composites);
  }
  benchmark::DoNotOptimize(listing.bytes);
}

void BM_ZonePagesWithTable(benchmark::State& state) {
  ZoneFlowTally tally = filledTally();
  CountingLines listing;
  CountingBlocks rows;
  BudgetCsv table(rows);
  for (auto _ : state) {
    table.startTimeStep(TimeStepIdentity{1, 1, TotalTime{10.5, false}});
    SUBPR(1, 1, tally, zones, listing, reportTitle, &table);
    table.finishTimeStep();
  }
  benchmark::DoNotOptimize(rows.bytes);
}

}  // namespace

BENCHMARK(BM_ZonePages)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompositePages)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZonePagesWithTable)->Unit(benchmark::kMicrosecond);

}  // namespace varnostelk

BENCHMARK_MAIN();
