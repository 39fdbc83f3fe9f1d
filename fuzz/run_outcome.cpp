#include "fuzz/run_outcome.h"

#include <algorithm>
#include <string_view>

#include "fuzz/finding.h"
#include "report/budget_csv.h"

namespace varnostelk::fuzz {

namespace {

// Compared with the console text as a whole, line end included, so further output beside it is a
// finding.
constexpr std::string_view emptyBudgetLine = " CELL-BY-CELL FLOW TERM FILE WAS EMPTY\r\n";
constexpr std::string_view messagePrefix = "varnostelk: ";

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

void checkFailureMessage(std::string_view errors) {
  // The prefix test comes first so that back() is not reached for empty text. The first line feed
  // must also be the last byte, which allows only one line.
  if (!startsWith(errors, messagePrefix) || errors.back() != '\n' ||
      errors.find('\n') != errors.size() - 1) {
    reportFinding("a failed run must write exactly one message line on standard error", errors);
  }
  // Drops the 12-character prefix and the final line feed: of the 16 bytes in "varnostelk: bad\n",
  // 3 remain.
  const std::string_view message =
      errors.substr(messagePrefix.size(), errors.size() - messagePrefix.size() - 1);
  if (startsWith(message, "internal error") || startsWith(message, "not enough memory")) {
    reportFinding("damaged input ended the run with an internal error", message);
  }
  // The unit number is left open after its first digit, so units 10 and 12 both match.
  const bool namesUnitAndFile = message.find("(unit 1") != std::string_view::npos &&
                                message.find(", file ") != std::string_view::npos;
  if (!namesUnitAndFile) {
    reportFinding("a failure message must name the unit and the file", message);
  }
  // The casts keep bytes from 0x80 up from comparing as negative, and so as control bytes, where
  // char is signed.
  const auto isControl = [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F;
  };
  if (std::any_of(message.begin(), message.end(), isControl)) {
    reportFinding("a failure message must show control bytes quoted, never raw", message);
  }
}

// The budget table, when the run keeps one: its header line, then whole rows of 9 fields.
void checkTable(const MemoryEnvironment& environment) {
  if (!environment.tableCreated()) return;
  const std::string& table = environment.table();
  if (!table.starts_with(BudgetCsv::headerLine())) {
    reportFinding("the budget table must begin with its header line", table.substr(0, 200));
  }
  int separators = 0;
  bool quoted = false;
  for (const char c : table) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == ',') {
      ++separators;
    } else if (!quoted && c == '\n') {
      if (separators != 8) reportFinding("every row of the budget table must have 9 fields");
      separators = 0;
    }
  }
  if (quoted || separators != 0) reportFinding("the budget table must end with a whole row");
}

}  // namespace

// A report, when the run created one, is a whole page that says whether the run stopped.
void checkReport(int status, const MemoryEnvironment& environment) {
  if (!environment.reportCreated()) return;
  const std::string& page = environment.report();
  if (!page.starts_with("<!DOCTYPE html>") || !page.ends_with("</html>\n")) {
    reportFinding("the report must be a whole page");
  }
  const bool saysStopped = page.find("<b>The run stopped early.</b>") != std::string::npos;
  // Works both ways: claiming a stop at status 0 is as much a finding as hiding one at any other
  // status.
  if (saysStopped != (status != 0)) {
    reportFinding("the report must say that the run stopped exactly when it did");
  }
}

void checkRunOutcome(int status, const std::string& errors, const MemoryEnvironment& environment) {
  const std::string& listing = environment.listing();
  // An empty listing passes.
  if (!listing.empty() && !listing.ends_with("\r\n")) {
    reportFinding("the listing must end with a complete line");
  }
  checkTable(environment);
  checkReport(status, environment);
  const std::string& console = environment.consoleText();
  if (status == 0) {
    if (!errors.empty() || !console.empty()) {
      reportFinding("a complete run must write nothing on standard error or the console",
                    errors + console);
    }
    return;
  }
  if (status != 1) reportFinding("the exit status must be 0 or 1", std::to_string(status));
  if (errors.empty()) reportFinding("a failed run must write its message on standard error");
  // Besides its message, the empty budget file keeps its console line; nothing else writes there.
  if (!console.empty() && console != emptyBudgetLine) {
    reportFinding("a failed run writes its message on standard error only", console);
  }
  if (console == emptyBudgetLine && errors.find("(unit 12, file ") == std::string::npos) {
    reportFinding("the empty budget file must be named in its message", errors);
  }
  checkFailureMessage(errors);
}

}  // namespace varnostelk::fuzz
