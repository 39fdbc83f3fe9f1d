/*
 * Turns each time step's budget statements into a flat list of values and the number of a row
 * layout, so that the texts of the rows are held once. A step runs startTimeStep, then statement
 * for each page, then finishTimeStep; the tables of keys and layouts grow over the steps, and
 * appendClosing writes them after the last. A page keeps its keys while its labels and partners
 * match, and a step keeps the last layout while its pages repeat in order.
 */
#include "webreport/report_data_block.h"

#include <algorithm>

#include "varnostelk/statement_rows.h"
#include "webreport/json_text.h"

namespace varnostelk {

void ReportDataBlock::startTimeStep(const TimeStepIdentity& step) {
  open_ = DataBlockStep{step.stressPeriod, step.timeStep, step.totalTime, 0, {}, {}};
  // Time steps mostly have the rows of the one before.
  open_.values.reserve(lastValues_);
  open_.singles.reserve(lastSingles_);
  layout_.clear();
  openPages_.clear();
  sameLayout_ = lastLayout_ != nullptr;
}

// Compares by place, so the same terms in another order count as changed: the keys stand in row
// order.
bool ReportDataBlock::sameRows(const PageKeys& page, const BudgetStatement& statement) const {
  if (page.labels.size() != statement.terms.size() ||
      page.partners.size() != statement.exchanges.size()) {
    return false;
  }
  for (std::size_t t = 0; t < statement.terms.size(); ++t) {
    if (page.labels[t] != statement.terms[t].label) return false;
  }
  for (std::size_t e = 0; e < statement.exchanges.size(); ++e) {
    if (page.partners[e] != statement.exchanges[e].partner) return false;
  }
  return true;
}

std::uint32_t ReportDataBlock::keyOf(const std::string& text) {
  // The size is read before the insertion, so new keys get 0, 1, 2 and so on, their places in
  // keys_. A text seen before keeps its first number.
  const auto [at, added] =
      keyIndex_.try_emplace(text, static_cast<std::uint32_t>(keyIndex_.size()));
  if (added) {
    if (!keys_.empty()) keys_ += ',';
    keys_ += text;
  }
  return at->second;
}

void ReportDataBlock::findKeys(PageKeys& page, const BudgetStatement& statement) {
  page.labels.assign(statement.terms.size(), {});
  for (std::size_t t = 0; t < statement.terms.size(); ++t) {
    page.labels[t] = statement.terms[t].label;
  }
  page.partners.clear();
  for (const ZoneExchange& exchange : statement.exchanges) {
    page.partners.push_back(exchange.partner);
  }
  page.keys.clear();
  const std::string zone = statement.kind == PageKind::zone ? std::to_string(statement.zone)
                                                            : std::string(statement.compositeName);
  std::string term;
  forEachRow(statement, [&](const StatementRow& row) {
    key_ = '[';
    appendJsonString(key_, pageKindName(statement.kind));
    key_ += ',';
    appendJsonString(key_, zone);
    key_ += ',';
    appendJsonString(key_, directionName(row.direction));
    key_ += ',';
    term.clear();
    appendRowTerm(term, row, statement);
    appendJsonString(key_, term);
    key_ += ',';
    appendJsonString(key_, row.kind == RowKind::exchange ? std::to_string(row.partner) : "");
    key_ += ']';
    page.keys.push_back(keyOf(key_));
  });
}

void ReportDataBlock::statement(const BudgetStatement& statement) {
  PageKeys& page = pages_[{statement.kind, statement.zone}];
  // An entry just made by pages_[] has no keys. Without this test a statement with no terms and no
  // exchanges would match it, and its rows would go without keys.
  if (page.keys.empty() || !sameRows(page, statement)) {
    findKeys(page, statement);
    // The new version makes this page unequal to its entry in lastPages_, which ends the layout
    // shortcut for the step.
    ++page.version;
  }
  // The layout is the last step's while its pages come in the same order with the same keys.
  const PageVersion version{&page, page.version};
  sameLayout_ = sameLayout_ && openPages_.size() < lastPages_.size() &&
                lastPages_[openPages_.size()] == version;
  openPages_.push_back(version);
  layout_.insert(layout_.end(), page.keys.begin(), page.keys.end());
  forEachRow(statement, [&](const StatementRow& row) {
    if (rowValueIsSingle(row.kind)) {
      // Taken before the value is pushed, so it is that value's own place. The places therefore
      // ascend, which appendDataBlockStep needs.
      open_.singles.push_back(static_cast<std::uint32_t>(open_.values.size()));
    }
    open_.values.push_back(row.value);
  });
}

DataBlockStep ReportDataBlock::finishTimeStep() {
  // A step that ends early passes every test in statement: pages A and B after a step of A, B and
  // C. Only the count tells them apart.
  if (sameLayout_ && openPages_.size() != lastPages_.size()) sameLayout_ = false;
  if (!sameLayout_ && (lastLayout_ == nullptr || *lastLayout_ != layout_)) {
    const auto [at, added] =
        layoutIndex_.try_emplace(layout_, static_cast<std::uint32_t>(layouts_.size()));
    // A std::map never moves its keys, so these pointers stay good as layouts are added.
    if (added) layouts_.push_back(&at->first);
    lastLayout_ = &at->first;
    lastLayoutIndex_ = at->second;
  }
  open_.layout = lastLayoutIndex_;
  // The sizes must be read before open_ is moved from.
  lastValues_ = open_.values.size();
  lastSingles_ = open_.singles.size();
  lastPages_.swap(openPages_);
  DataBlockStep finished = std::move(open_);
  open_ = {};
  layout_.clear();
  return finished;
}

void ReportDataBlock::appendClosing(std::string& out) const {
  out += "],\"columns\":[";
  for (const std::string_view column : rowColumns) {
    if (column != rowColumns[0]) out += ',';
    appendJsonString(out, column);
  }
  out += "],\"keys\":[";
  out += keys_;
  out += "],\"layouts\":[";
  for (std::size_t index = 0; index < layouts_.size(); ++index) {
    if (index > 0) out += ',';
    out += '[';
    const std::vector<std::uint32_t>& layout = *layouts_[index];
    for (std::size_t row = 0; row < layout.size(); ++row) {
      if (row > 0) out += ',';
      out += std::to_string(layout[row]);
    }
    out += ']';
  }
  out += "]}";
}

void appendDataBlockStep(std::string& out, const DataBlockStep& step) {
  out += '[';
  out += std::to_string(step.stressPeriod);
  out += ',';
  out += std::to_string(step.timeStep);
  out += ',';
  if (step.totalTime) {
    const std::size_t start = out.size();
    appendTotalTime(out, *step.totalTime);
    quoteIfNotFinite(out, start);
  } else {
    out += "null";
  }
  out += ',';
  out += std::to_string(step.layout);
  out += ",[";
  // One cursor serves the whole list: with singles at 1 and 3 it waits at 1, then at 3, and values
  // 0 and 2 are written as doubles.
  std::size_t single = 0;
  for (std::size_t index = 0; index < step.values.size(); ++index) {
    if (index > 0) out += ',';
    if (single < step.singles.size() && step.singles[single] == index) {
      appendJsonNumber(out, static_cast<float>(step.values[index]));
      ++single;
    } else {
      appendJsonNumber(out, step.values[index]);
    }
  }
  out += "]]";
}

}  // namespace varnostelk
