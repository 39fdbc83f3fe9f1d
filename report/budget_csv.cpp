#include "report/budget_csv.h"

#include <charconv>
#include <cmath>
#include <string>

#include "common/shown_text.h"
#include "report/statement_rows.h"

namespace varnostelk {

namespace {

template <typename Real>
void appendShortestOf(std::string& out, Real value) {
  // to_chars writes "-nan" for a NaN with its sign bit set; the table has one NaN.
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

std::string_view directionText(FlowDirection direction) {
  return direction == FlowDirection::in ? "in" : "out";
}

}  // namespace

void appendShortest(std::string& out, double value) { appendShortestOf(out, value); }
void appendShortest(std::string& out, float value) { appendShortestOf(out, value); }

void appendCsvField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

BudgetCsv::BudgetCsv(BlockSink& out) : out_(out) { out_.writeBlock(headerLine); }

void BudgetCsv::startTimeStep(std::int32_t stressPeriod, std::int32_t timeStep,
                              std::optional<StoredTime> totalTime) {
  rows_.clear();
  timeStepFields_ = std::to_string(stressPeriod);
  timeStepFields_ += ',';
  timeStepFields_ += std::to_string(timeStep);
  timeStepFields_ += ',';
  if (totalTime) {
    if (totalTime->doublePrecision) {
      appendShortest(timeStepFields_, totalTime->value);
    } else {
      appendShortest(timeStepFields_, static_cast<float>(totalTime->value));
    }
  }
  timeStepFields_ += ',';
}

void BudgetCsv::startTimeStep(const TimeStepIdentity& step) {
  startTimeStep(step.stressPeriod, step.timeStep, storedTotalTime(step));
}

void BudgetCsv::statement(const BudgetStatement& statement) { addStatementRows(statement, *this); }

void BudgetCsv::startPage(PageKind kind, std::string_view zone) {
  pageFields_ = kind == PageKind::zone ? "zone," : "composite,";
  appendCsvField(pageFields_, zone);
  pageFields_ += ',';
}

template <typename Real>
void BudgetCsv::addRow(std::string_view direction, std::string_view term, std::string_view partner,
                       Real value) {
  rows_ += timeStepFields_;
  rows_ += pageFields_;
  rows_ += direction;
  rows_ += ',';
  appendCsvField(rows_, term);
  rows_ += ',';
  rows_ += partner;
  rows_ += ',';
  appendShortest(rows_, value);
  rows_ += '\n';
}

void BudgetCsv::addTerm(FlowDirection direction, std::string_view label, double value) {
  shownLabel_.clear();
  appendShownLabel(shownLabel_, label);
  addRow(directionText(direction), shownLabel_, "", value);
}

void BudgetCsv::addExchange(FlowDirection direction, std::int32_t partner, double value) {
  addRow(directionText(direction), "ZONE", std::to_string(partner), value);
}

void BudgetCsv::addTotal(FlowDirection direction, double value) {
  addRow(directionText(direction), "TOTAL", "", value);
}

void BudgetCsv::addInMinusOut(double value) { addRow("", "IN - OUT", "", value); }

void BudgetCsv::addPercentDiscrepancy(float value) { addRow("", "PERCENT DISCREPANCY", "", value); }

void BudgetCsv::finishTimeStep() {
  if (!rows_.empty()) out_.writeBlock(rows_);
  rows_.clear();
}

}  // namespace varnostelk
