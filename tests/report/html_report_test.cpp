/*
 * Tests the HTML page of a run. A report is built from a ReportRunInfo, fed one time step at a
 * time through the calls a page writer makes, and turned into text by page(), which takes the
 * reason for an early stop. Time steps count once finishTimeStep is called. The tests then look
 * for pieces of markup in that text, and compare the JSON block inside it with what data() gives.
 */
#include "report/html_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace varnostelk {
namespace {

// Continues one character after each match, so overlapping matches are counted as well.
std::size_t occurrences(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

using ::testing::HasSubstr;
using ::testing::Not;

// The names hold <, > and & on purpose, so that text put into the page without escaping shows. The
// grid is given as columns, rows, layers, cells in a layer and all cells: 30 x 20 = 600, and 600 x
// 3 = 1800.
ReportRunInfo exampleInfo() {
  ReportRunInfo info;
  info.budgetFile = "run<7>.cbc";
  info.zoneFile = "valley.zon";
  info.listingFile = "run7.bal";
  info.programVersion = "9.9";
  info.grid = GridSize{30, 20, 3, 600, 1800};
  info.highestZone = 2;
  info.composites = {{"A", {1, 2}}};
  info.zoneNames = {{1, "river & strip"}, {2, "<well field>"}};
  return info;
}

// One time step: zones 1 and 2 trade water, composite A holds both.
void reportStep(HtmlReport& report, std::int32_t timeStep, double totalTime, float discrepancy) {
  report.startTimeStep(1, timeStep, StoredTime{totalTime, false});
  report.startPage(PageKind::zone, "1");
  report.addTerm(FlowDirection::in, "         STORAGE", 10);
  report.addExchange(FlowDirection::in, 2, 5);
  report.addTotal(FlowDirection::in, 15);
  report.addTerm(FlowDirection::out, "         STORAGE", 0);
  report.addExchange(FlowDirection::out, 2, 15);
  report.addTotal(FlowDirection::out, 15);
  report.addInMinusOut(0);
  report.addPercentDiscrepancy(discrepancy);
  report.startPage(PageKind::zone, "2");
  report.addTerm(FlowDirection::in, "         STORAGE", 0);
  report.addExchange(FlowDirection::in, 1, 15);
  report.addTotal(FlowDirection::in, 15);
  report.addTerm(FlowDirection::out, "         STORAGE", 10);
  report.addExchange(FlowDirection::out, 1, 5);
  report.addTotal(FlowDirection::out, 15);
  report.addInMinusOut(0);
  report.addPercentDiscrepancy(0);
  report.startPage(PageKind::composite, "A");
  report.addTerm(FlowDirection::in, "         STORAGE", 10);
  report.addTotal(FlowDirection::in, 10);
  report.addTerm(FlowDirection::out, "         STORAGE", 10);
  report.addTotal(FlowDirection::out, 10);
  report.addInMinusOut(0);
  report.addPercentDiscrepancy(0);
  report.finishTimeStep();
}

std::string dataBlockOf(const std::string& page) {
  const std::string open = "<script type=\"application/json\" id=\"varnostelk-data\">";
  const std::size_t start = page.find(open);
  if (start == std::string::npos) return "";
  // The first closing tag ends the block, which holds only as long as the data itself contains no
  // "<". The JSON writes that character as an escape for this reason.
  const std::size_t end = page.find("</script>", start);
  return page.substr(start + open.size(), end - start - open.size());
}

TEST(HtmlReport, IsOnePageThatNeedsNothingFromOutside) {
  HtmlReport report(exampleInfo());
  reportStep(report, 1, 1, 0.5f);
  reportStep(report, 2, 5, -1.25f);
  const std::string page = report.page("");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
  EXPECT_TRUE(page.ends_with("</html>\n"));
  // No file, style sheet, font or script is fetched.
  for (const char* reference : {"src=", "<link", "url(", "@import", "http:", "https:"}) {
    EXPECT_THAT(page, Not(HasSubstr(reference))) << reference;
  }
  EXPECT_EQ(dataBlockOf(page), report.data().json());
  // Three charts for every zone and composite zone.
  EXPECT_EQ(occurrences(page, "<svg "), 9);
}

TEST(HtmlReport, SummaryNamesTheFilesTheGridAndTheLargestDiscrepancy) {
  HtmlReport report(exampleInfo());
  reportStep(report, 1, 1, 0.5f);
  reportStep(report, 2, 5, -1.25f);
  const std::string page = report.page("");
  EXPECT_THAT(page, HasSubstr("run&lt;7&gt;.cbc"));
  // The summary names layers first, the reverse of the order in GridSize, and groups the digits of
  // the cell count.
  EXPECT_THAT(page, HasSubstr("3 layers, 20 rows, 30 columns (1,800 cells)"));
  EXPECT_THAT(page, HasSubstr("<b>A</b> = 1 + 2"));
  EXPECT_THAT(page, HasSubstr("2 in 1 stress period: time step 1 of stress period 1 (total time "
                              "1) to time step 2 of stress period 1 (total time 5)"));
  // The largest discrepancy is chosen by size without its sign: -1.25 beats 0.5 of the first time
  // step, and is then shown with its minus.
  EXPECT_THAT(page, HasSubstr("<b>-1.25 %</b> (-1.25) in Zone 1, time step 2 of stress period 1"));
  EXPECT_THAT(page, HasSubstr("complete: every time step of the budget file"));
  EXPECT_THAT(page, Not(HasSubstr("stopped early")));
}

TEST(HtmlReport, ZoneNamesShowEscapedBesideTheNumbers) {
  HtmlReport report(exampleInfo());
  reportStep(report, 1, 1, 0);
  const std::string page = report.page("");
  EXPECT_THAT(page, HasSubstr("Zone 1 <span class=\"zn\">river &amp; strip</span>"));
  // Where plain text is wanted the name follows in parentheses, and in headings it has a span of
  // its own. Both must be escaped.
  EXPECT_THAT(page, HasSubstr("Zone 2 (&lt;well field&gt;)"));
  EXPECT_THAT(page, Not(HasSubstr("<well field>")));
  // The names travel to the script as JSON, where "<" cannot end the script element.
  EXPECT_THAT(page, HasSubstr(R"("names":{"1":"river & strip","2":"\u003cwell field>"})"));
}

TEST(HtmlReport, AStoppedRunSaysWhyAndHoldsTheTimeStepsItFinished) {
  HtmlReport report(exampleInfo());
  reportStep(report, 1, 1, 0);
  // The second time step is cut short by the stop: none of it is in the report.
  report.startTimeStep(1, 2, StoredTime{5, false});
  report.startPage(PageKind::zone, "1");
  // An amount that occurs nowhere else, so that finding 1e+09 in the page would betray the
  // unfinished time step. There is no finishTimeStep after it.
  report.addTerm(FlowDirection::in, "         STORAGE", 1e9);
  const std::string page = report.page(
      "the budget file ends inside a record <\"x\"> (unit 12, file M2.BUD, byte offset 40)");
  // The message is escaped too, its quotes included, since it can quote whatever the run came
  // across.
  EXPECT_THAT(page, HasSubstr("The run stopped early.</b> the budget file ends inside a record "
                              "&lt;&quot;x&quot;&gt; (unit 12, file M2.BUD, byte offset 40)"));
  EXPECT_THAT(page, HasSubstr("This report holds the 1 time step finished before the stop"));
  EXPECT_THAT(page, Not(HasSubstr("1e+09")));
  EXPECT_THAT(page, Not(HasSubstr("total time 5")));
  // The history behind the charts and the data block must leave out the unfinished step as well,
  // not just the visible text.
  EXPECT_EQ(report.history().stepCount(), 1u);
}

TEST(HtmlReport, ARunThatStopsBeforeItsZonesAreKnownStillGivesAPage) {
  ReportRunInfo info;
  info.budgetFile = "M2.BUD";
  info.zoneFile = "M2.ZON";
  info.listingFile = "M2.BAL";
  // Grid, zones and composites keep their defaults, as in a run that fails before reading them,
  // and no time step is started at all.
  HtmlReport report(info);
  const std::string page = report.page("cannot open the budget file (unit 12, file M2.BUD)");
  EXPECT_THAT(page, HasSubstr("This report holds the 0 time steps"));
  // The data block still names its columns, so the script finds the same structure without any
  // rows.
  EXPECT_THAT(page, HasSubstr(R"({"columns":["stress_period")"));
  EXPECT_THAT(page, HasSubstr("</html>"));
}

TEST(HtmlReport, ChartsRunAgainstTheSequenceWhenTotalTimeIsMissingOrNotIncreasing) {
  for (const bool missing : {true, false}) {
    HtmlReport report(exampleInfo());
    reportStep(report, 1, 10, 0);
    // Total time can serve as the axis only if it grows from step to step. Here it falls from 10
    // to 5, which would draw the line backwards, so the charts count the time steps instead.
    reportStep(report, 2, 5, 0);  // earlier than the step before
    if (missing) {
      report.startTimeStep(1, 3, std::nullopt);
      report.finishTimeStep();
    }
    const std::string page = report.page("");
    EXPECT_THAT(page, HasSubstr(">time step sequence</text>"));
    EXPECT_THAT(page, Not(HasSubstr(">total time</text>")));
  }
  HtmlReport report(exampleInfo());
  reportStep(report, 1, 1, 0);
  reportStep(report, 2, 5, 0);
  // The counterpart: 1 and then 5 increase and neither is missing, so total time stays the axis.
  EXPECT_THAT(report.page(""), HasSubstr(">total time</text>"));
}

TEST(HtmlReport, TheNumbersOfTheLastTimeStepAreTextInTheTablesAndTheExchangeMatrix) {
  HtmlReport report(exampleInfo());
  // An earlier time step with other numbers, so that the values expected below can come only from
  // the last one.
  reportStep(report, 1, 1, 0);
  report.startTimeStep(1, 2, StoredTime{2, false});
  report.startPage(PageKind::zone, "1");
  report.addTerm(FlowDirection::in, "         STORAGE", 230.36079096794128);
  report.addExchange(FlowDirection::in, 0, 7);
  report.addExchange(FlowDirection::in, 2, 0);
  report.addTotal(FlowDirection::in, 237.36079096794128);
  report.addTerm(FlowDirection::out, "         STORAGE", 0);
  report.addExchange(FlowDirection::out, 0, 0);
  report.addExchange(FlowDirection::out, 2, 152.90894797444344);
  report.addTotal(FlowDirection::out, 152.90894797444344);
  report.addInMinusOut(84.45184299349784);
  report.addPercentDiscrepancy(43.27f);
  report.finishTimeStep();
  const std::string page = report.page("");
  // The cell shows a number rounded to five digits, and its title keeps the shortest text that
  // reads back as the same double. A zero inflow or outflow is written out, not left blank.
  EXPECT_THAT(page, HasSubstr("<th>STORAGE</th><td class=\"n\" title=\"230.36079096794128\">"
                              "230.36</td><td class=\"n\" title=\"0\">0.0000</td>"));
  // The matrix has less room and rounds to three digits, 152.9 to 153. Its title names source and
  // destination, with the names of the zones escaped because they stand in an attribute.
  EXPECT_THAT(page, HasSubstr("title=\"Zone 1 (river &amp; strip) to Zone 2 (&lt;well "
                              "field&gt;): 152.90894797444344\">153</td>"));
  // Water from the cells of no zone into zone 1 stands in row 0.
  EXPECT_THAT(page, HasSubstr("title=\"Zone 0 to Zone 1 (river &amp; strip): 7\">7</td>"));
  EXPECT_THAT(page, HasSubstr("<td class=\"n\" title=\"43.27\">43.27</td>"));
}

}  // namespace
}  // namespace varnostelk
