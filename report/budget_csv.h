#pragma once

#include <string>
#include <string_view>

#include "listing/block_sink.h"
#include "varnostelk/budget_statement.h"

namespace varnostelk {

// The budgets of every page as one long-form CSV table (comma separated, LF line ends, text
// quoted where it holds a comma, a quote or a line break): a header line of rowColumns, then
// a line for every row of every statement (varnostelk/statement_rows.h), its fields the
// texts of the row table. The rows of a time step go out in one block after its pages, so that
// a run that stops leaves whole rows of the time steps reported before.
//
// The kind of a row shows in its `term` field: the name of a row that is no term (ZONE,
// TOTAL, IN - OUT, PERCENT DISCREPANCY) stands only in such rows, since a term whose label
// reads as one shows it with its first character escaped (\x54OTAL).
class BudgetCsv final : public StatementSink {
 public:
  // Writes the header line.
  explicit BudgetCsv(BlockSink& out);

  void startTimeStep(const TimeStepIdentity& step) override;
  void statement(const BudgetStatement& statement) override;
  // Writes the rows of the time step.
  void finishTimeStep() override;

  // stress_period,...,value and a line end.
  static std::string headerLine();

 private:
  BlockSink& out_;
  std::string timeStepFields_;  // stress_period,time_step,total_time,
  std::string rows_;
  std::string term_;  // of the row being written
};

// A field as CSV holds it: in double quotes, with quotes doubled, when it holds a comma, a
// quote, CR or LF; as it stands otherwise.
void appendCsvField(std::string& out, std::string_view text);

}  // namespace varnostelk
