#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "varnostelk/budget_statement.h"
#include "varnostelk/statement_rows.h"

namespace varnostelk {

// One budget quantity of one page over the time steps of the run; a time step in which the
// page has no such row holds 0.
struct FlowSeries {
  std::vector<double> values;

  double at(std::size_t step) const { return step < values.size() ? values[step] : 0.0; }
  void add(std::size_t step, double value) {
    if (values.size() <= step) values.resize(step + 1, 0.0);
    values[step] += value;
  }
  // Whether any of the first `steps` values is other than zero (a NaN counts).
  bool anyFlow(std::size_t steps) const;
};

// The inflow and outflow of one term or one partner zone.
struct FlowSeriesPair {
  FlowSeries in;
  FlowSeries out;
  FlowSeries& of(RowDirection direction) { return direction == RowDirection::in ? in : out; }
};

// What the charts draw of one zone or composite zone, time step by time step: the rows of its
// statements (varnostelk/statement_rows.h) that are terms, exchanges and percent
// discrepancies. A label that a time step holds twice is summed into one series.
struct PageHistory {
  std::vector<std::string> termLabels;    // by the row table's label rule, in the order first seen
  std::vector<FlowSeriesPair> terms;      // one per label
  std::vector<std::int32_t> partners;     // in increasing order
  std::vector<FlowSeriesPair> exchanges;  // one per partner
  std::vector<float> percentDiscrepancy;  // NaN where the page is missing
  std::vector<bool> present;              // whether the time step has the page

  bool presentAt(std::size_t step) const { return step < present.size() && present[step]; }
  float percentDiscrepancyAt(std::size_t step) const;
  // The last time step that has the page; none when no time step has it.
  std::optional<std::size_t> lastPresent() const;

 private:
  friend class BudgetHistory;
  std::size_t termSlot(const std::string& label);
  std::size_t exchangeSlot(std::int32_t partner);
  // The slots of the last statement's terms and exchanges, kept while they stay the same.
  std::vector<std::string> lastLabels_;  // the budget file's bytes
  std::vector<std::size_t> termSlots_;
  std::vector<std::int32_t> lastPartners_;
  std::vector<std::size_t> exchangeSlots_;
  // The series of each row of the last statement; none for the rows that are not drawn.
  std::vector<FlowSeries*> targets_;
};

// The budgets of the run, kept for charts: a time step counts once finishTimeStep is called,
// so that a run that stops keeps the time steps it finished.
class BudgetHistory {
 public:
  void startTimeStep(const TimeStepIdentity& step);
  void statement(const BudgetStatement& statement);
  void finishTimeStep();

  // The finished time steps.
  const std::vector<TimeStepIdentity>& timeSteps() const { return finished_; }
  std::size_t stepCount() const { return finished_.size(); }
  // The history of a zone, or of a composite zone by its place in the list from 1; none when
  // it never had a page.
  const PageHistory* page(PageKind kind, std::int32_t zone) const;

 private:
  std::vector<TimeStepIdentity> finished_;
  std::optional<TimeStepIdentity> open_;
  std::map<std::pair<PageKind, std::int32_t>, PageHistory> pages_;
  std::string label_;  // of the term being added
};

}  // namespace varnostelk
