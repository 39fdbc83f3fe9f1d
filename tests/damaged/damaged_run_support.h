#pragma once

#include <gtest/gtest.h>

#include <string>

#include "driver/run_test_support.h"

namespace varnostelk::testing {

// What a damaged run must end with: status 1 and exactly one message on standard error, which
// ends with `messageEnd` (the failure, then the unit, the file and the place), and nothing on
// the console.
inline ::testing::AssertionResult failsWith(const RunResult& result,
                                            const std::string& messageEnd) {
  if (result.status != 1) {
    return ::testing::AssertionFailure()
           << "status " << result.status << ", errors " << result.errors;
  }
  if (!result.console.empty()) {
    return ::testing::AssertionFailure() << "console: " << result.console;
  }
  const std::string expectedEnd = messageEnd + "\n";
  const bool oneLine = result.errors.rfind("varnostelk: ", 0) == 0 &&
                       result.errors.find('\n') == result.errors.size() - 1;
  if (!oneLine || !result.errors.ends_with(expectedEnd)) {
    return ::testing::AssertionFailure()
           << "errors: " << result.errors << "expected the end: " << expectedEnd;
  }
  return ::testing::AssertionSuccess();
}

// The part of a listing before the first report page (each page opens with a line "1").
inline std::string beforeReports(const std::string& listing) {
  const std::size_t firstPage = listing.find("\r\n1\r\n");
  return firstPage == std::string::npos ? listing : listing.substr(0, firstPage + 2);
}

// The listing lines up to the end of the zone file name, which every run that reaches zone
// input writes first.
inline std::string linesBeforeZoneInput(const std::string& gridLine) {
  return bannerLines() + fileNameLines(" The cell-by-cell budget file is:", "M2.BUD") +
         gridLines(gridLine) + fileNameLines(" The zone file is:", "M2.ZON");
}

}  // namespace varnostelk::testing
