#pragma once

#include <optional>
#include <string>

#include "budgetfile/budget_record.h"
#include "report/flow_direction.h"
#include "varnostelk/budget_statement.h"

namespace varnostelk {

// Hands the numbers of a statement to `rows` in the order of the rows of the budget table: the
// page, every term and exchange going in, the total in, the same going out, the total out, the
// difference and the percent discrepancy. Rows has startPage, addTerm, addExchange, addTotal,
// addInMinusOut and addPercentDiscrepancy (the CSV table and the report's data).
template <typename Rows>
void addStatementRows(const BudgetStatement& statement, Rows& rows) {
  if (statement.kind == PageKind::zone) {
    rows.startPage(PageKind::zone, std::to_string(statement.zone));
  } else {
    rows.startPage(PageKind::composite, statement.compositeName);
  }
  for (const FlowDirection direction : {FlowDirection::in, FlowDirection::out}) {
    const bool in = direction == FlowDirection::in;
    for (const TermFlow& term : statement.terms) {
      rows.addTerm(direction, term.label, in ? term.in : term.out);
    }
    for (const ZoneExchange& exchange : statement.exchanges) {
      rows.addExchange(direction, exchange.partner, in ? exchange.in : exchange.out);
    }
    rows.addTotal(direction, in ? statement.totalIn : statement.totalOut);
  }
  rows.addInMinusOut(statement.inMinusOut);
  rows.addPercentDiscrepancy(statement.percentDiscrepancy);
}

// The total time of a time step as the record that opened it stores it.
inline std::optional<StoredTime> storedTotalTime(const TimeStepIdentity& step) {
  if (!step.totalTime) return std::nullopt;
  return StoredTime{step.totalTime->value, step.totalTime->doublePrecision};
}

}  // namespace varnostelk
