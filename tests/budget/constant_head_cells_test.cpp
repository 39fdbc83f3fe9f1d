// The constant-head flags and the version that tells when what was found from them is stale.
#include "budget/constant_head_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace varnostelk {
namespace {

constexpr std::size_t cells = 12;

class ConstantHeadCellsTest : public ::testing::Test {
 protected:
  void markList(const std::vector<std::size_t>& listed) {
    ConstantHeadCells::ListMarking marking(constantHead);
    for (const std::size_t cell : listed) marking.flag(cell);
    marking.finish();
  }
  void markGrid(const std::vector<float>& values) {
    ConstantHeadCells::GridMarking marking(constantHead);
    // In two pieces, the second leaving the last cells uncovered.
    marking.add(0, std::span(values).first(5));
    marking.add(5, std::span(values).subspan(5, 5));
    marking.finish();
  }
  std::vector<std::int32_t> flags() const {
    return {constantHead.flags(), constantHead.flags() + cells};
  }
  // While listed, the list holds exactly the flagged cells.
  void expectListMatchesFlags() const {
    if (constantHead.listed() == nullptr) return;
    std::vector<std::int32_t> listed = *constantHead.listed();
    std::sort(listed.begin(), listed.end());
    std::vector<std::int32_t> flagged;
    for (std::size_t c = 0; c < cells; ++c) {
      if (constantHead.flags()[c] != 0) flagged.push_back(static_cast<std::int32_t>(c));
    }
    EXPECT_EQ(listed, flagged);
  }

  ConstantHeadCells constantHead{cells};
};

TEST_F(ConstantHeadCellsTest, TheSameCellsInAnotherOrderKeepTheVersion) {
  markList({3, 7, 1});
  const std::uint64_t version = constantHead.version();
  EXPECT_NE(version, 0u);
  markList({1, 3, 7, 3});
  EXPECT_EQ(constantHead.version(), version);
  EXPECT_EQ(flags(), (std::vector<std::int32_t>{0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(constantHead.count(), 3);
  expectListMatchesFlags();
}

TEST_F(ConstantHeadCellsTest, OtherCellsGiveANewVersion) {
  struct Change {
    std::vector<std::size_t> after;
  };
  const Change changes[] = {{{3, 7}}, {{3, 7, 1, 11}}, {{3, 7, 2}}, {{}}};
  for (const Change& change : changes) {
    markList({3, 7, 1});
    const std::uint64_t version = constantHead.version();
    markList(change.after);
    EXPECT_NE(constantHead.version(), version);
    EXPECT_EQ(constantHead.count(), static_cast<std::int32_t>(change.after.size()));
    expectListMatchesFlags();
  }
}

TEST_F(ConstantHeadCellsTest, AGridOfTheSameNonZeroCellsKeepsTheVersion) {
  markGrid({0, 2, 0, 0, -1, 0, 0, 0, 0, 3, 9, 9});
  const std::uint64_t version = constantHead.version();
  // Cells 10 and 11 lie in no piece: not flagged.
  EXPECT_EQ(flags(), (std::vector<std::int32_t>{0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}));
  markGrid({-0.0f, 5, 0, 0, 1e-30f, 0, 0, 0, 0, -3, 0, 0});
  EXPECT_EQ(constantHead.version(), version);
  markGrid({0, 5, 0, 0, 1, 0, 0, 0, 1, -3, 0, 0});
  EXPECT_NE(constantHead.version(), version);
  EXPECT_EQ(constantHead.count(), 4);
}

// A list after a grid clears the flags the grid set, though they were never listed.
TEST_F(ConstantHeadCellsTest, AListAfterAGridClearsEveryFlag) {
  markList({0});
  markGrid({0, 2, 0, 0, -1, 0, 0, 0, 0, 3, 0, 0});
  EXPECT_EQ(constantHead.listed(), nullptr);
  const std::uint64_t version = constantHead.version();
  markList({6});
  EXPECT_NE(constantHead.version(), version);
  EXPECT_EQ(flags(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_NE(constantHead.listed(), nullptr);
  expectListMatchesFlags();
}

// What was found from cells 1, 3 and 7 does not hold after cells 2 and 5, and nothing found
// from either holds after the first set comes back, whatever the storage form.
TEST_F(ConstantHeadCellsTest, VersionsAreNeverReused) {
  std::vector<std::uint64_t> versions{constantHead.version()};
  markList({1, 3, 7});
  versions.push_back(constantHead.version());
  markGrid({0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0});
  versions.push_back(constantHead.version());
  markList({7, 3, 1});
  versions.push_back(constantHead.version());
  markGrid({0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
  EXPECT_EQ(constantHead.version(), versions.back()) << "the same cells as a grid";
  std::sort(versions.begin(), versions.end());
  EXPECT_EQ(std::adjacent_find(versions.begin(), versions.end()), versions.end());
}

}  // namespace
}  // namespace varnostelk
