#pragma once

// The bit-for-bit tests of the accumulation run once for every vector width: a width this
// build or this processor cannot run is skipped with a note saying so.
#include <gtest/gtest.h>

#include <string>

#include "common/vector_width.h"

namespace varnostelk {

// The width in use while an object of this lives; false from use() when it cannot run here.
class ScopedVectorWidth {
 public:
  ScopedVectorWidth() : before_(vectorWidth()) {}
  ~ScopedVectorWidth() { useVectorWidth(before_); }
  ScopedVectorWidth(const ScopedVectorWidth&) = delete;
  ScopedVectorWidth& operator=(const ScopedVectorWidth&) = delete;

  bool use(VectorWidth width) { return useVectorWidth(width); }

 private:
  VectorWidth before_;
};

inline std::string whyNotRunnable(VectorWidth width) {
  return "this build or processor has no " + std::string(vectorWidthName(width)) +
         " forms (the widest here is " + std::string(vectorWidthName(widestVectorWidth())) + ")";
}

inline std::string vectorWidthTestName(const ::testing::TestParamInfo<VectorWidth>& info) {
  return std::string(vectorWidthName(info.param));
}

}  // namespace varnostelk
