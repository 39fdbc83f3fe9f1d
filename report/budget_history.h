#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "budgetfile/budget_record.h"
#include "report/flow_direction.h"
#include "varnostelk/budget_statement.h"

namespace varnostelk {

// One budget quantity of one page over the time steps of the run; a time step in which the
// page has no such line holds 0.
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
  FlowSeries& of(FlowDirection direction) { return direction == FlowDirection::in ? in : out; }
};

// Every number of the pages of one zone or composite zone, time step by time step. A label
// that a time step holds twice is summed into one series.
struct PageHistory {
  PageKind kind = PageKind::zone;
  std::string zone;                     // the number, or the composite zone's letter
  std::vector<std::string> termLabels;  // as shownLabel shows them, in the order first seen
  std::vector<FlowSeriesPair> terms;    // one per label
  std::map<std::int32_t, FlowSeriesPair> exchanges;  // by partner zone
  FlowSeriesPair totals;
  FlowSeries inMinusOut;
  std::vector<float> percentDiscrepancy;  // NaN where the page is missing
  std::vector<bool> present;              // whether the time step has the page

  bool presentAt(std::size_t step) const { return step < present.size() && present[step]; }
  float percentDiscrepancyAt(std::size_t step) const;
  FlowSeriesPair& term(std::string_view label);
};

// A time step as the pages name it.
struct TimeStepName {
  std::int32_t stressPeriod = 0;
  std::int32_t timeStep = 0;
  std::optional<StoredTime> totalTime;
};

// The budgets of the run, kept for charts: the pages arrive in the order the listing writes
// them; a time step counts once finishTimeStep is called, so that a run that stops keeps the
// time steps it finished.
class BudgetHistory {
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

  // The finished time steps.
  const std::vector<TimeStepName>& timeSteps() const { return finished_; }
  std::size_t stepCount() const { return finished_.size(); }
  // The page history of a zone ("3") or composite zone ("A"); none when it never had a page.
  const PageHistory* page(PageKind kind, std::string_view zone) const;

 private:
  std::vector<TimeStepName> finished_;
  std::optional<TimeStepName> open_;
  std::map<std::pair<PageKind, std::string>, PageHistory> pages_;
  PageHistory* current_ = nullptr;
  std::string shownLabel_;  // of the term being added
};

}  // namespace varnostelk
