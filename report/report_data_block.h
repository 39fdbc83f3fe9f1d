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

// The rows of the budget table as JSON: {"columns": [...], "rows": [[...], ...]}, the same
// columns and, row for row, the same values as the CSV of the run. Numbers are JSON numbers
// written as the CSV writes them, values that are not finite the strings "nan", "inf" and
// "-inf", empty fields null; zone, kind, direction and term are strings. The rows of a time
// step count once finishTimeStep is called.
class ReportDataBlock {
 public:
  void startTimeStep(std::int32_t stressPeriod, std::int32_t timeStep,
                     std::optional<StoredTime> totalTime);
  void startPage(PageKind kind, std::string_view zone);
  void addTerm(FlowDirection direction, std::string_view label, double value);
  void addExchange(FlowDirection direction, std::int32_t partner, double value);
  void addTotal(FlowDirection direction, double value);
  void addInMinusOut(double value);
  void addPercentDiscrepancy(float value);
  void finishTimeStep();

  // The whole JSON text of the finished time steps. "<" is written \u003c, so that the text
  // can stand inside a script element.
  std::string json() const;
  // The same text, written to `out` in a few blocks without a copy of the rows.
  void writeJson(BlockSink& out) const;
  std::size_t rowCount() const { return rowCount_; }

 private:
  template <typename Real>
  void addRow(std::string_view direction, std::string_view term, std::string_view partner,
              Real value);

  std::string timeStepFields_;  // [stress_period,time_step,total_time,
  std::string pageFields_;      // "kind","zone",
  std::string openRows_;        // the rows of the time step being reported
  std::string rows_;            // the rows of the finished time steps, each ending in ","
  std::string shownLabel_;      // of the term row being added
  std::size_t openRowCount_ = 0;
  std::size_t rowCount_ = 0;
};

// `text` as a JSON string in double quotes. Valid UTF-8 stays as it is; control characters,
// quotes, backslashes and "<" are escaped; a byte that is not part of valid UTF-8 is written
// as the character of the same code (\u00XX), as Latin-1 reads it. Labels come to it as
// shownLabel shows them, so that they are the CSV table's.
void appendJsonString(std::string& out, std::string_view text);
// A number as a JSON value: the shortest text that reads back to it, or "nan", "inf", "-inf"
// in quotes.
void appendJsonNumber(std::string& out, double value);
void appendJsonNumber(std::string& out, float value);

}  // namespace varnostelk
