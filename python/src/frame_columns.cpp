/*
 * Flattens budget pages into parallel columns, each row from forEachRow adding one entry to every
 * column. startTimeStep keeps the step's identity and time, which statement repeats on each row,
 * so it has to come first. Texts go through labelCode, which stores a label once and gives its
 * index for the term column.
 */
#include "python/src/frame_columns.h"

#include <limits>

#include "varnostelk/statement_rows.h"

namespace varnostelk::python {

namespace {

constexpr double missing = std::numeric_limits<double>::quiet_NaN();

}  // namespace

FrameColumns::FrameColumns() {
  for (const RowKind named : namedRowKinds) rowNameCodes_.push_back(labelCode(rowName(named)));
}

// The size of labels before the append is the new code, which keeps map and vector in step: with 7
// labels held, an unseen one gets 7 and lands at labels[7].
std::int32_t FrameColumns::labelCode(std::string_view label) {
  const auto [at, added] =
      labelCodes_.try_emplace(std::string(label), static_cast<std::int32_t>(labels.size()));
  if (added) labels.emplace_back(label);
  return at->second;
}

void FrameColumns::startTimeStep(const TimeStepIdentity& step) {
  step_ = step;
  stepTime_ = step.totalTime ? totalTimeAsRead(*step.totalTime) : missing;
}

void FrameColumns::statement(const BudgetStatement& page) {
  const std::uint8_t pageKind = page.kind == PageKind::zone ? zonePage : compositePage;
  // The labels of the page's terms once, for both sections.
  termCodes_.clear();
  for (const TermFlow& flow : page.terms) {
    text_.clear();
    appendRowLabel(text_, flow.label);
    termCodes_.push_back(labelCode(text_));
  }
  forEachRow(page, [&](const StatementRow& row) {
    stressPeriod.push_back(step_.stressPeriod);
    timeStep.push_back(step_.timeStep);
    totalTime.push_back(stepTime_);
    kind.push_back(pageKind);
    zone.push_back(page.zone);
    direction.push_back(static_cast<std::uint8_t>(row.direction));
    // Relies on namedRowKinds following RowKind's values from 1: kind 1 takes rowNameCodes_[0].
    term.push_back(row.kind == RowKind::term
                       ? termCodes_[row.term]
                       : rowNameCodes_[static_cast<std::size_t>(row.kind) - 1]);
    partner.push_back(row.kind == RowKind::exchange ? row.partner : missing);
    value.push_back(valueAsRead(row));
  });
}

}  // namespace varnostelk::python
