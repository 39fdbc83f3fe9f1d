/*
 * Draws line charts into a string and checks the SVG text, partly by substrings and partly by
 * reading the line's path back into points. frameOver supplies the frame the charts share, the
 * tests add lines and options, and appendLineChart appends the drawing. pathRuns turns the path
 * into runs of absolute points, so that gaps, thinning and extremes can be checked in drawing
 * units. The axis steps of niceTicks are tested separately.
 */
#include "webreport/svg_line_chart.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/report_page_parts.h"

namespace varnostelk {
namespace {

using testing::occurrences;

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The count is a target and no limit: -1500 to 500 with 4 asks for steps of 500 and gives five
// ticks. Ticks stay inside the range, so 0 to 29 ends at 20, and a range of no width gives its one
// value.
TEST(NiceTicks, StepsOfOneTwoOrFiveTimesAPowerOfTen) {
  EXPECT_THAT(niceTicks(0, 29, 5), ElementsAre(0, 10, 20));
  EXPECT_THAT(niceTicks(-1500, 500, 4), ElementsAre(-1500, -1000, -500, 0, 500));
  EXPECT_THAT(niceTicks(1, 4, 5), ElementsAre(1, 2, 3, 4));
  EXPECT_THAT(niceTicks(-0.1, 0.1, 4), ElementsAre(-0.1, -0.05, 0, 0.05, 0.1));
  EXPECT_THAT(niceTicks(5, 5, 4), ElementsAre(5));
}

// The points of the path of a chart's line, in the drawing's whole units.
std::vector<std::vector<std::pair<long, long>>> pathRuns(const std::string& svg) {
  std::vector<std::vector<std::pair<long, long>>> runs;
  const std::size_t path = svg.find("<path class=\"line\"");
  EXPECT_NE(path, std::string::npos);
  // EXPECT_NE records the failure but does not stop the function, and find would otherwise go on
  // from npos.
  if (path == std::string::npos) return runs;
  // The 4 skips the characters of the attribute's opening, up to and including its quote.
  const std::size_t start = svg.find(" d=\"", path) + 4;
  const std::string d = svg.substr(start, svg.find('"', start) - start);
  std::size_t at = 0;
  bool relative = false;
  std::vector<long> numbers;
  // Turns the numbers gathered since the last command into points. Each relative pair counts from
  // the point before it, not from the start of the run: "M10 20l5-3 2 4" gives (10,20), (15,17)
  // and (17,21). A relative pair needs an earlier M, since it reads the last point of the last
  // run.
  const auto flush = [&] {
    for (std::size_t index = 0; index + 1 < numbers.size(); index += 2) {
      if (relative) {
        const auto& last = runs.back().back();
        runs.back().push_back({last.first + numbers[index], last.second + numbers[index + 1]});
      } else {
        runs.push_back({{numbers[index], numbers[index + 1]}});
      }
    }
    numbers.clear();
  };
  while (at < d.size()) {
    const char c = d[at];
    if (c == 'M' || c == 'l' || c == 'h') {
      // The numbers gathered so far belong to the previous command, so they are flushed before
      // relative changes.
      flush();
      relative = c != 'M';
      if (c == 'h') {
        at += 2;  // "h0": a lone point
        continue;
      }
      ++at;
    } else if (c == ' ') {
      ++at;
    } else {
      std::size_t used = 0;
      // stol stops at the first character that is no part of the number, so "5-3" splits into 5
      // and -3 without a blank. A command letter not handled above makes it throw, which fails the
      // test.
      numbers.push_back(std::stol(d.substr(at), &used));
      at += used;
    }
  }
  // No command follows the last numbers, so they are flushed here.
  flush();
  return runs;
}

ChartFrame frameOver(const std::vector<double>& xs) {
  ChartFrame frame;
  frame.xs = xs;
  frame.xAxis = XAxis::totalTime;
  frame.yLabel = "flow";
  frame.description = "a test chart";
  return frame;
}

TEST(LineChart, AValueThatIsNotFiniteLeavesAGap) {
  const std::vector<double> xs{1, 2, 3, 4, 5};
  const std::vector<ChartLine> lines{
      {"#000", {1, 2, std::numeric_limits<double>::quiet_NaN(), 4, 5}, false, "t"}};
  std::string svg;
  appendLineChart(svg, frameOver(xs), lines);
  const auto runs = pathRuns(svg);
  // The NaN at the third position splits the line into the points 1, 2 and 4, 5.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].size(), 2u);
  EXPECT_EQ(runs[1].size(), 2u);
  // Few points each get a marker, the gap none.
  EXPECT_EQ(occurrences(svg, "<circle"), 4);
}

TEST(LineChart, ALongRunIsThinnedButKeepsItsExtremes) {
  std::vector<double> xs(100000);
  std::vector<double> values(xs.size());
  for (std::size_t index = 0; index < xs.size(); ++index) {
    xs[index] = static_cast<double>(index);
    // The sine stays within -1 and 1, so the two spikes set below are the extremes of the whole
    // line.
    values[index] = std::sin(static_cast<double>(index) * 0.01);
  }
  values[51234] = 30;   // a spike up
  values[77777] = -20;  // and down
  std::string svg;
  appendLineChart(svg, frameOver(xs), std::vector<ChartLine>{{"#000", values, false, "t"}});
  const auto runs = pathRuns(svg);
  ASSERT_EQ(runs.size(), 1u);
  // At most four points a column of the drawing.
  EXPECT_LE(runs[0].size(), 4 * static_cast<std::size_t>(chartWidth));
  // Rows count downwards in SVG, so the highest value has the smallest row.
  long top = runs[0][0].second;
  long bottom = top;
  for (const auto& point : runs[0]) {
    top = std::min(top, point.second);
    bottom = std::max(bottom, point.second);
  }
  // Both spikes are drawn: the axis runs from -20 to 40 (its ticks) over the drawing's rows
  // 176 down to 10, so 30 lies on row 38 and -20 on row 176.
  EXPECT_EQ(top, 38);
  EXPECT_EQ(bottom, 176);
  EXPECT_THAT(svg, Not(HasSubstr("<circle")));
  EXPECT_LT(svg.size(), 20000u);
}

TEST(LineChart, MirroredFlowsShowMagnitudesOnBothSides) {
  const std::vector<double> xs{0, 10};
  ChartFrame frame = frameOver(xs);
  frame.mirrored = true;
  std::string svg;
  // OUT flows are passed as negative numbers to lie below zero; the sign must not reach the axis
  // labels.
  appendLineChart(svg, frame,
                  std::vector<ChartLine>{{"#111", {500, 400}, false, "in"},
                                         {"#111", {-1500, -1000}, false, "out"}});
  EXPECT_THAT(svg, HasSubstr(">1500</text>"));
  EXPECT_THAT(svg, Not(HasSubstr(">-1500</text>")));
  EXPECT_THAT(svg, HasSubstr(">IN</text>"));
  EXPECT_THAT(svg, HasSubstr(">OUT</text>"));
  EXPECT_THAT(svg, HasSubstr("<title>in</title>"));
}

TEST(LineChart, OnePointAndNoPointDrawWithoutFault) {
  const std::vector<double> one{7};
  std::string svg;
  // A single point gives both axes a range of no width, and its run has no segment to draw; "h0"
  // adds one of zero length.
  appendLineChart(svg, frameOver(one), std::vector<ChartLine>{{"#000", {3}, false, ""}});
  EXPECT_THAT(svg, HasSubstr("h0"));
  const std::vector<double> none;
  svg.clear();
  appendLineChart(svg, frameOver(none), std::vector<ChartLine>{{"#000", {}, false, ""}});
  EXPECT_THAT(svg, HasSubstr("</svg>"));
  const std::vector<double> all{1, 2};
  svg.clear();
  // Infinity is left out as a gap, which leaves one point at the lowest finite double.
  appendLineChart(svg, frameOver(all),
                  std::vector<ChartLine>{{"#000",
                                          {std::numeric_limits<double>::infinity(),
                                           -std::numeric_limits<double>::max()},
                                          false,
                                          ""}});
  EXPECT_THAT(svg, HasSubstr("</svg>"));
}

// Values a damaged budget file can give: the chart is drawn, its coordinates stay small.
TEST(LineChart, ExtremeValuesAndTimesDrawWithoutFault) {
  // The span from -huge to huge overflows to infinity, and dividing by a span as small as tiny can
  // overflow too. Either could put "inf" or "nan" into a coordinate.
  constexpr double huge = std::numeric_limits<double>::max();
  constexpr double tiny = std::numeric_limits<double>::denorm_min();
  const std::vector<std::vector<double>> xAxes{{1, 2, 3}, {-huge, 0, huge}, {0, tiny, 2 * tiny}};
  const std::vector<std::vector<double>> lines{
      {huge, -huge, 0}, {tiny, 0, -tiny}, {1e-300, 1e300, 1}, {std::nan(""), huge, -huge}};
  for (const auto& xs : xAxes) {
    for (const bool mirrored : {false, true}) {
      ChartFrame frame = frameOver(xs);
      frame.mirrored = mirrored;
      frame.minimumSpan = mirrored ? 0 : 0.1;
      std::vector<ChartLine> chartLines;
      for (const auto& values : lines) chartLines.push_back({"#000", values, false, "t"});
      std::string svg;
      appendLineChart(svg, frame, chartLines);
      EXPECT_THAT(svg, HasSubstr("</svg>"));
      // The largest double has 309 digits before the decimal point, so coordinates or labels
      // written out in full would soon swell the text.
      EXPECT_LT(svg.size(), 20000u);
      EXPECT_THAT(svg, Not(HasSubstr("nan")));
      EXPECT_THAT(svg, Not(HasSubstr("inf")));
    }
  }
}

}  // namespace
}  // namespace varnostelk
