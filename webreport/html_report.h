#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/grid_size.h"
#include "listing/block_sink.h"
#include "varnostelk/budget_statement.h"
#include "webreport/budget_history.h"
#include "webreport/report_data_block.h"
#include "webreport/step_writer.h"
#include "zones/zone_names.h"

namespace varnostelk {

struct ReportCompositeZone {
  std::string name;  // one character
  std::vector<std::int32_t> members;
};

// What the report says of the run besides its budgets; filled in as the run learns it, so that
// the report of a run that stops early says what was known.
struct ReportRunInfo {
  std::string budgetFile;
  std::string zoneFile;
  std::string listingFile;
  std::string programVersion;
  std::optional<GridSize> grid;
  std::optional<std::int32_t> highestZone;  // once the zone file is read
  std::vector<ReportCompositeZone> composites;
  ZoneNames zoneNames;
};

// The report of a run as one self-contained web page: a summary, the zones, the exchange table
// of any time step, and for every zone and composite zone charts of its budget terms, its
// exchanges and its percent discrepancy over the time steps, with the numbers of a time step
// as a table. The charts are inline SVG, drawn without script; the page's script draws the
// tables of numbers from the data block and adds hover values and the choice of time step.
//
// The page is written as the run goes: its head and the data block's steps (ReportDataBlock,
// every number of the budget table) as time steps finish, by a thread of their own
// (StepWriter); when the run ends, the rest of the data block and what the page shows, with the
// time steps finished by then. A run that stopped early says so at the top, and why.
class HtmlReport final : public StatementSink {
 public:
  // The page goes to `out`, from the first time step on.
  HtmlReport(BlockSink& out, ReportRunInfo info);

  // What the run has learnt so far (grid, zones), for the driver to fill in.
  ReportRunInfo& run() { return info_; }

  void startTimeStep(const TimeStepIdentity& step) override;
  void statement(const BudgetStatement& statement) override;
  void finishTimeStep() override;
  // Writes the rest of the page.
  void finishRun(const RunEnd& end) override;

  const BudgetHistory& history() const { return history_; }

 private:
  // The page's head and the start of the data block, once.
  void writeHead();

  BlockSink& out_;
  ReportRunInfo info_;
  BudgetHistory history_;
  ReportDataBlock data_;
  StepWriter steps_;
  bool headWritten_ = false;
  bool writeFailed_ = false;
};

}  // namespace varnostelk
