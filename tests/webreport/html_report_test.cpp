/*
 * Feeds an HtmlReport whole runs of made-up time steps and searches the text of the finished page.
 * Each time step goes in as startTimeStep, its statements, then finishTimeStep, and finishRun
 * closes the page. reportStep builds one such step and pageOf wraps a feed between the
 * construction of the report and finishRun, so most tests only look at the returned string. Tests
 * that need the report or its sink afterwards build them themselves.
 */
#include "webreport/html_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/report/owned_statement.h"
#include "tests/report_page_parts.h"

namespace varnostelk {
namespace {

using testing::dataBlockOf;
using testing::occurrences;

using ::testing::HasSubstr;
using ::testing::Not;

// The file name and the zone names hold <, > and & so that the tests can see whether the page
// escapes them.
ReportRunInfo exampleInfo() {
  ReportRunInfo info;
  info.budgetFile = "run<7>.cbc";
  info.zoneFile = "valley.zon";
  info.listingFile = "run7.bal";
  info.programVersion = "9.9";
  // 30 columns, 20 rows and 3 layers, then the cells of one layer (30 * 20 = 600) and of the whole
  // grid (600 * 3 = 1800). The numbers must agree, since the summary test expects both the sizes
  // and 1,800 cells.
  info.grid = GridSize{30, 20, 3, 600, 1800};
  info.highestZone = 2;
  info.composites = {{"A", {1, 2}}};
  info.zoneNames = {{1, "river & strip"}, {2, "<well field>"}};
  return info;
}

// One time step: zones 1 and 2 trade water, composite A holds both.
void reportStep(HtmlReport& report, std::int32_t timeStep, double totalTime, float discrepancy) {
  report.startTimeStep(timeStepOf(1, timeStep, TotalTime{totalTime, false}));
  OwnedStatement one;
  one.terms = {{"         STORAGE", 10, 0}};
  one.exchanges = {{2, 5, 15}};
  // The totals must match the entries by hand: 10 from storage plus 5 from zone 2 come in, 0 plus
  // 15 go out.
  one.totalIn = one.totalOut = 15;
  // The discrepancy is the caller's number, not one worked out from the totals, which balance.
  // Only zone 1 is given it, so the summary test can expect Zone 1 by name.
  one.percentDiscrepancy = discrepancy;
  report.statement(one.statement());
  OwnedStatement two{PageKind::zone, 2};
  two.terms = {{"         STORAGE", 0, 10}};
  // The mirror of the exchange of zone 1: what left there for zone 2, 15, comes in here, and 5
  // goes back.
  two.exchanges = {{1, 15, 5}};
  two.totalIn = two.totalOut = 15;
  report.statement(two.statement());
  OwnedStatement composite{PageKind::composite, 1, "A"};
  // Water traded between zones 1 and 2 stays inside the composite, so only storage is left: 10 in
  // from zone 1 and 10 out from zone 2.
  composite.terms = {{"         STORAGE", 10, 10}};
  composite.totalIn = composite.totalOut = 10;
  report.statement(composite.statement());
  report.finishTimeStep();
}

// The page of a report fed by `feed`, as the run ends with `stopReason` (empty: complete).
template <typename Feed>
std::string pageOf(const ReportRunInfo& info, Feed feed, std::string_view stopReason = {}) {
  StringBlockSink out;
  HtmlReport report(out, info);
  feed(report);
  // The text is taken only after this call, which ends the page. An empty reason marks the run as
  // complete.
  report.finishRun(RunEnd{stopReason.empty(), false, stopReason});
  return out.text();
}

TEST(HtmlReport, IsOnePageThatNeedsNothingFromOutside) {
  const std::string page = pageOf(exampleInfo(), [](HtmlReport& report) {
    reportStep(report, 1, 1, 0.5f);
    reportStep(report, 2, 5, -1.25f);
  });
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
  EXPECT_TRUE(page.ends_with("</html>\n"));
  // No file, style sheet, font or script is fetched.
  for (const char* reference : {"src=", "<link", "url(", "@import", "http:", "https:"}) {
    EXPECT_THAT(page, Not(HasSubstr(reference))) << reference;
  }
  const std::string block = dataBlockOf(page);
  // A row starts with stress period, time step and total time. The values of zone 1 follow: 10 + 5
  // = 15 in, 0 + 15 = 15 out, a difference of 0 and the discrepancy 0.5.
  EXPECT_TRUE(block.starts_with(R"({"format":2,"steps":[[1,1,1,0,[10,5,15,0,15,15,0,0.5,)"))
      << block;
  EXPECT_THAT(block, HasSubstr(R"([1,2,5,0,[)"));
  // Three charts for every zone and composite zone.
  EXPECT_EQ(occurrences(page, "<svg "), 9);
}

TEST(HtmlReport, SummaryNamesTheFilesTheGridAndTheLargestDiscrepancy) {
  const std::string page = pageOf(exampleInfo(), [](HtmlReport& report) {
    reportStep(report, 1, 1, 0.5f);
    reportStep(report, 2, 5, -1.25f);
  });
  EXPECT_THAT(page, HasSubstr("run&lt;7&gt;.cbc"));
  EXPECT_THAT(page, HasSubstr("3 layers, 20 rows, 30 columns (1,800 cells)"));
  EXPECT_THAT(page, HasSubstr("<b>A</b> = 1 + 2"));
  EXPECT_THAT(page, HasSubstr("2 in 1 stress period: time step 1 of stress period 1 (total time "
                              "1) to time step 2 of stress period 1 (total time 5)"));
  // Largest goes by size without the sign: -1.25 wins over the 0.5 of the first step, and is shown
  // with its sign.
  EXPECT_THAT(page, HasSubstr("<b>-1.25 %</b> (-1.25) in Zone 1, time step 2 of stress period 1"));
  EXPECT_THAT(page, HasSubstr("complete: every time step of the budget file"));
  EXPECT_THAT(page, Not(HasSubstr("stopped early")));
}

TEST(HtmlReport, EachZoneNameStandsOnceEscapedInTheListOfZones) {
  const std::string page =
      pageOf(exampleInfo(), [](HtmlReport& report) { reportStep(report, 1, 1, 0); });
  EXPECT_EQ(occurrences(page, "river &amp; strip"), 1u);
  // The raw form must be absent from the entire page, the data block included.
  EXPECT_EQ(occurrences(page, "river & strip"), 0u);
  EXPECT_EQ(occurrences(page, "&lt;well field&gt;"), 1u);
  EXPECT_THAT(page, HasSubstr("<td class=\"name\">river &amp; strip</td>"));
  EXPECT_THAT(page, Not(HasSubstr("<well field>")));
}

TEST(HtmlReport, AStoppedRunSaysWhyAndHoldsTheTimeStepsItFinished) {
  StringBlockSink out;
  HtmlReport report(out, exampleInfo());
  reportStep(report, 1, 1, 0);
  // The second time step is cut short by the stop: none of it is in the report.
  report.startTimeStep(timeStepOf(1, 2, TotalTime{5, false}));
  OwnedStatement cut;
  // A value found nowhere else in the run, so that any trace of the unfinished step would show up
  // as 1e+09.
  cut.terms = {{"         STORAGE", 1e9, 0}};
  report.statement(cut.statement());
  // finishRun comes while a time step is still open, without finishTimeStep. The open step is
  // dropped from the page and from the history, which counts 1.
  report.finishRun(RunEnd{false, false,
                          "the budget file ends inside a record <\"x\"> (unit 12, file M2.BUD, "
                          "byte offset 40)"});
  const std::string page = out.text();
  EXPECT_THAT(page, HasSubstr("The run stopped early.</b> the budget file ends inside a record "
                              "&lt;&quot;x&quot;&gt; (unit 12, file M2.BUD, byte offset 40)"));
  EXPECT_THAT(page, HasSubstr("This report holds the 1 time step finished before the stop"));
  EXPECT_THAT(page, Not(HasSubstr("1e+09")));
  EXPECT_THAT(page, Not(HasSubstr("total time 5")));
  EXPECT_EQ(report.history().stepCount(), 1u);
}

// With no grid, zones or time steps set, the page must still be whole: the list of steps is empty,
// but the column names are there.
TEST(HtmlReport, ARunThatStopsBeforeItsZonesAreKnownStillGivesAPage) {
  ReportRunInfo info;
  info.budgetFile = "M2.BUD";
  info.zoneFile = "M2.ZON";
  info.listingFile = "M2.BAL";
  const std::string page = pageOf(
      info, [](HtmlReport&) {}, "cannot open the budget file (unit 12, file M2.BUD)");
  EXPECT_THAT(page, HasSubstr("This report holds the 0 time steps"));
  EXPECT_THAT(page, HasSubstr(R"({"format":2,"steps":[],"columns":["stress_period")"));
  EXPECT_THAT(page, HasSubstr("</html>"));
}

TEST(HtmlReport, ChartsRunAgainstTheSequenceWhenTotalTimeIsMissingOrNotIncreasing) {
  for (const bool missing : {true, false}) {
    const std::string page = pageOf(exampleInfo(), [missing](HtmlReport& report) {
      reportStep(report, 1, 10, 0);
      reportStep(report, 2, 5, 0);  // earlier than the step before
      if (missing) {
        // A step without a total time and without a single statement is accepted too.
        report.startTimeStep(timeStepOf(1, 3));
        report.finishTimeStep();
      }
    });
    EXPECT_THAT(page, HasSubstr(">time step sequence</text>"));
    EXPECT_THAT(page, Not(HasSubstr(">total time</text>")));
  }
  const std::string page = pageOf(exampleInfo(), [](HtmlReport& report) {
    reportStep(report, 1, 1, 0);
    reportStep(report, 2, 5, 0);
  });
  EXPECT_THAT(page, HasSubstr(">total time</text>"));
}

TEST(HtmlReport, ItsFileGrowsAsTimeStepsFinish) {
  StringBlockSink out;
  {
    HtmlReport report(out, exampleInfo());
    for (std::int32_t step = 1; step <= 3; ++step) reportStep(report, step, step, 0);
    report.finishRun(RunEnd{true, false, {}});
  }
  // The steps were written before the rest of the page.
  const std::string page = out.text();
  // A row that is not found gives npos, the largest position, so the check fails then as well.
  EXPECT_LT(page.find("[1,3,3,0,["), page.find("<h1>"));
}

}  // namespace
}  // namespace varnostelk
