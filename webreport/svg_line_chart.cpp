#include "webreport/svg_line_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

#include "webreport/html_text.h"

namespace varnostelk {

namespace {

constexpr double plotLeft = 56;
constexpr double plotRight = chartWidth - 10;
constexpr double plotTop = 10;
constexpr double plotBottom = chartHeight - 34;
constexpr std::size_t markerLimit = 60;  // points of a line up to which each gets a marker

struct Range {
  double low = 0;
  double high = 0;
};

double niceStep(double span, int count) {
  const double raw = span / std::max(count, 1);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (factor * power >= raw) return factor * power;
  }
  return 10 * power;
}

// A coordinate of the drawing, to one decimal.
void appendCoordinate(std::string& out, double value) {
  char text[320];  // room for any double in fixed notation
  const double rounded = std::round(value * 10) / 10;
  // The text printf's "%.1f" gives, without its cost.
  const auto written = std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded,
                                     std::chars_format::fixed, 1);
  std::string_view digits(text, written.ptr - text);
  if (digits.ends_with(".0")) digits.remove_suffix(2);
  out += digits;
}

// NAME="..": a coordinate as an attribute, NAME with the blank before it where it needs one.
void appendCoordinateAttribute(std::string& out, std::string_view name, double value) {
  out += name;
  out += "=\"";
  appendCoordinate(out, value);
  out += '"';
}

// <line LEADING x1=".." x2=".." y1=".." y2=".." TRAILING/>, each attribute list empty or ending
// (leading) or starting (trailing) with its blank.
void appendLine(std::string& out, std::string_view leading, double x1, double x2, double y1,
                double y2, std::string_view trailing = {}) {
  out += "<line ";
  out += leading;
  appendCoordinateAttribute(out, "x1", x1);
  appendCoordinateAttribute(out, " x2", x2);
  appendCoordinateAttribute(out, " y1", y1);
  appendCoordinateAttribute(out, " y2", y2);
  out += trailing;
  out += "/>";
}

// <text class="CLASS" x=".." y=".."ATTRIBUTES>TEXT</text>, the text escaped.
void appendText(std::string& out, std::string_view textClass, double x, double y,
                std::string_view attributes, std::string_view text) {
  out += "<text class=\"";
  out += textClass;
  out += '"';
  appendCoordinateAttribute(out, " x", x);
  appendCoordinateAttribute(out, " y", y);
  out += attributes;
  out += '>';
  appendHtml(out, text);
  out += "</text>";
}

// std::lround of a value well within the range of long, without the call.
long roundHalfAway(double value) {
  double whole = std::trunc(value);
  if (std::fabs(value - whole) >= 0.5) whole += std::copysign(1.0, value);
  return static_cast<long>(whole);
}

struct Point {
  long x;
  long y;
};

// The d attribute of one line's path, in whole units of the drawing relative to the point
// before. A path is thousands of steps of a few bytes each: they are written into a buffer
// kept from line to line and appended to the page at once.
class PathText {
 public:
  // Starts the path of a line of up to `points` points.
  void start(std::size_t points) {
    const std::size_t room = points * maxPointBytes;
    if (room > room_) {
      bytes_ = std::make_unique_for_overwrite<char[]>(room);
      room_ = room;
    }
    end_ = bytes_.get();
    runPoints_ = 0;
  }

  void add(Point point) {
    if (runPoints_ == 0) {
      *end_++ = 'M';
      step(point.x, true);
      step(point.y, false);
    } else {
      if (runPoints_ == 1) *end_++ = 'l';
      step(point.x - last_.x, runPoints_ == 1);
      step(point.y - last_.y, false);
    }
    last_ = point;
    ++runPoints_;
  }

  // Ends a run of points, as a gap in the line does.
  void endRun() {
    // A lone point draws as a dot with round caps.
    if (runPoints_ == 1) {
      *end_++ = 'h';
      *end_++ = '0';
    }
    runPoints_ = 0;
  }

  std::string_view text() const {
    return {bytes_.get(), static_cast<std::size_t>(end_ - bytes_.get())};
  }

 private:
  static constexpr std::size_t longDigits = 20;  // with the sign
  // A letter, two steps each with its separator, and the h0 of a lone point.
  static constexpr std::size_t maxPointBytes = 1 + 2 * (1 + longDigits) + 2;

  // A step with the separator it needs: a minus sign separates by itself.
  void step(long value, bool first) {
    if (value >= 0 && !first) *end_++ = ' ';
    end_ = std::to_chars(end_, end_ + longDigits, value).ptr;
  }

  std::unique_ptr<char[]> bytes_;  // not cleared: only what is written is read
  std::size_t room_ = 0;
  char* end_ = nullptr;
  Point last_{0, 0};
  std::size_t runPoints_ = 0;
};

// The points of one column of the drawing as they come, reduced to the first, lowest,
// highest and last when there are more than four, so that a long run draws as it looks.
class PathColumn {
 public:
  bool empty() const { return count_ == 0; }
  long x() const { return first_[0].x; }

  void add(Point point) {
    if (count_ < 4) first_[count_] = point;
    if (count_ == 0 || point.y < lowest_.point.y) lowest_ = {count_, point};
    if (count_ == 0 || point.y > highest_.point.y) highest_ = {count_, point};
    last_ = point;
    ++count_;
  }

  // Hands the kept points to `path` in their order and empties the column.
  void flush(PathText& path) {
    if (count_ <= 4) {
      for (std::size_t index = 0; index < count_; ++index) path.add(first_[index]);
      count_ = 0;
      return;
    }
    // The lowest and highest in their order, each kept once.
    const auto [earlier, later] = std::minmax(
        lowest_, highest_, [](const Placed& a, const Placed& b) { return a.index < b.index; });
    path.add(first_[0]);
    if (earlier.index != 0) path.add(earlier.point);
    if (later.index != earlier.index) path.add(later.point);
    if (later.index != count_ - 1) path.add(last_);
    count_ = 0;
  }

 private:
  struct Placed {
    std::size_t index;
    Point point;
  };
  Point first_[4]{};
  Placed lowest_{};
  Placed highest_{};
  Point last_{};
  std::size_t count_ = 0;
};

}  // namespace

std::string_view xAxisLabel(XAxis axis) {
  return axis == XAxis::totalTime ? "total time" : "time step sequence";
}

std::vector<double> niceTicks(double low, double high, int count) {
  std::vector<double> ticks;
  if (!(high > low) || !std::isfinite(high - low)) return {low};
  const double step = niceStep(high - low, count);
  const double first = std::ceil(low / step - 1e-9) * step;
  for (double tick = first; tick <= high + step * 1e-9; tick += step) {
    ticks.push_back(std::fabs(tick) < step * 1e-9 ? 0.0 : tick);
    if (ticks.size() > 100) break;
  }
  return ticks;
}

void appendLineChart(std::string& out, const ChartFrame& frame, std::span<const ChartLine> lines) {
  const std::size_t points = frame.xs.size();
  Range x{0, 1};
  if (points > 0) x = {frame.xs.front(), frame.xs.back()};
  // Total time is time since the start of the simulation.
  if (frame.xAxis == XAxis::totalTime && x.low > 0) x.low = 0;
  if (!(x.high > x.low) || !std::isfinite(x.high - x.low)) x = {x.low - 1, x.low + 1};
  if (!(x.high > x.low) || !std::isfinite(x.high - x.low)) x = {0, 1};

  Range y{0, 0};
  for (const ChartLine& line : lines) {
    for (const double value : line.values) {
      if (!std::isfinite(value)) continue;
      y.low = std::min(y.low, value);
      y.high = std::max(y.high, value);
    }
  }
  y.low = std::min(y.low, -frame.minimumSpan);
  y.high = std::max(y.high, frame.minimumSpan);
  if (!(y.high > y.low)) y = {-1, 1};
  // The y axis ends on ticks.
  {
    const double step = niceStep(y.high - y.low, 4);
    y = {std::floor(y.low / step) * step, std::ceil(y.high / step) * step};
    if (!std::isfinite(y.high - y.low) || !(y.high > y.low)) y = {-1, 1};
  }

  const auto xAt = [&](double value) {
    return plotLeft + (value - x.low) / (x.high - x.low) * (plotRight - plotLeft);
  };
  const auto yAt = [&](double value) {
    return plotBottom - (value - y.low) / (y.high - y.low) * (plotBottom - plotTop);
  };

  out += "<svg class=\"chart\" viewBox=\"0 0 ";
  appendCoordinate(out, chartWidth);
  out += ' ';
  appendCoordinate(out, chartHeight);
  out += "\" role=\"img\" aria-label=\"";
  appendHtml(out, frame.description);
  out += "\" data-left=\"";
  appendCoordinate(out, plotLeft);
  out += "\" data-right=\"";
  appendCoordinate(out, plotRight);
  out += "\" data-top=\"";
  appendCoordinate(out, plotTop);
  out += "\" data-bottom=\"";
  appendCoordinate(out, plotBottom);
  out += "\" data-x-low=\"" + exactNumber(x.low) + "\" data-x-high=\"" + exactNumber(x.high) + "\"";
  if (!frame.attributes.empty()) out += ' ' + frame.attributes;
  out += '>';

  // Grid lines and tick labels.
  out += "<g class=\"grid\">";
  for (const double tick : niceTicks(y.low, y.high, 4)) {
    const double at = yAt(tick);
    appendLine(out, "", plotLeft, plotRight, at, at, tick == 0.0 ? " class=\"zero\"" : "");
    appendText(out, "tick", plotLeft - 4, at + 3.5, " text-anchor=\"end\"",
               shortNumber(frame.mirrored ? std::fabs(tick) : tick, 3));
  }
  std::vector<double> xTicks = niceTicks(x.low, x.high, 5);
  if (frame.xAxis == XAxis::stepSequence) {
    std::erase_if(xTicks, [](double tick) { return tick != std::floor(tick); });
  }
  for (const double tick : xTicks) {
    const double at = xAt(tick);
    appendLine(out, "class=\"xtick\" ", at, at, plotBottom, plotBottom + 4);
    appendText(out, "tick", at, plotBottom + 15, " text-anchor=\"middle\"", shortNumber(tick, 4));
  }
  out += "</g>";
  out += "<rect class=\"frame\" x=\"";
  appendCoordinate(out, plotLeft);
  out += "\" y=\"";
  appendCoordinate(out, plotTop);
  out += "\" width=\"";
  appendCoordinate(out, plotRight - plotLeft);
  out += "\" height=\"";
  appendCoordinate(out, plotBottom - plotTop);
  out += "\"/>";
  if (frame.mirrored) {
    appendText(out, "side", plotLeft + 5, plotTop + 11, "", "IN");
    appendText(out, "side", plotLeft + 5, plotBottom - 5, "", "OUT");
  }
  appendText(out, "axis", (plotLeft + plotRight) / 2, chartHeight - 4, " text-anchor=\"middle\"",
             xAxisLabel(frame.xAxis));
  out += "<text class=\"axis\" transform=\"translate(12 ";
  appendCoordinate(out, (plotTop + plotBottom) / 2);
  out += ") rotate(-90)\" text-anchor=\"middle\">";
  appendHtml(out, frame.yLabel);
  out += "</text>";

  // The x of each time step in the drawing, the same for every line; none when it is not
  // finite.
  std::vector<std::optional<long>> columnX(points);
  for (std::size_t index = 0; index < points; ++index) {
    const double xPixel = xAt(frame.xs[index]);
    if (std::isfinite(xPixel)) {
      columnX[index] = roundHalfAway(std::clamp(xPixel, -1000.0, chartWidth + 1000));
    }
  }
  PathColumn column;
  PathText path;
  for (const ChartLine& line : lines) {
    out += "<path class=\"line";
    if (line.dashed) out += " dashed";
    out += "\" stroke=\"" + line.colour + "\" d=\"";
    path.start(points);
    const auto endRun = [&] {
      column.flush(path);
      path.endRun();
    };
    for (std::size_t index = 0; index < points; ++index) {
      const double value = index < line.values.size() ? line.values[index] : 0.0;
      if (!std::isfinite(value)) {
        endRun();
        continue;
      }
      // Far outside the plot (a value of a damaged file beside ordinary ones) is as good as
      // just outside it.
      const double yPixel = yAt(value);
      if (!columnX[index] || !std::isfinite(yPixel)) {
        endRun();
        continue;
      }
      const Point point{*columnX[index],
                        roundHalfAway(std::clamp(yPixel, plotTop - 1000, plotBottom + 1000))};
      if (!column.empty() && column.x() != point.x) column.flush(path);
      column.add(point);
    }
    endRun();
    out += path.text();
    out += "\">";
    if (!line.title.empty()) {
      out += "<title>";
      appendHtml(out, line.title);
      out += "</title>";
    }
    out += "</path>";
    if (points <= markerLimit) {
      out += "<g fill=\"" + line.colour + "\">";
      for (std::size_t index = 0; index < points; ++index) {
        const double value = index < line.values.size() ? line.values[index] : 0.0;
        if (!std::isfinite(value) || !std::isfinite(xAt(frame.xs[index]))) continue;
        out += "<circle r=\"2.5\" cx=\"";
        appendCoordinate(out, xAt(frame.xs[index]));
        out += "\" cy=\"";
        appendCoordinate(out, std::clamp(yAt(value), plotTop - 1000, plotBottom + 1000));
        out += "\"/>";
      }
      out += "</g>";
    }
  }
  out += "<line class=\"cursor\" x1=\"0\" x2=\"0\" y1=\"";
  appendCoordinate(out, plotTop);
  out += "\" y2=\"";
  appendCoordinate(out, plotBottom);
  out += "\" visibility=\"hidden\"/></svg>";
}

}  // namespace varnostelk
