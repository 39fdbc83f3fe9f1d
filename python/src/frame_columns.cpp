#include "python/src/frame_columns.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "varnostelk/varnostelk.h"

namespace varnostelk::python {

namespace {

constexpr double missing = std::numeric_limits<double>::quiet_NaN();

template <typename Real>
bool textIsWhole(Real number, std::int64_t& whole) {
  if (!std::isfinite(number)) return false;
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, number);
  const char* digits = text[0] == '-' ? text + 1 : text;
  if (digits == written.ptr) return false;
  for (const char* c = digits; c != written.ptr; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  // Beyond 64 bits the reader makes other types of the column; such a number is taken as not
  // whole.
  const auto parsed = std::from_chars(text, written.ptr, whole);
  return parsed.ec == std::errc() && parsed.ptr == written.ptr;
}

// The double that the shortest text of a 32-bit real reads back as: what a reader of the CSV
// table gets for the real (0.1 for the float nearest 0.1, not 0.100000001490116).
double asWritten(float number) {
  if (!std::isfinite(number)) return number;
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, number);
  double read = 0.0;
  std::from_chars(text, written.ptr, read);
  return read;
}

}  // namespace

bool shortestTextIsWhole(double number, std::int64_t& whole) { return textIsWhole(number, whole); }
bool shortestTextIsWhole(float number, std::int64_t& whole) { return textIsWhole(number, whole); }

FrameColumns::FrameColumns()
    : exchangeCode_(labelCode("ZONE")),
      totalCode_(labelCode("TOTAL")),
      inMinusOutCode_(labelCode("IN - OUT")),
      discrepancyCode_(labelCode("PERCENT DISCREPANCY")) {}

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
  stepTime_ = step.totalTime->doublePrecision
                  ? step.totalTime->value
                  : asWritten(static_cast<float>(step.totalTime->value));
  if (totalTimeWhole) {
    totalTimeWhole = step.totalTime->doublePrecision
                         ? shortestTextIsWhole(stepTime_, stepWholeTime_)
                         : shortestTextIsWhole(static_cast<float>(stepTime_), stepWholeTime_);
  }
}

void FrameColumns::addRow(std::uint8_t rowDirection, std::int32_t rowTerm, double rowPartner,
                          double number, bool numberIsFloat) {
  stressPeriod.push_back(step_.stressPeriod);
  timeStep.push_back(step_.timeStep);
  totalTime.push_back(stepTime_);
  kind.push_back(pageKind_);
  zone.push_back(pageZone_);
  direction.push_back(rowDirection);
  term.push_back(rowTerm);
  partner.push_back(rowPartner);
  value.push_back(numberIsFloat ? asWritten(static_cast<float>(number)) : number);
  if (totalTimeWhole) wholeTotalTime.push_back(stepWholeTime_);
  if (valueWhole) {
    std::int64_t whole = 0;
    valueWhole = numberIsFloat ? shortestTextIsWhole(static_cast<float>(number), whole)
                               : shortestTextIsWhole(number, whole);
    wholeValue.push_back(whole);
  }
}

void FrameColumns::statement(const BudgetStatement& page) {
  pageKind_ = page.kind == PageKind::zone ? zonePage : compositePage;
  compositeRows = compositeRows || page.kind == PageKind::composite;
  pageZone_ = page.zone;
  // The labels of the page's terms once, for both sections.
  termCodes_.clear();
  for (const TermFlow& flow : page.terms) {
    termCodes_.push_back(labelCode(termLabelAsText(flow.label)));
  }

  for (std::size_t t = 0; t < page.terms.size(); ++t) {
    addRow(directionIn, termCodes_[t], missing, page.terms[t].in, false);
  }
  for (const ZoneExchange& exchange : page.exchanges) {
    addRow(directionIn, exchangeCode_, exchange.partner, exchange.in, false);
  }
  addRow(directionIn, totalCode_, missing, page.totalIn, false);
  for (std::size_t t = 0; t < page.terms.size(); ++t) {
    addRow(directionOut, termCodes_[t], missing, page.terms[t].out, false);
  }
  for (const ZoneExchange& exchange : page.exchanges) {
    addRow(directionOut, exchangeCode_, exchange.partner, exchange.out, false);
  }
  addRow(directionOut, totalCode_, missing, page.totalOut, false);
  addRow(noDirection, inMinusOutCode_, missing, page.inMinusOut, false);
  addRow(noDirection, discrepancyCode_, missing, page.percentDiscrepancy, true);
}

}  // namespace varnostelk::python
