#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "budgetfile/budget_record.h"
#include "listing/block_sink.h"
#include "report/flow_direction.h"
#include "varnostelk/budget_statement.h"

namespace varnostelk {

// The budgets of every page as one long-form CSV table (comma separated, LF line ends, text
// quoted where it holds a comma, a quote or a line break): a header line, then one row for
// every number a page shows, in page order. The rows of a time step go out in one block after
// its pages, so that a run that stops leaves whole rows of the time steps reported before.
class BudgetCsv final : public StatementSink {
 public:
  // The columns, fixed: files and scripts rely on them.
  static constexpr std::string_view headerLine =
      "stress_period,time_step,total_time,kind,zone,direction,term,partner,value\n";

  // Writes the header line.
  explicit BudgetCsv(BlockSink& out);

  // totalTime: the total simulation time of the record that opened the time step; none when
  // that record has no compact header.
  void startTimeStep(std::int32_t stressPeriod, std::int32_t timeStep,
                     std::optional<StoredTime> totalTime);
  void startTimeStep(const TimeStepIdentity& step) override;
  // The rows of one page, in page order.
  void statement(const BudgetStatement& statement) override;
  // Writes the rows of the time step.
  void finishTimeStep() override;

  // The rows one by one: a page's start, then its numbers.
  void startPage(PageKind kind, std::string_view zone);
  // A term line; the label is written as shownLabel shows it.
  void addTerm(FlowDirection direction, std::string_view label, double value);
  void addExchange(FlowDirection direction, std::int32_t partner, double value);
  void addTotal(FlowDirection direction, double value);
  void addInMinusOut(double value);
  void addPercentDiscrepancy(float value);

 private:
  template <typename Real>
  void addRow(std::string_view direction, std::string_view term, std::string_view partner,
              Real value);

  BlockSink& out_;
  std::string timeStepFields_;  // stress_period,time_step,total_time,
  std::string pageFields_;      // kind,zone,
  std::string rows_;
  std::string shownLabel_;  // of the term row being added
};

// The shortest decimal text that reads back to the same value; nan, inf and -inf otherwise.
void appendShortest(std::string& out, double value);
void appendShortest(std::string& out, float value);
// A field as CSV holds it: in double quotes, with quotes doubled, when it holds a comma, a
// quote, CR or LF; as it stands otherwise.
void appendCsvField(std::string& out, std::string_view text);

}  // namespace varnostelk
