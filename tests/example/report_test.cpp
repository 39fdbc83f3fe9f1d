// The report (--report) of the bundled example, through the whole run: the listing and the
// table stay as they are, the report's data block holds the table's rows, a run that stops
// keeps the time steps it finished, and zone names show in the report only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/data_block_of_table.h"
#include "tests/example/bundled_example.h"
#include "tests/report_page_parts.h"
#include "webreport/html_text.h"

namespace varnostelk::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Whether the page holds `part` (a failure shows the part, not the whole page).
::testing::AssertionResult contains(const std::string& page, const std::string& part) {
  if (page.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the page does not hold: " << part;
}

// Names two of the six zones and starts with a # line, which the run must accept.
const std::string exampleNames =
    "# the zones of the bundled example\n"
    "1 river strip\n"
    "3 drain corridor\n";

// The table is requested along with the report because the tests build the expected data block
// from run.table. With names set, the caller must also supply names.txt through moreFiles, or the
// run stops.
RunSettings withReport(bool names = false) {
  RunSettings settings;
  settings.csvFile = "budgets.csv";
  settings.reportFile = "report.html";
  if (names) settings.zoneNamesFile = "names.txt";
  return settings;
}

TEST(ExampleReport, HoldsTheTableBesideAnUnchangedListing) {
  const ExampleRun run = runExampleVariant("compact", withReport());
  // Comparing inside EXPECT_TRUE keeps a failure from printing both whole files.
  EXPECT_TRUE(run.listing == readFile(exampleDirectory + "expected/M2.BAL"));
  // A second run without the report shows that asking for one does not alter the table.
  RunSettings tableOnly;
  tableOnly.csvFile = "t.csv";
  EXPECT_TRUE(run.table == runExampleVariant("compact", tableOnly).table);
  ASSERT_TRUE(run.reportCreated);
  EXPECT_TRUE(dataBlockOf(run.report) == dataBlockOfTable(run.table));
  EXPECT_TRUE(contains(run.report, "4 in 2 stress periods"));
  EXPECT_TRUE(contains(run.report, "complete: every time step of the budget file"));
  EXPECT_TRUE(contains(run.report, "<b>A</b> = 3 + 4; <b>B</b> = 2 + 6"));
}

TEST(ExampleReport, WithoutTheOptionNoReportIsWritten) {
  const ExampleRun run = runExampleVariant("compact");
  EXPECT_FALSE(run.reportCreated);
}

TEST(ExampleReport, TheSameFlowsInAnotherStorageFormGiveTheSameReport) {
  // The plain file has no compact headers: no total time, so the charts run against the
  // sequence of time steps; the numbers are the same.
  const ExampleRun compact = runExampleVariant("compact", withReport());
  const ExampleRun plain = runExampleVariant("plain", withReport());
  EXPECT_TRUE(contains(plain.report, ">time step sequence</text>"));
  EXPECT_TRUE(contains(compact.report, ">total time</text>"));
  // Each report is held against its own run's table. The plain run has no total time, so its block
  // has null where the compact one has a number.
  EXPECT_TRUE(dataBlockOf(plain.report) == dataBlockOfTable(plain.table));
  const ExampleRun doubled = runExampleVariant("double", withReport());
  EXPECT_TRUE(dataBlockOf(doubled.report) == dataBlockOfTable(doubled.table));
}

TEST(ExampleReport, ARunThatStopsWritesTheTimeStepsItFinishedAndWhy) {
  std::string budget = readFile(exampleDirectory + "compact/M2.BUD");
  // Keeping seven eighths of the file puts the cut inside a record of the fourth and last time
  // step, so three steps are complete.
  budget.resize(budget.size() * 7 / 8);
  const ExampleRun run = runOnExampleZones(budget, withReport());
  EXPECT_EQ(run.status, 1);
  ASSERT_TRUE(run.errors.starts_with("varnostelk: the budget file ends inside")) << run.errors;
  // Strips the 12 characters of "varnostelk: " and the final line feed, hence size minus 13. The
  // assertion above must come first: on a shorter text the offset or the length would be wrong.
  const std::string message = run.errors.substr(12, run.errors.size() - 13);
  EXPECT_TRUE(contains(run.report, "The run stopped early.</b> " + html(message)));
  EXPECT_TRUE(contains(run.report, "This report holds the 3 time steps finished before the stop"));
  EXPECT_TRUE(dataBlockOf(run.report) == dataBlockOfTable(run.table));
  // The leading line feed ties the match to the start of a row. Step 2 of period 2, at time 13, is
  // the last one finished; step 3, at time 29, must leave no rows.
  EXPECT_THAT(run.table, HasSubstr("\n2,2,13,"));
  EXPECT_THAT(run.table, Not(HasSubstr("\n2,3,29,")));
}

TEST(ExampleReport, ARunThatStopsBeforeItsZonesSaysWhatItKnew) {
  // An empty budget file stops the run before any time step, yet the report is still written, with
  // the reason and a count of zero.
  const ExampleRun run = runOnExampleZones("", withReport());
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.report, "the budget file is empty (unit 12, file M2.BUD)"));
  EXPECT_TRUE(contains(run.report, "This report holds the 0 time steps"));
}

TEST(ExampleReport, ZoneNamesShowInTheReportOnly) {
  const ExampleRun plain = runExampleVariant("compact", withReport());
  const ExampleRun named = runOnExampleZones(readFile(exampleDirectory + "compact/M2.BUD"),
                                             withReport(true), {{"names.txt", exampleNames}});
  EXPECT_EQ(named.status, 0) << named.errors;
  EXPECT_TRUE(named.listing == plain.listing);
  EXPECT_TRUE(named.table == plain.table);
  // Each name once, in the list of zones, from which the page's script shows it elsewhere.
  EXPECT_TRUE(contains(named.report, "<td class=\"name\">drain corridor</td>"));
  EXPECT_TRUE(contains(named.report, "<td class=\"name\">river strip</td>"));
  EXPECT_EQ(named.report.find("river strip"), named.report.rfind("river strip"));
  EXPECT_FALSE(contains(plain.report, "drain corridor"));
}

TEST(ExampleReport, ABadZoneNamesFileStopsTheRunBeforeAnyFileIsWritten) {
  const struct {
    std::map<std::string, std::string> files;
    std::string message;
  } cases[] = {
      {{{"names.txt", "1 river\n\n3\n"}},
       "varnostelk: zone 3 has no name: \"3\"; a line holds a zone number and a name (file "
       "names.txt, line 3)\n"},
      {{}, "varnostelk: cannot open the file: no such file (file names.txt)\n"},
  };
  for (const auto& c : cases) {
    const ExampleRun run =
        runOnExampleZones(readFile(exampleDirectory + "compact/M2.BUD"), withReport(true), c.files);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, c.message);
    EXPECT_FALSE(run.reportCreated);
    // The listing and table must be empty too, so the names have to be read before any output is
    // begun.
    EXPECT_EQ(run.listing, "");
    EXPECT_EQ(run.table, "");
  }
}

}  // namespace
}  // namespace varnostelk::testing
