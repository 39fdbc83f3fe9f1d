#include "webreport/budget_history.h"

#include <algorithm>
#include <limits>

namespace varnostelk {

bool FlowSeries::anyFlow(std::size_t steps) const {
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

std::optional<std::size_t> PageHistory::lastPresent() const {
  for (std::size_t step = present.size(); step > 0; --step) {
    if (present[step - 1]) return step - 1;
  }
  return std::nullopt;
}

std::size_t PageHistory::termSlot(const std::string& label) {
  const auto found = std::find(termLabels.begin(), termLabels.end(), label);
  if (found != termLabels.end()) return static_cast<std::size_t>(found - termLabels.begin());
  termLabels.push_back(label);
  terms.emplace_back();
  return terms.size() - 1;
}

std::size_t PageHistory::exchangeSlot(std::int32_t partner) {
  const auto found = std::lower_bound(partners.begin(), partners.end(), partner);
  const auto at = static_cast<std::size_t>(found - partners.begin());
  if (found == partners.end() || *found != partner) {
    partners.insert(found, partner);
    exchanges.emplace(exchanges.begin() + static_cast<std::ptrdiff_t>(at));
    // Slots kept from the last statement move with the insertion.
    for (std::size_t& slot : exchangeSlots_) slot += slot >= at ? 1 : 0;
  }
  return at;
}

void BudgetHistory::startTimeStep(const TimeStepIdentity& step) { open_ = step; }

void BudgetHistory::statement(const BudgetStatement& statement) {
  if (!open_) return;
  PageHistory& page = pages_[{statement.kind, statement.zone}];
  const std::size_t step = finished_.size();
  if (page.present.size() <= step) page.present.resize(step + 1, false);
  page.present[step] = true;

  bool sameTerms = page.lastLabels_.size() == statement.terms.size();
  for (std::size_t t = 0; sameTerms && t < statement.terms.size(); ++t) {
    sameTerms = page.lastLabels_[t] == statement.terms[t].label;
  }
  if (!sameTerms) {
    page.lastLabels_.clear();
    page.termSlots_.clear();
    for (const TermFlow& term : statement.terms) {
      page.lastLabels_.emplace_back(term.label);
      label_.clear();
      appendRowLabel(label_, term.label);
      page.termSlots_.push_back(page.termSlot(label_));
    }
  }
  bool samePartners = page.lastPartners_.size() == statement.exchanges.size();
  for (std::size_t e = 0; samePartners && e < statement.exchanges.size(); ++e) {
    samePartners = page.lastPartners_[e] == statement.exchanges[e].partner;
  }
  if (!samePartners) {
    page.lastPartners_.clear();
    page.exchangeSlots_.clear();
    for (const ZoneExchange& exchange : statement.exchanges) {
      page.lastPartners_.push_back(exchange.partner);
      page.exchangeSlots_.push_back(0);
      page.exchangeSlots_.back() = page.exchangeSlot(exchange.partner);
    }
  }

  if (!sameTerms || !samePartners || page.targets_.size() != rowCount(statement)) {
    page.targets_.clear();
    std::size_t exchange = 0;  // the exchange row of the section
    forEachRow(statement, [&](const StatementRow& row) {
      FlowSeries* target = nullptr;
      if (row.kind == RowKind::term) {
        target = &page.terms[page.termSlots_[row.term]].of(row.direction);
      } else if (row.kind == RowKind::exchange) {
        target = &page.exchanges[page.exchangeSlots_[exchange++ % page.exchangeSlots_.size()]].of(
            row.direction);
      }
      page.targets_.push_back(target);
    });
  }
  for (FlowSeries* target : page.targets_) {
    if (target != nullptr && target->values.size() <= step) target->values.resize(step + 1, 0.0);
  }
  std::size_t row = 0;
  forEachRow(statement, [&](const StatementRow& each) {
    if (FlowSeries* target = page.targets_[row++]) {
      target->values[step] += each.value;
    } else if (each.kind == RowKind::percentDiscrepancy) {
      auto& series = page.percentDiscrepancy;
      if (series.size() <= step) series.resize(step + 1, std::numeric_limits<float>::quiet_NaN());
      series[step] = static_cast<float>(each.value);
    }
  });
}

void BudgetHistory::finishTimeStep() {
  if (open_) finished_.push_back(*open_);
  open_.reset();
}

const PageHistory* BudgetHistory::page(PageKind kind, std::int32_t zone) const {
  const auto found = pages_.find({kind, zone});
  return found == pages_.end() ? nullptr : &found->second;
}

}  // namespace varnostelk
