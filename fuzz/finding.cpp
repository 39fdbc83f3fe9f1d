/*
 * Prints a finding on standard error, then ends the process.
 */
#include "fuzz/finding.h"

#include <cstdio>
#include <cstdlib>

namespace varnostelk::fuzz {

void reportFinding(std::string_view what, std::string_view detail) {
  // The precision bounds the output, since a view need not end in a null.
  std::fprintf(stderr, "FINDING: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) {
    std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size()), detail.data());
  }
  std::fflush(stderr);
  std::abort();
}

}  // namespace varnostelk::fuzz
