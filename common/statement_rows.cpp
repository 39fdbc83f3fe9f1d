// The texts of the rows of a statement (varnostelk/statement_rows.h).
#include "varnostelk/statement_rows.h"

#include <charconv>
#include <cmath>

#include "common/shown_text.h"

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

// The double that the shortest text of a 32-bit real reads back as.
double floatAsRead(float number) {
  if (!std::isfinite(number)) return number;
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, number);
  double read = 0.0;
  std::from_chars(text, written.ptr, read);
  return read;
}

}  // namespace

void appendShortest(std::string& out, double value) { appendShortestOf(out, value); }
void appendShortest(std::string& out, float value) { appendShortestOf(out, value); }

void appendRowLabel(std::string& out, std::string_view label) { appendShownLabel(out, label); }

void appendRowTerm(std::string& out, const StatementRow& row, const BudgetStatement& statement) {
  if (row.kind == RowKind::term) {
    appendRowLabel(out, statement.terms[row.term].label);
  } else {
    out += rowName(row.kind);
  }
}

void appendRowValue(std::string& out, const StatementRow& row) {
  if (rowValueIsSingle(row.kind)) {
    appendShortest(out, static_cast<float>(row.value));
  } else {
    appendShortest(out, row.value);
  }
}

void appendTotalTime(std::string& out, const TotalTime& time) {
  if (time.doublePrecision) {
    appendShortest(out, time.value);
  } else {
    appendShortest(out, static_cast<float>(time.value));
  }
}

double valueAsRead(const StatementRow& row) {
  return rowValueIsSingle(row.kind) ? floatAsRead(static_cast<float>(row.value)) : row.value;
}

double totalTimeAsRead(const TotalTime& time) {
  return time.doublePrecision ? time.value : floatAsRead(static_cast<float>(time.value));
}

}  // namespace varnostelk
