#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "varnostelk/budget_statement.h"
#include "varnostelk/statement_rows.h"

namespace varnostelk {

class PageHistory;

// One budget quantity of one page over the time steps of the run, read from the page's
// table; a time step in which the page has no such row holds 0.
class FlowSeries {
 public:
  FlowSeries(const PageHistory& page, std::size_t column) : page_(&page), column_(column) {}
  double at(std::size_t step) const;  // defined below PageHistory
  // Whether any of the first `steps` values is other than zero (a NaN counts).
  bool anyFlow(std::size_t steps) const;

 private:
  const PageHistory* page_;
  std::size_t column_;
};

// The inflow and outflow of one term or one partner zone.
struct FlowSeriesPair {
  FlowSeries in;
  FlowSeries out;
};

// What the charts draw of one zone or composite zone, time step by time step: the rows of its
// statements (varnostelk/statement_rows.h) that are terms, exchanges and percent
// discrepancies. A label that a time step holds twice is summed into one series. The flows
// are one table, a row of columns a time step (an inflow and an outflow for each term and
// partner, in the order first seen), so that a time step is kept in one pass of writes.
class PageHistory {
 public:
  std::vector<std::string> termLabels;    // by the row table's label rule, in the order first seen
  std::vector<std::int32_t> partners;     // in increasing order
  std::vector<float> percentDiscrepancy;  // NaN where the page is missing
  std::vector<bool> present;              // whether the time step has the page

  // The flows of a term by its place in termLabels, of a partner by its place in partners.
  FlowSeriesPair term(std::size_t index) const { return pair(termPairs_[index]); }
  FlowSeriesPair exchange(std::size_t index) const { return pair(exchangePairs_[index]); }

  bool presentAt(std::size_t step) const { return step < present.size() && present[step]; }
  float percentDiscrepancyAt(std::size_t step) const;
  // The last time step that has the page; none when no time step has it.
  std::optional<std::size_t> lastPresent() const;

 private:
  friend class BudgetHistory;
  friend class FlowSeries;
  FlowSeriesPair pair(std::size_t slot) const { return {{*this, 2 * slot}, {*this, 2 * slot + 1}}; }
  double flowAt(std::size_t column, std::size_t step) const {
    return step < rows_ && column < width_ ? flows_[step * width_ + column] : 0.0;
  }
  std::size_t termSlot(const std::string& label);
  std::size_t exchangeSlot(std::int32_t partner);
  // Makes room for the columns of every pair and the rows up to `step`.
  void reserveRow(std::size_t step);

  std::vector<double> flows_;  // rows_ rows of width_ columns
  std::size_t width_ = 0;
  std::size_t rows_ = 0;
  std::size_t pairs_ = 0;                   // the pairs of columns in use
  std::vector<std::size_t> termPairs_;      // by the place in termLabels
  std::vector<std::size_t> exchangePairs_;  // by the place in partners
  // The slots of the last statement's terms and exchanges, kept while they stay the same.
  std::vector<std::string> lastLabels_;  // the budget file's bytes
  std::vector<std::size_t> termSlots_;
  std::vector<std::int32_t> lastPartners_;
  std::vector<std::size_t> exchangeSlots_;
  // The column of each row of the last statement; `notDrawn` for the rows that are not drawn.
  static constexpr std::size_t notDrawn = static_cast<std::size_t>(-1);
  std::vector<std::size_t> columns_;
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

inline double FlowSeries::at(std::size_t step) const { return page_->flowAt(column_, step); }

}  // namespace varnostelk
