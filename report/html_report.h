#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "budgetfile/budget_record.h"
#include "common/grid_size.h"
#include "listing/block_sink.h"
#include "report/budget_history.h"
#include "report/flow_direction.h"
#include "report/report_data_block.h"
#include "varnostelk/budget_statement.h"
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

// The report of a run as one self-contained web page: a summary, the exchange table of the last
// time step, and for every zone and composite zone charts of its budget terms, its exchanges
// and its percent discrepancy over the time steps, with the numbers of a time step as a table;
// the charts are inline SVG, drawn without script; a short inline script adds hover values, a
// choice of time step and the exchange table of any time step. Every number of the budget
// table is in the page as JSON (ReportDataBlock). The page is written when the run ends, with the
// time steps finished by then; a run that stopped early says so at the top, and why.
class HtmlReport final : public StatementSink {
 public:
  // `out` receives the page in one block when the run ends.
  HtmlReport(BlockSink& out, ReportRunInfo info) : out_(&out), info_(std::move(info)) {}
  // A report that only builds its page (tests).
  explicit HtmlReport(ReportRunInfo info) : info_(std::move(info)) {}

  // What the run has learnt so far (grid, zones), for the driver to fill in.
  ReportRunInfo& run() { return info_; }

  void startTimeStep(const TimeStepIdentity& step) override;
  void statement(const BudgetStatement& statement) override;
  void finishTimeStep() override;
  // Writes the page.
  void finishRun(const RunEnd& end) override;

  // The numbers one by one, in the order of the budget table's rows: a page's start, then its
  // numbers.
  void startTimeStep(std::int32_t stressPeriod, std::int32_t timeStep,
                     std::optional<StoredTime> totalTime);
  void startPage(PageKind kind, std::string_view zone);
  void addTerm(FlowDirection direction, std::string_view label, double value);
  void addExchange(FlowDirection direction, std::int32_t partner, double value);
  void addTotal(FlowDirection direction, double value);
  void addInMinusOut(double value);
  void addPercentDiscrepancy(float value);

  // The page of the finished time steps. `stopReason` is the message of a run that stopped
  // early, which the page shows at its top; empty for a complete run.
  void writePage(BlockSink& out, std::string_view stopReason) const;
  std::string page(std::string_view stopReason) const;

  const BudgetHistory& history() const { return history_; }
  const ReportDataBlock& data() const { return data_; }

 private:
  BlockSink* out_ = nullptr;
  ReportRunInfo info_;
  BudgetHistory history_;
  ReportDataBlock data_;
};

}  // namespace varnostelk
