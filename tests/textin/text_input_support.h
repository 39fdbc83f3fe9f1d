#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/run_failure.h"
#include "textin/line_source.h"

namespace varnostelk::testing {

inline std::unique_ptr<LineSource> zoneText(std::string text) {
  return makeStringLineSource(std::move(text), 10, "M2.ZON");
}

// The message of the RunFailure that `action` throws; fails the test when it throws none.
inline std::string failureMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunFailure& failure) {
    return failure.what();
  }
  ADD_FAILURE() << "no RunFailure was thrown";
  return {};
}

inline std::vector<std::string> remainingLines(LineSource& source) {
  std::vector<std::string> lines;
  while (const auto line = source.nextLine()) lines.emplace_back(*line);
  return lines;
}

}  // namespace varnostelk::testing
