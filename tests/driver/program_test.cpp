// Runs the built program itself in a scratch directory, as a modeller does.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "driver/run_test_support.h"

namespace varnostelk::testing {
namespace {

namespace fs = std::filesystem;

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = fs::temp_directory_path() /
                 ("varnostelk-program-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  void put(const std::string& name, const std::string& bytes) {
    std::ofstream(directory_ / name, std::ios::binary) << bytes;
  }
  std::string get(const std::string& name) {
    std::ifstream in(directory_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Runs the program in the directory; returns its exit status.
  int run() {
    const std::string command = "cd '" + directory_.string() +
                                "' && '" VARNOSTELK_BINARY "' >stdout.txt 2>stderr.txt </dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path directory_;
};

BudgetFileWriter smallBudget() {
  BudgetFileWriter budget(BudgetFileWriter::Grid{3, 2, 1});
  budget.writeCompactGrid(1, 1, "         STORAGE", std::vector<float>{1, -2, 3, 0, 0, 5});
  budget.writeCompactGrid(1, 1, "FLOW RIGHT FACE ", std::vector<float>{4, 0, 0, -1, 0, 0});
  return budget;
}

const std::string twoZoneFile =
    "1 2 3\n" + std::string("INTERNAL") + std::string(40, ' ') + "-1\n1 1 2\n2 2 0\n";

TEST_F(ProgramRun, WritesTheSameListingAsTheRunInMemoryAndNothingElse) {
  const std::string budget = smallBudget().bytes();
  put("M2.BUD", budget);
  put("M2.ZON", twoZoneFile);
  put("M2.BAL", std::string(100000, 'o'));  // an earlier listing is replaced whole

  EXPECT_EQ(run(), 0);
  EXPECT_EQ(get("stdout.txt"), "");
  EXPECT_EQ(get("stderr.txt"), "");
  const RunResult inMemory = runProgram(budget, twoZoneFile);
  EXPECT_EQ(inMemory.status, 0) << inMemory.errors;
  EXPECT_EQ(get("M2.BAL"), inMemory.listing);
  EXPECT_NE(inMemory.listing.find("Flow Budget for Zone  2"), std::string::npos);
}

TEST_F(ProgramRun, FailuresGoToStandardErrorWithStatusOne) {
  std::string budget = smallBudget().bytes();
  budget.resize(budget.size() - 1);
  put("M2.BUD", budget);
  put("M2.ZON", twoZoneFile);

  EXPECT_EQ(run(), 1);
  EXPECT_EQ(get("stdout.txt"), "");
  const std::string errors = get("stderr.txt");
  EXPECT_NE(errors.find("unit 12"), std::string::npos) << errors;
  EXPECT_NE(errors.find("M2.BUD"), std::string::npos) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  // The listing keeps what was written before the failure: zone input, no page.
  const std::string listing = get("M2.BAL");
  EXPECT_NE(listing.find("Zone Array for layer  1"), std::string::npos);
  EXPECT_EQ(listing.find("Flow Budget"), std::string::npos);
}

TEST_F(ProgramRun, EmptyBudgetFile) {
  put("M2.BUD", "");
  put("M2.ZON", twoZoneFile);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(get("stdout.txt"), " CELL-BY-CELL FLOW TERM FILE WAS EMPTY\r\n");
}

TEST_F(ProgramRun, MissingBudgetFile) {
  EXPECT_EQ(run(), 1);
  const std::string errors = get("stderr.txt");
  EXPECT_NE(errors.find("unit 12"), std::string::npos) << errors;
  EXPECT_EQ(get("M2.BAL"), bannerLines());
}

TEST_F(ProgramRun, AListingThatCannotBeWrittenIsAFailureOfUnit13) {
  put("M2.BUD", smallBudget().bytes());
  put("M2.ZON", twoZoneFile);
  fs::create_directory(directory_ / "M2.BAL");
  EXPECT_EQ(run(), 1);
  const std::string errors = get("stderr.txt");
  EXPECT_NE(errors.find("unit 13"), std::string::npos) << errors;
  EXPECT_NE(errors.find("M2.BAL"), std::string::npos) << errors;
}

}  // namespace
}  // namespace varnostelk::testing
