#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/run_failure.h"
#include "tests/scratch_directory.h"

namespace varnostelk {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

using testing::scratchPath;

// Runs `action` and returns the message of the RunFailure it must throw.
template <typename Action>
std::string failureOf(Action action) {
  try {
    action();
  } catch (const RunFailure& failure) {
    return failure.what();
  }
  ADD_FAILURE() << "no RunFailure thrown";
  return "";
}

}  // namespace varnostelk
