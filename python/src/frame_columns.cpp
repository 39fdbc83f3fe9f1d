#include "python/src/frame_columns.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "varnostelk/statement_rows.h"

namespace varnostelk::python {

namespace {

constexpr double missing = std::numeric_limits<double>::quiet_NaN();

// Whether `text` (a number as the table writes it) is a whole number without a point or an
// exponent that fits 64 bits, and that number. Beyond 64 bits the reader makes other types of
// the column; such a number is taken as not whole.
bool textIsWhole(std::string_view text, std::int64_t& whole) {
  const std::size_t digits = text.starts_with('-') ? 1 : 0;
  if (digits == text.size()) return false;
  for (const char c : text.substr(digits)) {
    if (c < '0' || c > '9') return false;
  }
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), whole);
  return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
}

}  // namespace

FrameColumns::FrameColumns() {
  for (const RowKind named : namedRowKinds) rowNameCodes_.push_back(labelCode(rowName(named)));
}

std::int32_t FrameColumns::labelCode(std::string_view label) {
  const auto [at, added] =
      labelCodes_.try_emplace(std::string(label), static_cast<std::int32_t>(labels.size()));
  if (added) labels.emplace_back(label);
  return at->second;
}

void FrameColumns::startTimeStep(const TimeStepIdentity& step) {
  step_ = step;
  if (!step.totalTime) {
    stepTime_ = missing;
    totalTimeWhole = false;
    return;
  }
  stepTime_ = totalTimeAsRead(*step.totalTime);
  if (totalTimeWhole) {
    text_.clear();
    appendTotalTime(text_, *step.totalTime);
    totalTimeWhole = textIsWhole(text_, stepWholeTime_);
  }
}

void FrameColumns::statement(const BudgetStatement& page) {
  const std::uint8_t pageKind = page.kind == PageKind::zone ? zonePage : compositePage;
  compositeRows = compositeRows || page.kind == PageKind::composite;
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
    term.push_back(row.kind == RowKind::term
                       ? termCodes_[row.term]
                       : rowNameCodes_[static_cast<std::size_t>(row.kind) - 1]);
    partner.push_back(row.kind == RowKind::exchange ? row.partner : missing);
    value.push_back(valueAsRead(row));
    if (totalTimeWhole) wholeTotalTime.push_back(stepWholeTime_);
    if (valueWhole) {
      text_.clear();
      appendRowValue(text_, row);
      std::int64_t whole = 0;
      valueWhole = textIsWhole(text_, whole);
      wholeValue.push_back(whole);
    }
  });
}

}  // namespace varnostelk::python
