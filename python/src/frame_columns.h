#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "varnostelk/budget_statement.h"

namespace varnostelk::python {

// The budget table as columns, one row for every number of every page, in the rows and order
// of the CSV table, for the Python package to make a data frame of. Text columns are codes:
// the package turns them into text in one step per column.
//
// Values and total times are doubles always. A 32-bit real (a time of a file of 4-byte reals,
// the percent discrepancy) is taken as the double its shortest text reads back as, as a
// reader of the table gets it.
class FrameColumns final : public StatementSink {
 public:
  // The codes of the `kind` and `direction` columns.
  static constexpr std::uint8_t zonePage = 0, compositePage = 1;
  // The codes of the `direction` column are those of RowDirection: in, out, none.

  FrameColumns();

  void startTimeStep(const TimeStepIdentity& step) override;
  void statement(const BudgetStatement& statement) override;

  std::vector<std::int32_t> stressPeriod;
  std::vector<std::int32_t> timeStep;
  std::vector<double> totalTime;  // NaN where the time step has no time
  std::vector<std::uint8_t> kind;
  // The zone number, or the composite zone's place in the list of composite zones, from 1.
  std::vector<std::int32_t> zone;
  std::vector<std::uint8_t> direction;
  std::vector<std::int32_t> term;  // a place in `labels`
  std::vector<double> partner;     // NaN except on exchange rows
  std::vector<double> value;

  // The texts of the `term` column, as the CSV table writes them: labels by the label rule of
  // the row table (a term never shares its text with a row of another kind) and the names of
  // the rows that are not terms, first.
  std::vector<std::string> labels;

 private:
  std::int32_t labelCode(std::string_view label);

  std::unordered_map<std::string, std::int32_t> labelCodes_;
  std::vector<std::int32_t> rowNameCodes_;  // by namedRowKinds
  std::vector<std::int32_t> termCodes_;     // of the page being added
  std::string text_;                        // a label being looked at

  // The time step being added.
  TimeStepIdentity step_;
  double stepTime_ = 0.0;
};

}  // namespace varnostelk::python
