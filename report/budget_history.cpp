/*
 * Gathers budget figures into one history per page, held as series indexed by time step. The count
 * of finished steps is the index of the open one, so figures added before finishTimeStep land
 * there. startPage picks the page that the add calls write to; until a page is picked they do
 * nothing, and starting or finishing a step clears the choice.
 */
#include "report/budget_history.h"

#include <cmath>
#include <limits>

#include "common/shown_text.h"

namespace varnostelk {

bool FlowSeries::anyFlow(std::size_t steps) const {
  // A series may be shorter than the run; steps past its end count as no flow.
  const std::size_t end = std::min(steps, values.size());
  for (std::size_t step = 0; step < end; ++step) {
    if (values[step] != 0.0) return true;
  }
  return false;
}

float PageHistory::percentDiscrepancyAt(std::size_t step) const {
  return presentAt(step) && step < percentDiscrepancy.size()
             ? percentDiscrepancy[step]
             : std::numeric_limits<float>::quiet_NaN();
}

FlowSeriesPair& PageHistory::term(std::string_view label) {
  // Labels and series share an index, so a new label has to be appended to both.
  for (std::size_t index = 0; index < termLabels.size(); ++index) {
    if (termLabels[index] == label) return terms[index];
  }
  termLabels.emplace_back(label);
  return terms.emplace_back();
}

void BudgetHistory::startTimeStep(std::int32_t stressPeriod, std::int32_t timeStep,
                                  std::optional<StoredTime> totalTime) {
  open_ = TimeStepName{stressPeriod, timeStep, totalTime};
  current_ = nullptr;
}

void BudgetHistory::startPage(PageKind kind, std::string_view zone) {
  auto [entry, added] = pages_.try_emplace({kind, std::string(zone)});
  current_ = &entry->second;
  if (added) {
    current_->kind = kind;
    current_->zone = zone;
  }
  const std::size_t step = finished_.size();
  // A page first seen at step index 4 grows to 5 entries, with 0 to 3 false.
  if (current_->present.size() <= step) current_->present.resize(step + 1, false);
  current_->present[step] = true;
}

void BudgetHistory::addTerm(FlowDirection direction, std::string_view label, double value) {
  if (current_ == nullptr) return;
  // The lookup uses the shown form, so labels that show alike share one pair of series.
  shownLabel_.clear();
  appendShownLabel(shownLabel_, label);
  current_->term(shownLabel_).of(direction).add(finished_.size(), value);
}

void BudgetHistory::addExchange(FlowDirection direction, std::int32_t partner, double value) {
  if (current_ == nullptr) return;
  current_->exchanges[partner].of(direction).add(finished_.size(), value);
}

void BudgetHistory::addTotal(FlowDirection direction, double value) {
  if (current_ == nullptr) return;
  current_->totals.of(direction).add(finished_.size(), value);
}

void BudgetHistory::addInMinusOut(double value) {
  if (current_ == nullptr) return;
  current_->inMinusOut.add(finished_.size(), value);
}

void BudgetHistory::addPercentDiscrepancy(float value) {
  if (current_ == nullptr) return;
  auto& series = current_->percentDiscrepancy;
  const std::size_t step = finished_.size();
  // Steps without a figure become NaN: with 2 values held and index 5, entries 2 to 4 are filled
  // in.
  if (series.size() <= step) series.resize(step + 1, std::numeric_limits<float>::quiet_NaN());
  series[step] = value;
}

void BudgetHistory::finishTimeStep() {
  // Moves the index on for every page, so it must come after the step's last figure; with no step
  // open nothing is counted.
  if (open_) finished_.push_back(*open_);
  open_.reset();
  current_ = nullptr;
}

const PageHistory* BudgetHistory::page(PageKind kind, std::string_view zone) const {
  const auto found = pages_.find({kind, std::string(zone)});
  return found == pages_.end() ? nullptr : &found->second;
}

}  // namespace varnostelk
