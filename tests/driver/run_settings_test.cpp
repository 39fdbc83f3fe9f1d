// The run with file names of the modeller's choosing, in memory.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "driver/run_test_support.h"

namespace varnostelk::testing {
namespace {

// The first line gives layers, rows and columns, the reverse of the order in
// BudgetFileWriter::Grid: "1 1 3" here fits Grid{3, 1, 1} in oneRecordBudget.
const std::string oneZoneFile = "1 1 3\nCONSTANT           1\n";

std::string oneRecordBudget() {
  BudgetFileWriter budget(BudgetFileWriter::Grid{3, 1, 1});
  // One value for each of the 3 x 1 x 1 cells: an inflow, an outflow and a zero.
  budget.writeCompactGrid(1, 1, "         STORAGE", std::vector<float>{1.5f, -0.5f, 0.0f});
  return budget.bytes();
}

// The inputs are stored under whatever names the settings hold, so the run finds them for any
// choice of names. Each call has an environment of its own, and no listing carries over to the
// next run.
RunResult runWith(const RunSettings& settings) {
  MemoryEnvironment environment;
  environment.files[settings.budgetFile] = oneRecordBudget();
  environment.files[settings.zoneFile] = oneZoneFile;
  std::ostringstream errors;
  RunResult result;
  result.status = VARNOS(environment, errors, settings);
  result.listing = environment.listing();
  result.errors = errors.str();
  return result;
}

// The lines a free-form write of the name field gives: the name padded to 80 columns, a
// longer name whole, 79 characters a line after the leading blank.
std::string nameLines(const std::string& introduction, std::string name) {
  // resize would cut a longer name down to 80, hence the check.
  if (name.size() < 80) name.resize(80, ' ');
  std::string lines = crlfLines({" ", " " + introduction});
  // A padded name of 80 characters takes two lines, 79 characters and then 1; a name of 159 takes
  // three, 79, 79 and 1.
  for (std::size_t at = 0; at < name.size(); at += 79) lines += " " + name.substr(at, 79) + "\r\n";
  return lines;
}

TEST(RunSettings, TheListingNamesTheFilesGiven) {
  const RunResult defaults = runWith(RunSettings{});
  ASSERT_EQ(defaults.status, 0) << defaults.errors;

  RunSettings settings;
  settings.budgetFile = "../model/run7.cbc";
  settings.zoneFile = "zones/layered.zon";
  settings.listingFile = "run7.bal";
  const RunResult named = runWith(settings);
  ASSERT_EQ(named.status, 0) << named.errors;

  // The same listing but for the two name lines.
  std::string expected = defaults.listing;
  // A failed ASSERT_NE leaves only the lambda: the failure is recorded, expected stays as it was,
  // and the test goes on to the comparison at its end.
  const auto replace = [&expected](const std::string& from, const std::string& to) {
    const std::size_t at = expected.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    expected.replace(at, from.size(), to);
  };
  replace(fileNameLines(" The cell-by-cell budget file is:", "M2.BUD"),
          fileNameLines(" The cell-by-cell budget file is:", settings.budgetFile));
  replace(fileNameLines(" The zone file is:", "M2.ZON"),
          fileNameLines(" The zone file is:", settings.zoneFile));
  EXPECT_EQ(named.listing, expected);
}

TEST(RunSettings, ANameLongerThanItsFieldIsShownWhole) {
  // The lengths lie around the points where the layout changes: 79 is padded, 80 fills the field,
  // 81 exceeds it, 158 fills two lines of 79 exactly, and 159 puts one character on a third.
  for (const std::size_t length : {79u, 80u, 81u, 158u, 159u, 300u}) {
    SCOPED_TRACE(length);
    // The file name with its slash, "/b.cbc" or "/z.zon", is 6 characters, which brings the whole
    // path to the wanted length.
    std::string folder(length - 6, 'd');
    for (std::size_t at = 10; at < folder.size(); at += 11) folder[at] = '/';
    RunSettings settings;
    settings.budgetFile = folder + "/b.cbc";
    settings.zoneFile = folder + "/z.zon";
    ASSERT_EQ(settings.budgetFile.size(), length);
    const RunResult result = runWith(settings);
    ASSERT_EQ(result.status, 0) << result.errors;
    // The search text runs from the banner to the grid line, so the name block has to fill the
    // space between them exactly, with no line too many or too few.
    EXPECT_NE(
        result.listing.find(bannerLines() +
                            nameLines(" The cell-by-cell budget file is:", settings.budgetFile) +
                            " \r\n   1 layers"),
        std::string::npos);
    EXPECT_NE(result.listing.find(" \r\n \r\n" +
                                  nameLines(" The zone file is:", settings.zoneFile) + " \r\n"),
              std::string::npos);
  }
}

TEST(RunSettings, FailureMessagesNameTheFilesGiven) {
  RunSettings settings;
  settings.budgetFile = "run7.cbc";
  settings.zoneFile = "model.zon";
  MemoryEnvironment environment;
  std::string cut = oneRecordBudget();
  cut.resize(cut.size() - 2);
  environment.files["run7.cbc"] = cut;
  environment.files["model.zon"] = oneZoneFile;
  std::ostringstream errors;
  EXPECT_EQ(VARNOS(environment, errors, settings), 1);
  EXPECT_NE(errors.str().find("(unit 12, file run7.cbc, byte offset"), std::string::npos)
      << errors.str();

  // The budget is made whole again, or the second run would fail on it before reaching the zone
  // file.
  environment.files["run7.cbc"] = oneRecordBudget();
  // Three rows of one column hold as many cells as the budget's one row of three, so the refusal
  // shows that the dimensions are compared and not the cell count.
  environment.files["model.zon"] = "1 3 1\n";
  // The first run's message is cleared, so the search below sees only what the second run wrote.
  errors.str("");
  EXPECT_EQ(VARNOS(environment, errors, settings), 1);
  EXPECT_NE(errors.str().find("(unit 10, file model.zon, line 1)"), std::string::npos)
      << errors.str();
}

}  // namespace
}  // namespace varnostelk::testing
