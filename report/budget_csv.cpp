/*
 * Turns budget pages into CSV lines by joining the time step's fields, the page's fields and the
 * row's own. startTimeStep builds the first part once per step; statement builds the second once
 * per page and appends finished lines to a buffer. Only finishTimeStep hands that buffer to the
 * sink, so it has to follow the step's last page.
 */
#include "report/budget_csv.h"

#include <string>

#include "varnostelk/statement_rows.h"

namespace varnostelk {

void appendCsvField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  // For example, a"b,c goes out as "a""b,c".
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string BudgetCsv::headerLine() {
  std::string line;
  for (const std::string_view column : rowColumns) {
    if (!line.empty()) line += ',';
    line += column;
  }
  return line + '\n';
}

BudgetCsv::BudgetCsv(BlockSink& out) : out_(out) { out_.writeBlock(headerLine()); }

void BudgetCsv::startTimeStep(const TimeStepIdentity& step) {
  // Drops rows left by a step that was started but not finished.
  rows_.clear();
  timeStepFields_ = std::to_string(step.stressPeriod);
  timeStepFields_ += ',';
  timeStepFields_ += std::to_string(step.timeStep);
  timeStepFields_ += ',';
  // Without a time the field stays empty, but its comma is still written, so the later fields keep
  // their columns.
  if (step.totalTime) appendTotalTime(timeStepFields_, *step.totalTime);
  timeStepFields_ += ',';
}

void BudgetCsv::statement(const BudgetStatement& statement) {
  std::string pageFields(pageKindName(statement.kind));
  pageFields += ',';
  if (statement.kind == PageKind::zone) {
    pageFields += std::to_string(statement.zone);
  } else {
    appendCsvField(pageFields, statement.compositeName);
  }
  pageFields += ',';
  forEachRow(statement, [&](const StatementRow& row) {
    rows_ += timeStepFields_;
    rows_ += pageFields;
    rows_ += directionName(row.direction);
    rows_ += ',';
    term_.clear();
    appendRowTerm(term_, row, statement);
    appendCsvField(rows_, term_);
    rows_ += ',';
    if (row.kind == RowKind::exchange) rows_ += std::to_string(row.partner);
    rows_ += ',';
    appendRowValue(rows_, row);
    rows_ += '\n';
  });
}

void BudgetCsv::finishTimeStep() {
  if (!rows_.empty()) out_.writeBlock(rows_);
  rows_.clear();
}

}  // namespace varnostelk
