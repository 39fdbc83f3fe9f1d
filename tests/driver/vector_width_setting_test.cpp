// VARNOSTELK_VECTOR_WIDTH picks the loops of the run: every width this machine runs, and a
// message with status 2 for a name that is no width or one beyond the machine.
#include "driver/vector_width_setting.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/vector_width.h"
#include "tests/budget/vector_widths.h"

namespace varnostelk {
namespace {

// Runs chooseVectorWidth on each listed width and reads the result back through vectorWidth(),
// then does the same with null, empty and unknown names. The chosen width outlives the call, so
// each test declares a ScopedVectorWidth before its first choice. Branching on canUseVectorWidth
// lets one test body hold on machines of different reach.
TEST(VectorWidthSetting, TakesTheWidthItNames) {
  for (const VectorWidth width : allVectorWidths) {
    SCOPED_TRACE(std::string(vectorWidthName(width)));
    ScopedVectorWidth restore;
    std::ostringstream errors;
    const std::string name(vectorWidthName(width));
    if (canUseVectorWidth(width)) {
      EXPECT_EQ(chooseVectorWidth(name.c_str(), errors), 0);
      EXPECT_EQ(vectorWidth(), width);
      EXPECT_EQ(errors.str(), "");
    } else {
      // Taken before the call, because a refused width must leave the one in force unchanged.
      const VectorWidth before = vectorWidth();
      EXPECT_EQ(chooseVectorWidth(name.c_str(), errors), 2);
      EXPECT_EQ(vectorWidth(), before);
      // Where sse2 is the widest, asking for avx gives a message ending in "runs at most sse2".
      EXPECT_EQ(errors.str(), "varnostelk: VARNOSTELK_VECTOR_WIDTH=" + name +
                                  ": this build or processor runs at most " +
                                  std::string(vectorWidthName(widestVectorWidth())) + "\n");
    }
  }
}

TEST(VectorWidthSetting, UnsetOrEmptyLeavesTheWidestAndOtherNamesAreRefused) {
  ScopedVectorWidth restore;
  std::ostringstream errors;
  EXPECT_EQ(chooseVectorWidth(nullptr, errors), 0);
  EXPECT_EQ(chooseVectorWidth("", errors), 0);
  EXPECT_EQ(vectorWidth(), widestVectorWidth());
  // Both calls above share this stream, so one check covers null and empty.
  EXPECT_EQ(errors.str(), "");
  // Names match exactly: upper case, a near miss, a trailing blank and a bare number are all
  // refused.
  for (const char* wrong : {"AVX", "avx2", "sse2 ", "512", "none"}) {
    SCOPED_TRACE(wrong);
    std::ostringstream refused;
    EXPECT_EQ(chooseVectorWidth(wrong, refused), 2);
    EXPECT_EQ(refused.str(), "varnostelk: VARNOSTELK_VECTOR_WIDTH=\"" + std::string(wrong) +
                                 "\" names no vector width: it is one of scalar, sse2, avx, "
                                 "avx512\n");
    EXPECT_EQ(vectorWidth(), widestVectorWidth());
  }
}

}  // namespace
}  // namespace varnostelk
