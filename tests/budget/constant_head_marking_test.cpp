// The constant-head flags and the version that tells when what was found from them is stale.
#include "budget/constant_head_marking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace varnostelk {
namespace {

constexpr std::size_t cells = 12;

// The markings of a test share one tally, so each starts from the flags and version the previous
// one left, and the order of the calls matters.
class ConstantHeadMarkingTest : public ::testing::Test {
 protected:
  void markList(const std::vector<std::size_t>& listed) {
    ConstantHeadListMarking marking(tally, cells);
    for (const std::size_t cell : listed) marking.flag(cell);
    marking.finish();
  }
  // The pieces cover cells 0 to 4 and 5 to 9, so values needs at least ten entries, and entries 10
  // and 11 never reach the marking.
  void markGrid(const std::vector<float>& values) {
    ConstantHeadGridMarking marking(tally, cells);
    // In two pieces, the second leaving the last cells uncovered.
    marking.add(0, std::span(values).first(5));
    marking.add(5, std::span(values).subspan(5, 5));
    marking.finish();
  }
  std::vector<std::int32_t> flags() const {
    return {tally.constantHeadFlags.begin(), tally.constantHeadFlags.begin() + cells};
  }
  // While listed, the list holds exactly the flagged cells.
  void expectListMatchesFlags() const {
    if (!tally.constantHeadCellsListed) return;
    std::vector<std::int32_t> listed = tally.constantHeadCells;
    // Sorted because flagged is built in ascending order. Duplicates stay in, so a cell listed
    // twice fails the comparison.
    std::sort(listed.begin(), listed.end());
    std::vector<std::int32_t> flagged;
    for (std::size_t c = 0; c < cells; ++c) {
      if (tally.constantHeadFlags[c] != 0) flagged.push_back(static_cast<std::int32_t>(c));
    }
    EXPECT_EQ(listed, flagged);
  }

  ZoneFlowTally tally;
};

TEST_F(ConstantHeadMarkingTest, TheSameCellsInAnotherOrderKeepTheVersion) {
  markList({3, 7, 1});
  const std::uint64_t version = tally.constantHeadFlagsVersion;
  EXPECT_NE(version, 0u);
  // Cell 3 is flagged twice but must count once: the count below stays 3.
  markList({1, 3, 7, 3});
  EXPECT_EQ(tally.constantHeadFlagsVersion, version);
  EXPECT_EQ(flags(), (std::vector<std::int32_t>{0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(tally.constantHeadCellCount, 3);
  expectListMatchesFlags();
}

TEST_F(ConstantHeadMarkingTest, OtherCellsGiveANewVersion) {
  struct Change {
    std::vector<std::size_t> after;
  };
  // A cell dropped, a cell added, a cell exchanged and no cells at all. In the third case the
  // count stays 3, so a version that followed the count alone would miss the change.
  const Change changes[] = {{{3, 7}}, {{3, 7, 1, 11}}, {{3, 7, 2}}, {{}}};
  for (const Change& change : changes) {
    markList({3, 7, 1});
    const std::uint64_t version = tally.constantHeadFlagsVersion;
    markList(change.after);
    EXPECT_NE(tally.constantHeadFlagsVersion, version);
    EXPECT_EQ(tally.constantHeadCellCount, static_cast<std::int32_t>(change.after.size()));
    expectListMatchesFlags();
  }
}

TEST_F(ConstantHeadMarkingTest, AGridOfTheSameNonZeroCellsKeepsTheVersion) {
  markGrid({0, 2, 0, 0, -1, 0, 0, 0, 0, 3, 9, 9});
  const std::uint64_t version = tally.constantHeadFlagsVersion;
  // Cells 10 and 11 lie in no piece: not flagged.
  EXPECT_EQ(flags(), (std::vector<std::int32_t>{0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}));
  // -0.0f equals zero and leaves cell 0 unflagged, while 1e-30f is non-zero however small. Cells
  // 1, 4 and 9 are flagged again, with other values.
  markGrid({-0.0f, 5, 0, 0, 1e-30f, 0, 0, 0, 0, -3, 0, 0});
  EXPECT_EQ(tally.constantHeadFlagsVersion, version);
  markGrid({0, 5, 0, 0, 1, 0, 0, 0, 1, -3, 0, 0});
  EXPECT_NE(tally.constantHeadFlagsVersion, version);
  EXPECT_EQ(tally.constantHeadCellCount, 4);
}

// A list after a grid clears the flags the grid set, though they were never listed.
TEST_F(ConstantHeadMarkingTest, AListAfterAGridClearsEveryFlag) {
  markList({0});
  // This replaces cell 0 by cells 1, 4 and 9. Clearing only the cell listed before would leave
  // those three set beside cell 6.
  markGrid({0, 2, 0, 0, -1, 0, 0, 0, 0, 3, 0, 0});
  EXPECT_FALSE(tally.constantHeadCellsListed);
  const std::uint64_t version = tally.constantHeadFlagsVersion;
  markList({6});
  EXPECT_NE(tally.constantHeadFlagsVersion, version);
  EXPECT_EQ(flags(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(tally.constantHeadCellsListed);
  expectListMatchesFlags();
}

TEST_F(ConstantHeadMarkingTest, VersionsAreNeverReusedByAnotherTally) {
  markList({1});
  // Both tallies are marked exactly once, so a version counted separately in each tally would come
  // out equal here.
  ZoneFlowTally other;
  ConstantHeadListMarking marking(other, cells);
  marking.flag(2);
  marking.finish();
  EXPECT_NE(other.constantHeadFlagsVersion, tally.constantHeadFlagsVersion);
  EXPECT_NE(other.constantHeadFlagsVersion, 0u);
}

}  // namespace
}  // namespace varnostelk
