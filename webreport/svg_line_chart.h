#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnostelk {

// One line of a chart: a value per point of the x axis; a value that is not finite leaves a
// gap.
struct ChartLine {
  std::string colour;  // a CSS colour
  std::vector<double> values;
  bool dashed = false;
  std::string title;  // shown on hover, the line's numbers in words
};

// What the x axis of a chart counts.
enum class XAxis {
  totalTime,     // the total time of the budget file, from 0 when every time is positive
  stepSequence,  // the time steps one by one, from 1: ticks on whole numbers only
};

// The label of an x axis.
std::string_view xAxisLabel(XAxis axis);

struct ChartFrame {
  std::span<const double> xs;  // one x per time step, in increasing order
  XAxis xAxis = XAxis::stepSequence;
  std::string yLabel;
  // Flows: inflows drawn above the axis, outflows below it as negative values; the y labels
  // show magnitudes and the two halves are marked IN and OUT.
  bool mirrored = false;
  // The y axis spans at least -minimumSpan to minimumSpan: small numbers stay small.
  double minimumSpan = 0;
  std::string description;  // what the chart shows, for readers that cannot see it
  std::string attributes;   // further attributes of the svg element (for the page's script)
};

// The size of every chart, in the units of its view box.
inline constexpr double chartWidth = 420;
inline constexpr double chartHeight = 210;

// Appends an inline SVG line chart: axes with rounded ticks, a zero line, each line drawn as
// one path (points that fall in one column of the drawing are thinned to the first, lowest,
// highest and last, so that a long run draws as it looks and stays small), and markers on
// the points when there are few.
void appendLineChart(std::string& out, const ChartFrame& frame, std::span<const ChartLine> lines);

// Rounded tick values covering [low, high]: about `count` of them, steps of 1, 2, 2.5 or 5
// times a power of ten.
std::vector<double> niceTicks(double low, double high, int count);

}  // namespace varnostelk
