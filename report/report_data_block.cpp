/*
 * Builds the report's budget numbers as one JSON object, a list of column names and an array of
 * rows, by appending text rather than keeping values. Starting a time step or a page prepares the
 * leading fields that its rows share, so both must be called before the first number is added.
 * Rows gather in an open buffer and join the finished ones in finishTimeStep; starting another
 * time step first discards them.
 */
#include "report/report_data_block.h"

#include <cmath>

#include "common/shown_text.h"
#include "common/utf8_text.h"
#include "report/budget_csv.h"

namespace varnostelk {

namespace {

void appendCodeEscape(std::string& out, unsigned char code) {
  static constexpr char hex[] = "0123456789abcdef";
  out += "\\u00";
  out += hex[code >> 4];
  out += hex[code & 0xF];
}

template <typename Real>
void appendNumber(std::string& out, Real value) {
  if (std::isfinite(value)) {
    appendShortest(out, value);
    return;
  }
  // JSON has no literal for NaN or infinity, so these go in as strings.
  out += '"';
  appendShortest(out, value);
  out += '"';
}

std::string_view directionText(FlowDirection direction) {
  return direction == FlowDirection::in ? "\"in\"" : "\"out\"";
}

constexpr std::string_view columnsJson =
    R"({"columns":["stress_period","time_step","total_time","kind","zone","direction","term",)"
    R"("partner","value"],"rows":[)";

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      const std::size_t length = utf8SequenceLength(text.substr(at));
      // A byte that starts no valid sequence is escaped alone, and reading resumes at the very
      // next byte, so the output stays valid UTF-8.
      if (length == 0) {
        appendCodeEscape(out, c);
        ++at;
      } else {
        out.append(text.substr(at, length));
        at += length;
      }
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == 0x7F) {
      appendCodeEscape(out, c);
    } else {
      out += static_cast<char>(c);
    }
    ++at;
  }
  out += '"';
}

void appendJsonNumber(std::string& out, double value) { appendNumber(out, value); }
void appendJsonNumber(std::string& out, float value) { appendNumber(out, value); }

void ReportDataBlock::startTimeStep(std::int32_t stressPeriod, std::int32_t timeStep,
                                    std::optional<StoredTime> totalTime) {
  openRows_.clear();
  openRowCount_ = 0;
  timeStepFields_ = "[";
  timeStepFields_ += std::to_string(stressPeriod);
  timeStepFields_ += ',';
  timeStepFields_ += std::to_string(timeStep);
  timeStepFields_ += ',';
  if (!totalTime) {
    timeStepFields_ += "null";
  } else if (totalTime->doublePrecision) {
    appendJsonNumber(timeStepFields_, totalTime->value);
  } else {
    // Narrowed back so that a single-precision time is written with the digits of a 32-bit value,
    // not those of its widened double.
    appendJsonNumber(timeStepFields_, static_cast<float>(totalTime->value));
  }
  timeStepFields_ += ',';
}

void ReportDataBlock::startPage(PageKind kind, std::string_view zone) {
  pageFields_ = kind == PageKind::zone ? "\"zone\"," : "\"composite\",";
  appendJsonString(pageFields_, zone);
  pageFields_ += ',';
}

// The term is quoted and escaped here, but direction and partner are copied as they stand, so
// callers pass finished JSON: a quoted word, a number or null. A row reads like
// [1,2,null,"zone","3","in","ZONE",2, then the value and the closing "],".
template <typename Real>
void ReportDataBlock::addRow(std::string_view direction, std::string_view term,
                             std::string_view partner, Real value) {
  openRows_ += timeStepFields_;
  openRows_ += pageFields_;
  openRows_ += direction;
  openRows_ += ',';
  appendJsonString(openRows_, term);
  openRows_ += ',';
  openRows_ += partner;
  openRows_ += ',';
  appendJsonNumber(openRows_, value);
  openRows_ += "],";
  ++openRowCount_;
}

void ReportDataBlock::addTerm(FlowDirection direction, std::string_view label, double value) {
  shownLabel_.clear();
  appendShownLabel(shownLabel_, label);
  addRow(directionText(direction), shownLabel_, "null", value);
}

void ReportDataBlock::addExchange(FlowDirection direction, std::int32_t partner, double value) {
  addRow(directionText(direction), "ZONE", std::to_string(partner), value);
}

void ReportDataBlock::addTotal(FlowDirection direction, double value) {
  addRow(directionText(direction), "TOTAL", "null", value);
}

void ReportDataBlock::addInMinusOut(double value) { addRow("null", "IN - OUT", "null", value); }

void ReportDataBlock::addPercentDiscrepancy(float value) {
  addRow("null", "PERCENT DISCREPANCY", "null", value);
}

// Clearing the open rows makes a second call in a row add nothing.
void ReportDataBlock::finishTimeStep() {
  rows_ += openRows_;
  rowCount_ += openRowCount_;
  openRows_.clear();
  openRowCount_ = 0;
}

std::string ReportDataBlock::json() const {
  StringBlockSink out;
  writeJson(out);
  return out.text();
}

// Open rows are left out. The emptiness test also keeps size() - 1 from wrapping around; without
// rows the array is just [].
void ReportDataBlock::writeJson(BlockSink& out) const {
  out.writeBlock(columnsJson);
  // Every row ends in a comma; the last one loses it.
  if (!rows_.empty()) out.writeBlock(std::string_view(rows_.data(), rows_.size() - 1));
  out.writeBlock("]}");
}

}  // namespace varnostelk
