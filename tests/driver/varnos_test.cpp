#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "driver/run_test_support.h"

namespace varnostelk::testing {
namespace {

using Writer = BudgetFileWriter;

const std::string storage = "         STORAGE";
const std::string wells = "           WELLS";

// One layer, one row, three columns, every cell in zone 1.
const std::string oneZoneFile = "1 1 3\nCONSTANT           1\n";

Writer threeCellWriter() { return Writer(Writer::Grid{3, 1, 1}); }

std::string pageHeading(int zone, int timeStep, int stressPeriod) {
  auto field = [](int value) {
    std::string text = std::to_string(value);
    return std::string(3 - text.size(), ' ') + text;
  };
  return "Flow Budget for Zone" + field(zone) + " at Time Step" + field(timeStep) +
         " of Stress Period" + field(stressPeriod);
}

TEST(RunDriver, WritesTheDriverLinesZoneInputAndOnePagePerTimeStep) {
  Writer budget = threeCellWriter();
  const std::vector<float> values{1.5f, -0.5f, 0.0f};
  budget.writeCompactGrid(1, 1, storage, values);

  const RunResult result = runProgram(budget.bytes(), oneZoneFile);

  const std::string expected =
      bannerLines() + fileNameLines(" The cell-by-cell budget file is:", "M2.BUD") +
      gridLines("   1 layers         1 rows         3 columns") +
      fileNameLines(" The zone file is:", "M2.ZON") +
      crlfLines({" ", "             Zone Array =  1 for layer  1"}) +
      crlfLines({
          "1",
          std::string(81, ' '),
          " ",
          "     Flow Budget for Zone  1 at Time Step  1 of Stress Period  1",
          "     -----------------------------------------------------------",
          " ",
          "                       Budget Term     Flow (L**3/T)",
          "                       -----------------------------",
          "",
          "             IN:",
          "             ---",
          "                           STORAGE =    1.5000    ",
          " ",
          "                          Total IN =    1.5000    ",
          " ",
          "             OUT:",
          "             ----",
          "                           STORAGE =   0.50000    ",
          " ",
          "                         Total OUT =   0.50000    ",
          " ",
          "                          IN - OUT =    1.0000    ",
          " ",
          "               Percent Discrepancy =              100.00",
      });
  EXPECT_EQ(result.listing, expected);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.console, "");
}

TEST(RunDriver, EmptyBudgetFileSaysSoOnTheConsole) {
  for (std::size_t size : {0, 1, 35}) {
    const RunResult result = runProgram(std::string(size, 'x'), oneZoneFile);
    EXPECT_EQ(result.console, " CELL-BY-CELL FLOW TERM FILE WAS EMPTY\r\n");
    EXPECT_EQ(result.listing,
              bannerLines() + fileNameLines(" The cell-by-cell budget file is:", "M2.BUD"));
    EXPECT_EQ(result.status, 1);
  }
}

TEST(RunDriver, MissingInputFilesAreNamedWithTheirUnits) {
  Writer budget = threeCellWriter();
  budget.writeCompactGrid(1, 1, storage, std::vector<float>{1, 2, 3});

  MemoryEnvironment environment;
  std::ostringstream errors;
  EXPECT_EQ(VARNOS(environment, errors), 1);
  EXPECT_NE(errors.str().find("unit 12"), std::string::npos) << errors.str();
  EXPECT_NE(errors.str().find("M2.BUD"), std::string::npos) << errors.str();
  EXPECT_EQ(environment.listing(), bannerLines());

  const RunResult noZones = runProgram(budget.bytes(), "", false);
  EXPECT_EQ(noZones.status, 1);
  EXPECT_NE(noZones.errors.find("unit 10"), std::string::npos) << noZones.errors;
  EXPECT_NE(noZones.errors.find("M2.ZON"), std::string::npos) << noZones.errors;
}

TEST(RunDriver, GridSizeLimit) {
  // 1,000,000 cells are accepted; one more stops the run right after the grid-size line.
  Writer accepted(Writer::Grid{1000, 1000, 1});
  accepted.writeCompactGrid(1, 1, storage, std::vector<float>(1000000, 0.0f));
  const RunResult ok = runProgram(accepted.bytes(), "1 1000 1000\nCONSTANT           1\n");
  EXPECT_EQ(ok.status, 0) << ok.errors;

  Writer refused(Writer::Grid{1, 1, 1});
  refused.appendHeader(1, 1, storage, 1000001, 1, 1);
  const RunResult tooLarge = runProgram(refused.bytes(), "1 1 1000001\n");
  EXPECT_EQ(tooLarge.status, 1);
  EXPECT_EQ(tooLarge.listing, bannerLines() +
                                  fileNameLines(" The cell-by-cell budget file is:", "M2.BUD") +
                                  crlfLines({" ", "   1 layers         1 rows   1000001 columns"}));
  EXPECT_NE(tooLarge.errors.find("grid of 1000001 cells"), std::string::npos) << tooLarge.errors;
  EXPECT_NE(tooLarge.errors.find("limit of 1000000 cells"), std::string::npos) << tooLarge.errors;
}

TEST(RunDriver, GridSizesThatCannotBeAGridAreRefusedAfterTheGridLine) {
  struct Case {
    std::int32_t columns, rows, layers;
    std::string gridLine;
  };
  const std::vector<Case> cases{
      {0, 5, 1, "   1 layers         5 rows         0 columns"},
      {5, -2, 1, "   1 layers        -2 rows         5 columns"},
      {5, 5, 0, "   0 layers         5 rows         5 columns"},
      {2147483647, 2147483647, 5, "   5 layers2147483647 rows2147483647 columns"},
      {2, 2, -2147483647 - 1, " *** layers         2 rows         2 columns"},
  };
  for (const Case& c : cases) {
    Writer budget(Writer::Grid{1, 1, 1});
    budget.appendHeader(1, 1, storage, c.columns, c.rows, c.layers);
    const RunResult result = runProgram(budget.bytes(), oneZoneFile);
    EXPECT_EQ(result.status, 1) << c.gridLine;
    EXPECT_EQ(result.listing, bannerLines() +
                                  fileNameLines(" The cell-by-cell budget file is:", "M2.BUD") +
                                  crlfLines({" ", c.gridLine}));
    EXPECT_NE(result.errors.find("grid"), std::string::npos) << result.errors;
  }
}

TEST(RunDriver, NegativeLayerCountGivesItsMagnitude) {
  Writer budget(Writer::Grid{3, 1, 2});
  budget.writeCompactGrid(1, 1, storage, std::vector<float>(6, 1.0f));
  const RunResult result =
      runProgram(budget.bytes(), "2 1 3\nCONSTANT           1\nCONSTANT           1\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.listing.find("   2 layers         1 rows         3 columns\r\n"),
            std::string::npos);
}

TEST(RunDriver, ZoneFileForAnotherGridStopsAfterItsName) {
  Writer budget(Writer::Grid{3, 2, 1});
  budget.writeCompactGrid(1, 1, storage, std::vector<float>(6, 1.0f));
  const RunResult result = runProgram(budget.bytes(), "1 3 2\nCONSTANT           1\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.listing, bannerLines() +
                                fileNameLines(" The cell-by-cell budget file is:", "M2.BUD") +
                                gridLines("   1 layers         2 rows         3 columns") +
                                fileNameLines(" The zone file is:", "M2.ZON"));
  EXPECT_NE(result.errors.find("3 rows and 2 columns"), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find("2 rows and 3 columns"), std::string::npos) << result.errors;
}

// The headings of every page of the listing, in order, with their IN values of STORAGE.
std::vector<std::pair<std::size_t, std::string>> pages(const std::string& listing) {
  std::vector<std::pair<std::size_t, std::string>> found;
  for (std::size_t at : positionsOf(listing, "Flow Budget for Zone")) {
    found.emplace_back(at, listing.substr(at, listing.find('\r', at) - at));
  }
  return found;
}

std::vector<std::string> pageHeadings(const std::string& listing) {
  std::vector<std::string> headings;
  for (const auto& page : pages(listing)) headings.push_back(page.second);
  return headings;
}

TEST(RunDriver, EveryChangeOfTheTimeStepPairStartsATimeStep) {
  {
    Writer budget = threeCellWriter();
    for (auto [step, period] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 2}}) {
      budget.writeCompactGrid(step, period, storage, std::vector<float>{1, 0, 0});
    }
    const RunResult result = runProgram(budget.bytes(), oneZoneFile);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(pageHeadings(result.listing),
              (std::vector<std::string>{pageHeading(1, 1, 1), pageHeading(1, 2, 1),
                                        pageHeading(1, 1, 2)}));
  }
  {
    // Returning to (1, 1) starts a new time step holding only the records after the return.
    Writer budget = threeCellWriter();
    budget.writeCompactGrid(1, 1, storage, std::vector<float>{1, 0, 0});
    budget.writeCompactGrid(2, 1, storage, std::vector<float>{2, 0, 0});
    budget.writeCompactGrid(1, 1, wells, std::vector<float>{4, 0, 0});
    const RunResult result = runProgram(budget.bytes(), oneZoneFile);
    EXPECT_EQ(pageHeadings(result.listing),
              (std::vector<std::string>{pageHeading(1, 1, 1), pageHeading(1, 2, 1),
                                        pageHeading(1, 1, 1)}));
    const std::size_t lastPage = pages(result.listing).back().first;
    EXPECT_EQ(result.listing.find(storage, lastPage), std::string::npos);
    EXPECT_NE(result.listing.find(wells + " =    4.0000    ", lastPage), std::string::npos);
  }
}

TEST(RunDriver, FiftyTermsAreReportedAndTheFiftyFirstStopsTheRun) {
  for (const std::string& extra : {storage, std::string("FLOW RIGHT FACE ")}) {
    Writer budget = threeCellWriter();
    budget.writeCompactGrid(1, 1, storage, std::vector<float>{1, 0, 0});
    for (int term = 1; term <= 50; ++term) {
      budget.writeCompactGrid(2, 1, storage, std::vector<float>{1, 0, 0});
    }
    const RunResult fifty = runProgram(budget.bytes(), oneZoneFile);
    EXPECT_EQ(fifty.status, 0) << fifty.errors;
    EXPECT_EQ(pageHeadings(fifty.listing).size(), 2u);

    budget.writeCompactGrid(2, 1, extra, std::vector<float>{1, 0, 0});
    const RunResult tooMany = runProgram(budget.bytes(), oneZoneFile);
    EXPECT_EQ(tooMany.status, 1);
    // The first time step is reported; the one with too many terms is not.
    EXPECT_EQ(pageHeadings(tooMany.listing), std::vector<std::string>{pageHeading(1, 1, 1)});
    EXPECT_NE(tooMany.errors.find("more than 50 budget terms in time step 2 of stress period 1"),
              std::string::npos)
        << tooMany.errors;
  }
}

TEST(RunDriver, TimeStepsWithZeroNumbers) {
  // Leading (0, 0) records are read in full, list entries included, and ignored.
  Writer budget = threeCellWriter();
  budget.writeList(0, 0, wells, std::vector<Writer::Entry>{{1, {5.0f}}, {2, {6.0f}}});
  budget.writeCompactGrid(0, 0, storage, std::vector<float>{7, 0, 0});
  budget.writeCompactGrid(0, 1, storage, std::vector<float>{1, 0, 0});
  budget.writeCompactGrid(1, 1, storage, std::vector<float>{2, 0, 0});
  budget.writeCompactGrid(1, 0, storage, std::vector<float>{3, 0, 0});
  const RunResult result = runProgram(budget.bytes(), oneZoneFile);
  EXPECT_EQ(result.status, 0) << result.errors;
  // (0, 1) is not reported when (1, 1) begins; (1, 0) is, being the last time step.
  EXPECT_EQ(pageHeadings(result.listing),
            (std::vector<std::string>{pageHeading(1, 1, 1), pageHeading(1, 1, 0)}));
  EXPECT_EQ(result.listing.find("7.0000"), std::string::npos);
}

TEST(RunDriver, ARejectedHeaderStopsBeforeThePreviousTimeStepIsReported) {
  Writer budget = threeCellWriter();
  budget.writeCompactGrid(1, 1, storage, std::vector<float>{1, 0, 0});
  budget.appendHeader(2, 1, storage, 4, 1, 1);
  budget.appendReal(1.0f);
  const RunResult result = runProgram(budget.bytes(), oneZoneFile);
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(pageHeadings(result.listing).empty());
  EXPECT_NE(result.errors.find("unit 12"), std::string::npos) << result.errors;
}

TEST(RunDriver, ARecordCutShortIsAReadFailureAndItsTimeStepIsNotReported) {
  Writer budget = threeCellWriter();
  budget.writeCompactGrid(1, 1, storage, std::vector<float>{1, 0, 0});
  budget.writeCompactGrid(2, 1, storage, std::vector<float>{1, 0, 0});
  std::string bytes = budget.bytes();
  bytes.resize(bytes.size() - 2);
  const RunResult result = runProgram(bytes, oneZoneFile);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(pageHeadings(result.listing), std::vector<std::string>{pageHeading(1, 1, 1)});
  EXPECT_NE(result.errors.find("unit 12"), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find("byte offset " + std::to_string(2 * (36 + 16) + 12)),
            std::string::npos)
      << result.errors;
}

TEST(RunDriver, TrailingBytesTooFewForAHeaderAreIgnored) {
  Writer budget = threeCellWriter();
  budget.writeCompactGrid(1, 1, storage, std::vector<float>{1, 0, 0});
  budget.appendBytes(std::string(35, '\x7f'));
  const RunResult result = runProgram(budget.bytes(), oneZoneFile);
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(pageHeadings(result.listing).size(), 1u);
}

}  // namespace
}  // namespace varnostelk::testing
