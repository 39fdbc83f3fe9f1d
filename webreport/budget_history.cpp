/*
 * Collects the flows of each budget page, time step by time step, in one zero-filled table per
 * page, and answers lookups on it. statement() files its numbers under the index of the step not
 * yet finished, and finishTimeStep() moves that index on, so calls must come as start, statements,
 * finish. A page remembers the term and partner slots of its last statement, so a statement with
 * the same rows goes straight to its columns. FlowSeries and PageHistory read the same table back
 * by step and column.
 */
#include "webreport/budget_history.h"

#include <algorithm>
#include <limits>

namespace varnostelk {

bool FlowSeries::anyFlow(std::size_t steps) const {
  if (column_ >= page_->width_) return false;
  const std::size_t end = std::min(steps, page_->rows_);
  for (std::size_t step = 0; step < end; ++step) {
    if (page_->flows_[step * page_->width_ + column_] != 0.0) return true;
  }
  return false;
}

// The discrepancy vector grows only when a percent discrepancy row arrives, so it can be shorter
// than `present` and needs its own bound.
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

// Terms and partners draw their slots from one counter, pairs_, and a slot never changes once
// given, so rows already written stay valid when a new label turns up.
std::size_t PageHistory::termSlot(const std::string& label) {
  const auto found = std::find(termLabels.begin(), termLabels.end(), label);
  if (found != termLabels.end())
    return termPairs_[static_cast<std::size_t>(found - termLabels.begin())];
  termLabels.push_back(label);
  termPairs_.push_back(pairs_++);
  return termPairs_.back();
}

std::size_t PageHistory::exchangeSlot(std::int32_t partner) {
  const auto found = std::lower_bound(partners.begin(), partners.end(), partner);
  const auto at = found - partners.begin();
  if (found != partners.end() && *found == partner)
    return exchangePairs_[static_cast<std::size_t>(at)];
  // The insert invalidates `found`, hence the offset taken before it. Both lists must shift
  // together: with partners 2 and 5 at slots 4 and 5, a new partner 3 that gets slot 6 leaves
  // partners 2, 3, 5 and slots 4, 6, 5.
  partners.insert(found, partner);
  exchangePairs_.insert(exchangePairs_.begin() + at, pairs_++);
  return exchangePairs_[static_cast<std::size_t>(at)];
}

void PageHistory::reserveRow(std::size_t step) {
  const std::size_t needed = 2 * pairs_;
  if (needed > width_) {
    // New columns are rare after the first time step; the width grows by half at least, so
    // that a file with a new partner in every step is not copied every step.
    const std::size_t width = rows_ == 0 ? needed : std::max(needed, width_ + width_ / 2);
    // Each row is copied by itself because the row stride changes: with width 10 and 12 columns
    // needed, the width becomes 15, and row 2 moves from offset 20 to 30.
    std::vector<double> wider(std::max(rows_, step + 1) * width, 0.0);
    for (std::size_t row = 0; row < rows_; ++row) {
      std::copy_n(flows_.begin() + static_cast<std::ptrdiff_t>(row * width_), width_,
                  wider.begin() + static_cast<std::ptrdiff_t>(row * width));
    }
    flows_ = std::move(wider);
    width_ = width;
    rows_ = std::max(rows_, step + 1);
  }
  if (rows_ <= step) {
    rows_ = step + 1;
    flows_.resize(rows_ * width_, 0.0);
  }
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
      page.exchangeSlots_.push_back(page.exchangeSlot(exchange.partner));
    }
  }

  // The row count also catches a first statement without terms or exchanges, which matches the
  // empty remembered lists while columns_ is still empty.
  if (!sameTerms || !samePartners || page.columns_.size() != rowCount(statement)) {
    page.columns_.clear();
    std::size_t exchange = 0;  // the exchange row of the section
    forEachRow(statement, [&](const StatementRow& row) {
      const std::size_t side = row.direction == RowDirection::in ? 0 : 1;
      std::size_t column = PageHistory::notDrawn;
      if (row.kind == RowKind::term) {
        column = 2 * page.termSlots_[row.term] + side;
      } else if (row.kind == RowKind::exchange) {
        // The counter wraps at the number of partners, so with two partners the third exchange row
        // uses the first partner's slot again.
        column = 2 * page.exchangeSlots_[exchange++ % page.exchangeSlots_.size()] + side;
      }
      page.columns_.push_back(column);
    });
  }
  page.reserveRow(step);
  // Taken only after reserveRow, which may replace the table's storage.
  double* const flows = page.flows_.data() + step * page.width_;
  std::size_t row = 0;
  forEachRow(statement, [&](const StatementRow& each) {
    const std::size_t column = page.columns_[row++];
    if (column != PageHistory::notDrawn) {
      flows[column] += each.value;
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

// The pointer stays good as pages are added, since std::map does not move its elements.
const PageHistory* BudgetHistory::page(PageKind kind, std::int32_t zone) const {
  const auto found = pages_.find({kind, zone});
  return found == pages_.end() ? nullptr : &found->second;
}

}  // namespace varnostelk
