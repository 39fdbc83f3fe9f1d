#pragma once

// The rows of a budget statement: the one table of which the CSV table, the report's data and
// charts and the Python frame are encodings. A statement is a series of rows, each one number
// of its page, in the order of the page: every term going in, every exchange going in, the
// total in; the same going out and the total out; then IN - OUT and the percent discrepancy.
//
// A row's kind is a field of its own. In the texts of the table (the `term` column) a row that
// is not a term shows its name (rowName), and a term shows its label by the label rule
// (appendRowLabel): blanks at either end dropped, bytes outside printable ASCII and the
// backslash as \xNN, and a label that would then read as one of the names of the rows that
// are not terms with its first character escaped (a term labelled TOTAL shows \x54OTAL). The
// backslash of a label always shows escaped, so a text that begins with \x is such an escape
// and the text tells the label's bytes back.
//
// The declarations beneath the templates are implemented by the library (common/).

#include <cstdint>
#include <string>
#include <string_view>

#include "varnostelk/budget_statement.h"

namespace varnostelk {

// What a row stands for. New kinds go at the end: stored tables keep their codes.
enum class RowKind : std::uint8_t {
  term,                // a budget term of the page (`term` names its slot)
  exchange,            // water exchanged with another zone (`partner`)
  total,               // the sum of a section
  inMinusOut,          // total in less total out
  percentDiscrepancy,  // a 32-bit real
};

enum class RowDirection : std::uint8_t { in, out, none };

struct StatementRow {
  RowKind kind = RowKind::term;
  RowDirection direction = RowDirection::none;
  // A term row: the term's place in BudgetStatement::terms.
  std::size_t term = 0;
  // An exchange row: the other zone.
  std::int32_t partner = 0;
  double value = 0.0;
};

// The columns of the table, in order. Files and scripts rely on them.
inline constexpr std::string_view rowColumns[] = {"stress_period", "time_step", "total_time",
                                                  "kind",          "zone",      "direction",
                                                  "term",          "partner",   "value"};

// The `term` text of a row that is not a term.
constexpr std::string_view rowName(RowKind kind) {
  switch (kind) {
    case RowKind::exchange:
      return "ZONE";
    case RowKind::total:
      return "TOTAL";
    case RowKind::inMinusOut:
      return "IN - OUT";
    case RowKind::percentDiscrepancy:
      return "PERCENT DISCREPANCY";
    case RowKind::term:
      break;
  }
  return {};
}

// Every kind whose rows show rowName; a term label that reads as one of them is escaped.
inline constexpr RowKind namedRowKinds[] = {RowKind::exchange, RowKind::total, RowKind::inMinusOut,
                                            RowKind::percentDiscrepancy};

// The `direction` text: "in", "out", or empty.
constexpr std::string_view directionName(RowDirection direction) {
  return direction == RowDirection::in ? "in" : direction == RowDirection::out ? "out" : "";
}

// The `kind` text of a page.
constexpr std::string_view pageKindName(PageKind kind) {
  return kind == PageKind::zone ? "zone" : "composite";
}

// The value of a row held as a 32-bit real: its text is that of the float.
constexpr bool rowValueIsSingle(RowKind kind) { return kind == RowKind::percentDiscrepancy; }

// Hands `visit` every row of `statement`, in table order.
template <typename Visit>
void forEachRow(const BudgetStatement& statement, Visit&& visit) {
  for (const RowDirection direction : {RowDirection::in, RowDirection::out}) {
    const bool in = direction == RowDirection::in;
    for (std::size_t t = 0; t < statement.terms.size(); ++t) {
      const TermFlow& term = statement.terms[t];
      visit(StatementRow{RowKind::term, direction, t, 0, in ? term.in : term.out});
    }
    for (const ZoneExchange& exchange : statement.exchanges) {
      visit(StatementRow{RowKind::exchange, direction, 0, exchange.partner,
                         in ? exchange.in : exchange.out});
    }
    visit(
        StatementRow{RowKind::total, direction, 0, 0, in ? statement.totalIn : statement.totalOut});
  }
  visit(StatementRow{RowKind::inMinusOut, RowDirection::none, 0, 0, statement.inMinusOut});
  visit(StatementRow{RowKind::percentDiscrepancy, RowDirection::none, 0, 0,
                     static_cast<double>(statement.percentDiscrepancy)});
}

// The number of rows of a statement.
constexpr std::size_t rowCount(const BudgetStatement& statement) {
  return 2 * (statement.terms.size() + statement.exchanges.size() + 1) + 2;
}

// The label of a budget term as the table shows it (the label rule above).
void appendRowLabel(std::string& out, std::string_view label);
// The `term` text of a row: its label for a term row, its name otherwise.
void appendRowTerm(std::string& out, const StatementRow& row, const BudgetStatement& statement);

// The shortest decimal text that reads back to the same value; "nan", "inf" and "-inf"
// otherwise. The texts of every number of the table.
void appendShortest(std::string& out, double value);
void appendShortest(std::string& out, float value);
// A row's value as the table writes it: the double's text, or the float's for a 32-bit one.
void appendRowValue(std::string& out, const StatementRow& row);
// The total time as the table writes it: in the precision of the file.
void appendTotalTime(std::string& out, const TotalTime& time);
// The double that a number's text reads back as: the value itself, but for a 32-bit real the
// double nearest its shortest text (0.1 for the float nearest 0.1), as a reader of the table
// gets it.
double valueAsRead(const StatementRow& row);
double totalTimeAsRead(const TotalTime& time);

}  // namespace varnostelk
