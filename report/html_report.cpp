/*
 * Passes each number of a run's budget statements to two stores and, when the run ends, turns them
 * into one HTML page. The history feeds the charts, tables and summary, while the data block
 * supplies the JSON text held in the page. Numbers arrive in order: a time step starts, a page
 * starts, its numbers follow, and the time step is finished. PageWriter then settles the x axis,
 * the list of pages and the term colours in its constructor, and writes the sections from them.
 * Its text gathers in one string, which goes to the sink before the JSON and the closing script.
 */
#include "report/html_report.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "report/html_text.h"
#include "report/report_assets.h"
#include "report/statement_rows.h"
#include "report/svg_line_chart.h"

namespace varnostelk {

// Every forwarding method here makes the same call on both stores. A call that reached just one of
// them would leave the charts and the JSON of the same page telling different numbers.
void HtmlReport::startTimeStep(std::int32_t stressPeriod, std::int32_t timeStep,
                               std::optional<StoredTime> totalTime) {
  history_.startTimeStep(stressPeriod, timeStep, totalTime);
  data_.startTimeStep(stressPeriod, timeStep, totalTime);
}

// Takes the step apart and goes through the overload above, so a step from the run and one fed
// number by number end up in the stores by the same path.
void HtmlReport::startTimeStep(const TimeStepIdentity& step) {
  startTimeStep(step.stressPeriod, step.timeStep, storedTotalTime(step));
}

// Passes this report as the receiver of the statement's rows, which is why the add methods are
// public and take one number at a time.
void HtmlReport::statement(const BudgetStatement& statement) { addStatementRows(statement, *this); }

// A report built without a sink writes nothing here; its page is fetched through page(). An empty
// stop reason is the mark of a complete run throughout the page, so the message is passed on just
// for a run that did not complete.
void HtmlReport::finishRun(const RunEnd& end) {
  if (out_ == nullptr) return;
  writePage(*out_, end.complete ? std::string_view() : end.message);
}

void HtmlReport::startPage(PageKind kind, std::string_view zone) {
  history_.startPage(kind, zone);
  data_.startPage(kind, zone);
}

void HtmlReport::addTerm(FlowDirection direction, std::string_view label, double value) {
  history_.addTerm(direction, label, value);
  data_.addTerm(direction, label, value);
}

// The partner is a zone number, and 0 stands for the cells of no zone. It belongs to the page last
// started, so startPage has to come first.
void HtmlReport::addExchange(FlowDirection direction, std::int32_t partner, double value) {
  history_.addExchange(direction, partner, value);
  data_.addExchange(direction, partner, value);
}

void HtmlReport::addTotal(FlowDirection direction, double value) {
  history_.addTotal(direction, value);
  data_.addTotal(direction, value);
}

void HtmlReport::addInMinusOut(double value) {
  history_.addInMinusOut(value);
  data_.addInMinusOut(value);
}

void HtmlReport::addPercentDiscrepancy(float value) {
  history_.addPercentDiscrepancy(value);
  data_.addPercentDiscrepancy(value);
}

void HtmlReport::finishTimeStep() {
  history_.finishTimeStep();
  data_.finishTimeStep();
}

namespace {

// Colours that stay apart for most readers, and print.
constexpr std::string_view palette[] = {"#4e79a7", "#f28e2b", "#e15759", "#76b7b2",
                                        "#59a14f", "#b6992d", "#b07aa1", "#ff9da7",
                                        "#9c755f", "#499894", "#d37295", "#86bcb6"};
// Twelve colours, which colourOf reuses in turn: index 12 gets the same colour as index 0.
constexpr std::size_t paletteSize = sizeof palette / sizeof palette[0];
constexpr std::string_view noZoneColour = "#8c8c8c";

// The total time as the budget table writes it: in the precision of the file.
std::string totalTimeText(const StoredTime& time) {
  // A single precision time is narrowed back to float before it is written. Held as a double, a
  // float 0.1 is 0.10000000149011612, and the extra digits would suggest a precision the file does
  // not have.
  return time.doublePrecision ? exactNumber(time.value)
                              : exactNumber(static_cast<float>(time.value));
}

std::string colourOf(std::size_t index) { return std::string(palette[index % paletteSize]); }

// The prefix keeps a zone and a composite zone of the same name apart: "1" becomes "zone:1" or
// "composite:1". The key goes into the data-page attributes of the section and its charts.
std::string pageKey(PageKind kind, std::string_view zone) {
  return (kind == PageKind::zone ? "zone:" : "composite:") + std::string(zone);
}

// Used both for the links of the zone list and for the ids of the sections, so the two match. A
// composite "A" gives "composite-65". The cast to unsigned char keeps codes above 127 from turning
// negative, and an empty name is treated as "?", which gives 63.
std::string anchorOf(PageKind kind, std::string_view zone) {
  if (kind == PageKind::zone) return "zone-" + std::string(zone);
  // Composite zone names may be punctuation: the anchor spells the character's code.
  return "composite-" + std::to_string(static_cast<unsigned char>(zone.empty() ? '?' : zone[0]));
}

struct PageRef {
  PageKind kind;
  std::string zone;
  std::string title;  // "Zone 3", "Composite zone A"
  std::string name;   // the zone's name, or the composite's members
  const ReportCompositeZone* composite = nullptr;
};

// The value keeps its sign although the search compares magnitudes. Discrepancies that are not a
// number are counted apart, so found can be false while notANumber is above zero.
struct LargestDiscrepancy {
  bool found = false;
  float value = 0;
  std::size_t step = 0;
  std::string where;
  std::size_t notANumber = 0;
};

class PageWriter {
 public:
  // The order of the steps matters: assignTermColours walks the pages that listPages collects. The
  // arguments are kept as references and a view, so they must outlive the writer.
  PageWriter(const ReportRunInfo& info, const BudgetHistory& history, const ReportDataBlock& data,
             std::string_view stopReason)
      : info_(info), history_(history), data_(data), stopReason_(stopReason) {
    steps_ = history_.stepCount();
    chooseXAxis();
    listPages();
    assignTermColours();
  }

  // The page in three blocks: all before the data block's text, the text (written from the
  // data block's own storage: a long run's is large), and all after it.
  void write(BlockSink& out) {
    // A rough guess at the size, to spare repeated growth of the string: 100 time steps and 10
    // pages reserve 68096 bytes. A wrong guess costs time or memory, not correctness.
    out_.reserve(4096 + steps_ * pages_.size() * 64);
    out_ += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    out_ += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out_ += "<meta name=\"generator\" content=\"varnostelk " + html(info_.programVersion) + "\">\n";
    out_ += "<title>Zone budgets: " + html(info_.budgetFile) + "</title>\n";
    out_ += reportErrorRecorder;
    out_ += "<style>";
    out_ += reportStyle;
    out_ += "</style>\n</head>\n<body>\n";
    writeHeader();
    writeSummary();
    writeZoneList();
    writeMatrix();
    writeZoneSections();
    out_ += "<footer>Written by varnostelk " + html(info_.programVersion) +
            ". Flows are in the units of the flow model, as in the listing. The numbers of "
            "the page are also held in the page as JSON (element "
            "<code>varnostelk-data</code>), with the same columns and values as the budget "
            "table (<code>--csv</code>).</footer>\n";
    writeRunBlock();
    // The opening tag has to be the last text before the block is handed over, because the JSON
    // that follows is the content of this element.
    out_ += "<script type=\"application/json\" id=\"varnostelk-data\">";
    out.writeBlock(out_);
    // The text is already with the sink, so its memory is given up before the data block is
    // written. This also means that write can be called once per writer.
    out_.clear();
    out_.shrink_to_fit();
    data_.writeJson(out);
    std::string tail = "</script>\n<script>";
    tail += reportScript;
    tail += "</script>\n</body>\n</html>\n";
    out.writeBlock(tail);
  }

 private:
  // Total time serves as the axis if every step has a finite one and each is greater than the one
  // before. Times 10, 20, 20 fail at the third step, and the charts then use 1, 2, 3. With no
  // steps at all the sequence is chosen too.
  void chooseXAxis() {
    const auto& steps = history_.timeSteps();
    bool byTime = !steps.empty();
    for (std::size_t step = 0; step < steps.size() && byTime; ++step) {
      const auto& time = steps[step].totalTime;
      if (!time || !std::isfinite(time->value)) byTime = false;
      // The previous step's time can be read without a check, since the loop ends as soon as a
      // step has none.
      if (byTime && step > 0 && !(time->value > steps[step - 1].totalTime->value)) byTime = false;
    }
    // A span of times beyond the range of doubles cannot be drawn to scale.
    if (byTime && !std::isfinite(steps.back().totalTime->value -
                                 std::min(0.0, steps.front().totalTime->value))) {
      byTime = false;
    }
    byTime_ = byTime;
    xs_.resize(steps.size());
    for (std::size_t step = 0; step < steps.size(); ++step) {
      xs_[step] = byTime ? steps[step].totalTime->value : static_cast<double>(step + 1);
    }
    xLabel_ = byTime ? "total time" : "time step sequence";
  }

  std::string zoneName(std::int32_t zone) const {
    const auto found = info_.zoneNames.find(zone);
    return found == info_.zoneNames.end() ? std::string() : found->second;
  }

  // "Zone 4" or "Zone 4 (upper aquifer)".
  std::string zoneLabel(std::int32_t zone) const {
    std::string label = "Zone " + std::to_string(zone);
    const std::string name = zoneName(zone);
    if (!name.empty()) label += " (" + name + ")";
    return label;
  }

  // Zones come first in number order, then the composites in the order of the run information.
  // This order carries through to the zone list, the sections and the handing out of term colours.
  // If the zone file was not read, there are no zone pages.
  void listPages() {
    const std::int32_t highest = info_.highestZone.value_or(0);
    for (std::int32_t zone = 1; zone <= highest; ++zone) {
      pages_.push_back({PageKind::zone, std::to_string(zone), "Zone " + std::to_string(zone),
                        zoneName(zone), nullptr});
    }
    for (const ReportCompositeZone& composite : info_.composites) {
      std::string members = "zones ";
      for (std::size_t index = 0; index < composite.members.size(); ++index) {
        // The last member is joined by "and", the others by commas: members 1, 2 and 5 read "zones
        // 1, 2 and 5".
        if (index > 0) members += index + 1 == composite.members.size() ? " and " : ", ";
        members += std::to_string(composite.members[index]);
      }
      pages_.push_back({PageKind::composite, composite.name, "Composite zone " + composite.name,
                        members, &composite});
    }
  }

  // Colours are handed out in the order in which labels first appear over all pages, so a term has
  // the same colour in every section. Pages without history add no labels.
  void assignTermColours() {
    for (const PageRef& ref : pages_) {
      const PageHistory* page = history_.page(ref.kind, ref.zone);
      if (page == nullptr) continue;
      for (const std::string& label : page->termLabels) {
        // The map's size is the next free colour index. A label already present leaves the map as
        // it is, so repeats use up no colour.
        termColours_.try_emplace(label, colourOf(termColours_.size()));
      }
    }
  }

  std::string stepName(std::size_t step) const {
    const TimeStepName& name = history_.timeSteps()[step];
    std::string text = "time step " + std::to_string(name.timeStep) + " of stress period " +
                       std::to_string(name.stressPeriod);
    if (name.totalTime) text += " (total time " + totalTimeText(*name.totalTime) + ")";
    return text;
  }

  void writeHeader() {
    out_ += "<header><h1>Zone budgets</h1><p class=\"files\">";
    out_ += "<span>Budget file <b>" + html(info_.budgetFile) + "</b></span>";
    out_ += "<span>Zone file <b>" + html(info_.zoneFile) + "</b></span>";
    out_ += "<span>Listing <b>" + html(info_.listingFile) + "</b></span></p>";
    out_ +=
        "<nav><a href=\"#summary\">Summary</a><a href=\"#zones\">Zones</a>"
        "<a href=\"#exchanges\">Exchanges</a><a href=\"#budgets\">Budgets over time</a></nav>"
        "</header>\n";
    // The message is escaped before it goes into the page, as it is free text and may hold
    // characters that HTML reads as markup.
    if (!stopReason_.empty()) {
      out_ += "<div class=\"stopped\" role=\"alert\"><b>The run stopped early.</b> ";
      appendHtml(out_, stopReason_);
      out_ += "<br>This report holds the " + countText(static_cast<long long>(steps_)) +
              (steps_ == 1 ? " time step" : " time steps") +
              " finished before the stop; the listing keeps the pages written before it.</div>\n";
    }
  }

  LargestDiscrepancy largestDiscrepancy() const {
    LargestDiscrepancy largest;
    for (const PageRef& ref : pages_) {
      const PageHistory* page = history_.page(ref.kind, ref.zone);
      if (page == nullptr) continue;
      for (std::size_t step = 0; step < steps_; ++step) {
        if (!page->presentAt(step)) continue;
        const float value = page->percentDiscrepancyAt(step);
        if (std::isnan(value)) {
          ++largest.notANumber;
          continue;
        }
        // The first number is taken even if it is 0, so found tells whether there was one at all.
        // Later values must be strictly larger in magnitude: of 0.5, -0.8 and 0.8 the result is
        // -0.8, at the earlier place.
        if (!largest.found || std::fabs(value) > std::fabs(largest.value)) {
          // The whole record is replaced, so the count gathered so far has to be carried over or
          // it would start again from zero.
          largest = {true, value, step, ref.title, largest.notANumber};
        }
      }
    }
    return largest;
  }

  // The name is escaped here but the value is inserted as HTML, so that callers can use tags in
  // it. Callers must escape any text that comes from file names, zone names or messages.
  void fact(std::string_view name, const std::string& valueHtml) {
    out_ += "<tr><th>";
    appendHtml(out_, name);
    out_ += "</th><td>" + valueHtml + "</td></tr>";
  }

  void writeSummary() {
    out_ += "<section id=\"summary\"><h2>Summary</h2><table class=\"facts\">";
    fact("Budget file", html(info_.budgetFile));
    fact("Zone file", html(info_.zoneFile));
    fact("Listing", html(info_.listingFile));
    if (info_.grid) {
      const GridSize& grid = *info_.grid;
      fact("Grid", countText(grid.layers) + (grid.layers == 1 ? " layer, " : " layers, ") +
                       countText(grid.rows) + (grid.rows == 1 ? " row, " : " rows, ") +
                       countText(grid.columns) + (grid.columns == 1 ? " column" : " columns") +
                       " (" + countText(grid.cellCount) + " cells)");
    }
    // Not set and zero mean different things. Before the zone file is read both rows are left out;
    // a highest zone of 0 gives the row "none".
    if (info_.highestZone) {
      const std::int32_t highest = *info_.highestZone;
      std::string zones = highest == 0   ? "none"
                          : highest == 1 ? "zone 1"
                                         : "zones 1 to " + std::to_string(highest);
      zones += "; zone 0 stands for the cells of no zone";
      fact("Zones", zones);
      std::string composites;
      for (const ReportCompositeZone& composite : info_.composites) {
        if (!composites.empty()) composites += "; ";
        composites += "<b>" + html(composite.name) + "</b> = ";
        for (std::size_t index = 0; index < composite.members.size(); ++index) {
          if (index > 0) composites += " + ";
          composites += std::to_string(composite.members[index]);
        }
      }
      fact("Composite zones", composites.empty() ? "none" : composites);
    }
    std::string steps = countText(static_cast<long long>(steps_));
    if (steps_ > 0) {
      // A set counts distinct stress periods: steps in periods 1, 1, 2 and 2 are reported as 4 in
      // 2 stress periods.
      std::set<std::int32_t> periods;
      for (const TimeStepName& name : history_.timeSteps()) periods.insert(name.stressPeriod);
      steps += " in " + countText(static_cast<long long>(periods.size())) +
               (periods.size() == 1 ? " stress period" : " stress periods");
      steps += ": " + html(stepName(0)) + (steps_ > 1 ? " to " + html(stepName(steps_ - 1)) : "");
    }
    fact("Time steps", steps);
    fact("Charts against", byTime_ ? "the total time of the budget file"
                                   : "the sequence of time steps (the budget file does not give "
                                     "an increasing total time for every time step)");
    const LargestDiscrepancy largest = largestDiscrepancy();
    if (largest.found) {
      std::string text = "<b>" + html(pageDiscrepancy(largest.value)) + " %</b> (" +
                         html(exactNumber(largest.value)) + ") in " + html(largest.where) + ", " +
                         html(stepName(largest.step));
      if (largest.notANumber > 0) {
        text += "; " + countText(static_cast<long long>(largest.notANumber)) +
                " pages have a percent discrepancy that is not a number";
      }
      fact("Largest percent discrepancy", text);
    } else if (largest.notANumber > 0) {
      fact("Largest percent discrepancy", "none: every page's percent discrepancy is not a number");
    }
    fact("Run", stopReason_.empty()
                    ? std::string("complete: every time step of the budget file")
                    : "<span class=\"bad\">stopped early: " + html(stopReason_) + "</span>");
    out_ += "</table></section>\n";
  }

  // Every listed page gets a row, even one without history, which shows 0 time steps and empty
  // discrepancy cells. Its link still works, because writeZoneSection writes a section with that
  // anchor too.
  void writeZoneList() {
    out_ +=
        "<section id=\"zones\"><h2>Zones</h2><table class=\"list\"><thead><tr><th>zone</th>"
        "<th>name</th><th class=\"n\">time steps with a page</th>"
        "<th class=\"n\">largest percent discrepancy</th><th>at</th></tr></thead><tbody>";
    for (const PageRef& ref : pages_) {
      const PageHistory* page = history_.page(ref.kind, ref.zone);
      std::size_t present = 0;
      bool found = false;
      float largest = 0;
      std::size_t at = 0;
      if (page != nullptr) {
        for (std::size_t step = 0; step < steps_; ++step) {
          if (!page->presentAt(step)) continue;
          // Counted before the test for a number, so a step whose discrepancy is not a number
          // still counts as having a page.
          ++present;
          const float value = page->percentDiscrepancyAt(step);
          if (std::isnan(value)) continue;
          if (!found || std::fabs(value) > std::fabs(largest)) {
            found = true;
            largest = value;
            at = step;
          }
        }
      }
      out_ += "<tr><td><a href=\"#" + anchorOf(ref.kind, ref.zone) + "\">" + html(ref.title) +
              "</a></td><td>" + html(ref.name) + "</td><td class=\"n\">" +
              countText(static_cast<long long>(present)) + "</td><td class=\"n\">";
      if (found) out_ += html(pageDiscrepancy(largest)) + " %";
      out_ += "</td><td>";
      if (found) out_ += html(stepName(at));
      out_ += "</td></tr>";
    }
    out_ += "</tbody></table></section>\n";
  }

  // matrix[a][b]: water from zone a into zone b in the time step, from the zone pages.
  std::vector<std::vector<double>> exchangeMatrix(std::size_t step) const {
    // One row and column more than the highest zone, for zone 0: three zones give a 4 by 4 matrix,
    // indexed by zone number. Flows that no page gives stay 0.
    const auto size = static_cast<std::size_t>(info_.highestZone.value_or(0)) + 1;
    std::vector<std::vector<double>> matrix(size, std::vector<double>(size, 0.0));
    for (std::size_t zone = 1; zone < size; ++zone) {
      const PageHistory* page = history_.page(PageKind::zone, std::to_string(zone));
      if (page == nullptr || !page->presentAt(step)) continue;
      for (const auto& [partner, flows] : page->exchanges) {
        const auto other = static_cast<std::size_t>(partner);
        // A negative partner becomes a huge unsigned number in the cast, so this one test keeps
        // both ends of the range from indexing outside the matrix.
        if (other >= size) continue;
        matrix[zone][other] = flows.out.at(step);
        // The loop over zone pages starts at 1, so row 0 is filled from the inflow side. Other
        // inflows are not used: water from zone 3 into zone 2 is taken from the OUT section of
        // zone 3.
        if (other == 0) matrix[0][zone] = flows.in.at(step);
      }
    }
    return matrix;
  }

  void writeMatrix() {
    out_ += "<section id=\"exchanges\"><h2>Water exchanged between zones</h2>";
    // Without a time step there is no last step to show, and steps_ - 1 below would wrap around to
    // a huge index.
    if (steps_ == 0 || info_.highestZone.value_or(0) == 0) {
      out_ += "<p>No time step was reported.</p></section>\n";
      return;
    }
    const std::size_t step = steps_ - 1;
    out_ +=
        "<p class=\"note\">Each cell is the flow from the zone of its row into the zone of "
        "its column, as the OUT sections of the zone pages give it; zone 0 is the cells of no "
        "zone. The colour deepens with the flow.</p>";
    out_ += "<p class=\"controls\" id=\"matrix-controls\">Time step: <b id=\"matrix-step\">" +
            html(stepName(step)) + "</b> (the last)</p>";
    out_ += "<div class=\"scroll\"><table class=\"matrix\" id=\"matrix\">";
    appendMatrixBody(exchangeMatrix(step));
    out_ += "</table></div></section>\n";
  }

  // Colours are scaled to the largest finite flow of this one matrix, so the same shade can stand
  // for different flows in different time steps. Infinite values are kept out of the scale, as
  // they would fade all others to the lightest shade.
  void appendMatrixBody(const std::vector<std::vector<double>>& matrix) {
    const std::size_t size = matrix.size();
    double largest = 0;
    for (const auto& row : matrix) {
      for (const double value : row) {
        if (std::isfinite(value)) largest = std::max(largest, std::fabs(value));
      }
    }
    out_ += "<thead><tr><th class=\"corner\">from \\ to</th>";
    for (std::size_t to = 0; to < size; ++to) {
      out_ += "<th title=\"" + html(zoneLabel(static_cast<std::int32_t>(to))) + "\">" +
              std::to_string(to) + "</th>";
    }
    out_ += "</tr></thead><tbody>";
    for (std::size_t from = 0; from < size; ++from) {
      const std::string fromName = zoneName(static_cast<std::int32_t>(from));
      out_ += "<tr><th title=\"" + html(zoneLabel(static_cast<std::int32_t>(from))) + "\">" +
              std::to_string(from);
      if (!fromName.empty()) out_ += " <span class=\"zn\">" + html(fromName) + "</span>";
      out_ += "</th>";
      for (std::size_t to = 0; to < size; ++to) {
        if (from == to) {
          out_ += "<td class=\"self\"></td>";
          continue;
        }
        const double value = matrix[from][to];
        if (value == 0.0) {
          out_ += "<td></td>";
          continue;
        }
        // The square root keeps small flows visible. With a largest flow of 100, a flow of 25 has
        // share 0.5 and lightness 97 - 28 = 69, and the largest itself gets 42. A value that is
        // not finite takes the darkest shade.
        const double share =
            std::isfinite(value) && largest > 0 ? std::sqrt(std::fabs(value) / largest) : 1.0;
        const int lightness = 97 - static_cast<int>(std::lround(share * 55));
        out_ += "<td style=\"background:hsl(211,62%," + std::to_string(lightness) + "%)";
        // Dark cells switch to white text to stay readable, which begins at about 46.5 percent of
        // the largest flow.
        if (lightness < 60) out_ += ";color:#fff";
        out_ += "\" title=\"" + html(zoneLabel(static_cast<std::int32_t>(from))) + " to " +
                html(zoneLabel(static_cast<std::int32_t>(to))) + ": " + exactNumber(value) + "\">" +
                html(shortNumber(value, 3)) + "</td>";
      }
      out_ += "</tr>";
    }
    out_ += "</tbody>";
  }

  // Gives the range over the finite values and the last value as it stands. The flag lets the
  // first value replace the starting zeros: 3 and 5 give "3 to 5", not "0 to 5". With no finite
  // value the range reads 0 to 0.
  std::string seriesTitle(std::string_view what, const FlowSeries& series) const {
    double low = 0;
    double high = 0;
    bool any = false;
    for (std::size_t step = 0; step < steps_; ++step) {
      const double value = series.at(step);
      if (!std::isfinite(value)) continue;
      low = any ? std::min(low, value) : value;
      high = any ? std::max(high, value) : value;
      any = true;
    }
    std::string title(what);
    title += ": " + shortNumber(low, 5) + " to " + shortNumber(high, 5);
    if (steps_ > 0) title += ", last " + shortNumber(series.at(steps_ - 1), 5);
    return title;
  }

  ChartLine flowLine(const std::string& colour, const FlowSeries& series, bool outflow,
                     std::string title) const {
    ChartLine line{colour, std::vector<double>(steps_), false, std::move(title)};
    for (std::size_t step = 0; step < steps_; ++step) {
      // Outflow is stored as given and negated just for drawing, so 12.5 is drawn at -12.5, below
      // the axis. The title comes from the series before negation and keeps the original sign.
      line.values[step] = outflow ? -series.at(step) : series.at(step);
    }
    return line;
  }

  struct LegendItem {
    std::string colour;
    std::string label;
    bool zero = false;
  };

  void appendLegend(const std::vector<LegendItem>& items) {
    out_ += "<ul class=\"legend\">";
    for (const LegendItem& item : items) {
      out_ += item.zero ? "<li class=\"zero\">" : "<li>";
      out_ += "<i style=\"background:" + item.colour + "\"></i>";
      appendHtml(out_, item.label);
      if (item.zero) out_ += " (zero throughout)";
      out_ += "</li>";
    }
    out_ += "</ul>";
  }

  // The frame is taken by value because the caller sets what differs between charts and this
  // method fills in the shared x axis. The axis starts from zero for total time, but not for the
  // step sequence.
  void appendChart(const std::string& key, std::string_view chart, std::string_view heading,
                   ChartFrame frame, const std::vector<ChartLine>& lines,
                   const std::vector<LegendItem>& legend) {
    out_ += "<figure><figcaption>";
    appendHtml(out_, heading);
    out_ += "</figcaption>";
    frame.xs = xs_;
    frame.xLabel = xLabel_;
    frame.xFromZero = byTime_;
    // The two attributes together identify the chart in the page. The key is escaped because a
    // composite's name may be a quotation mark or an ampersand.
    frame.attributes = "data-page=\"" + html(key) + "\" data-chart=\"" + std::string(chart) + "\"";
    appendLineChart(out_, frame, lines);
    appendLegend(legend);
    out_ += "</figure>";
  }

  void writeZoneSections() {
    out_ +=
        "<section id=\"budgets\"><h2>Budgets over time</h2><p class=\"note\">For every zone "
        "and composite zone: each budget term's inflow (above the axis) and outflow (below "
        "it), the water exchanged with each other zone, and the percent discrepancy, "
        "against the " +
        xLabel_ +
        ". Hover over a chart for the numbers of a time step; click it to show them in "
        "the table below the charts. Flows are in the model's units (L**3/T).</p>";
    for (const PageRef& ref : pages_) writeZoneSection(ref);
    out_ += "</section>\n";
  }

  void writeZoneSection(const PageRef& ref) {
    const std::string key = pageKey(ref.kind, ref.zone);
    out_ += "<section class=\"zone\" id=\"" + anchorOf(ref.kind, ref.zone) + "\" data-page=\"" +
            html(key) + "\"><h3>" + html(ref.title);
    if (!ref.name.empty()) out_ += " <span class=\"zn\">" + html(ref.name) + "</span>";
    out_ += "</h3>";
    const PageHistory* page = history_.page(ref.kind, ref.zone);
    if (page == nullptr) {
      out_ +=
          "<p class=\"note\">No flow in any time step reported: the listing has no page of "
          "it.</p></section>";
      return;
    }
    out_ += "<div class=\"charts\">";

    std::vector<ChartLine> lines;
    std::vector<LegendItem> legend;
    // Labels and terms run in parallel, so one index serves both. A term without flow draws no
    // line but stays in the legend, marked as zero throughout.
    for (std::size_t index = 0; index < page->termLabels.size(); ++index) {
      const std::string& label = page->termLabels[index];
      const FlowSeriesPair& flows = page->terms[index];
      // The lookup finds every label, since assignTermColours went through the same pages and the
      // history does not change while the page is written.
      const std::string colour = termColours_.at(label);
      const bool in = flows.in.anyFlow(steps_);
      const bool out = flows.out.anyFlow(steps_);
      if (in)
        lines.push_back(flowLine(colour, flows.in, false, seriesTitle(label + " in", flows.in)));
      if (out) {
        lines.push_back(flowLine(colour, flows.out, true, seriesTitle(label + " out", flows.out)));
      }
      legend.push_back({colour, label, !in && !out});
    }
    ChartFrame terms;
    terms.yLabel = "flow (L**3/T)";
    terms.mirrored = true;
    terms.description = ref.title + ": inflow and outflow of each budget term over time";
    appendChart(key, "terms", "Budget terms", terms, lines, legend);

    lines.clear();
    legend.clear();
    for (const auto& [partner, flows] : page->exchanges) {
      // Zone 1 takes the first palette colour, so a partner looks the same on every page. Zone 0
      // needs its own grey, as 0 - 1 would wrap around.
      const std::string colour = partner == 0 ? std::string(noZoneColour)
                                              : colourOf(static_cast<std::size_t>(partner) - 1);
      const std::string label = zoneLabel(partner);
      const bool in = flows.in.anyFlow(steps_);
      const bool out = flows.out.anyFlow(steps_);
      // Unlike budget terms, partners without any flow are left out of the legend too, which keeps
      // it short when there are many zones.
      if (!in && !out) continue;
      if (in)
        lines.push_back(flowLine(colour, flows.in, false, seriesTitle("from " + label, flows.in)));
      if (out)
        lines.push_back(flowLine(colour, flows.out, true, seriesTitle("to " + label, flows.out)));
      legend.push_back({colour, label, false});
    }
    ChartFrame exchanges;
    exchanges.yLabel = "flow (L**3/T)";
    exchanges.mirrored = true;
    exchanges.description = ref.title + ": water received from and given to each other zone";
    appendChart(key, "exchanges", "Exchanges with other zones", exchanges, lines, legend);

    lines.clear();
    legend.clear();
    ChartLine discrepancy{"#333333", std::vector<double>(steps_), false, {}};
    // The discrepancies are copied into a FlowSeries so that seriesTitle can describe them in the
    // same way as flows. The title has to be made before the line is moved into the list.
    FlowSeries asSeries;
    for (std::size_t step = 0; step < steps_; ++step) {
      discrepancy.values[step] = static_cast<double>(page->percentDiscrepancyAt(step));
      asSeries.add(step, discrepancy.values[step]);
    }
    discrepancy.title = seriesTitle("percent discrepancy", asSeries);
    lines.push_back(std::move(discrepancy));
    ChartFrame frame;
    frame.yLabel = "percent";
    // Discrepancies far below the listing's 0.01 draw as the flat line they are.
    frame.minimumSpan = 0.1;
    frame.description = ref.title + ": percent discrepancy over time";
    appendChart(key, "discrepancy", "Percent discrepancy", frame, lines, {});
    out_ += "</div>";
    writeNumbersTable(ref, *page);
    out_ += "</section>";
  }

  // The page's numbers of its last time step as a table: IN and OUT side by side.
  void writeNumbersTable(const PageRef& ref, const PageHistory& page) {
    // Searches backwards for the last step with a page, holding step one above the candidate so
    // that the unsigned index never drops below zero. With 5 steps and pages in the first three,
    // it stops at 3 and the decrement below gives 2. Ending at 0 means no page, and no table.
    std::size_t step = steps_;
    while (step > 0 && !page.presentAt(step - 1)) --step;
    if (step == 0) return;
    --step;
    out_ += "<details class=\"numbers\"><summary>Numbers of <span class=\"step\">" +
            html(stepName(step)) +
            "</span></summary><table class=\"budget\"><thead><tr><th></th>"
            "<th class=\"n\">IN</th><th class=\"n\">OUT</th></tr></thead><tbody>";
    // The cell shows the number in the form of the listing page, and its title gives the exact
    // value on hovering.
    const auto cell = [&](double value) {
      return "<td class=\"n\" title=\"" + exactNumber(value) + "\">" + html(pageNumber(value)) +
             "</td>";
    };
    for (std::size_t index = 0; index < page.termLabels.size(); ++index) {
      out_ += "<tr><th>" + html(page.termLabels[index]) + "</th>" +
              cell(page.terms[index].in.at(step)) + cell(page.terms[index].out.at(step)) + "</tr>";
    }
    for (const auto& [partner, flows] : page.exchanges) {
      const double in = flows.in.at(step);
      const double out = flows.out.at(step);
      // Partners that exchange nothing in this step get no row, even if they do in others. A value
      // that is not a number does not equal 0, so its row stays.
      if (in == 0.0 && out == 0.0) continue;
      out_ += "<tr><th>" + html(zoneLabel(partner)) + "</th>" + cell(in) + cell(out) + "</tr>";
    }
    out_ += "<tr class=\"total\"><th>Total</th>" + cell(page.totals.in.at(step)) +
            cell(page.totals.out.at(step)) + "</tr>";
    out_ += "<tr><th>IN - OUT</th>" + cell(page.inMinusOut.at(step)) + "<td></td></tr>";
    const float discrepancy = page.percentDiscrepancyAt(step);
    out_ += "<tr><th>Percent discrepancy</th><td class=\"n\" title=\"" + exactNumber(discrepancy) +
            "\">" + html(pageDiscrepancy(discrepancy)) + "</td><td></td></tr>";
    out_ += "</tbody></table></details>";
    (void)ref;
  }

  // What the script needs besides the data block: the time steps as the charts place them,
  // and the zone names.
  void writeRunBlock() {
    // The four arrays run in parallel, with one entry for each time step in history order, so one
    // index picks the same step in all of them. The x values are those the charts are drawn with;
    // another source would put hover positions out of line.
    std::string sp = "[";
    std::string ts = "[";
    std::string x = "[";
    std::string label = "[";
    for (std::size_t step = 0; step < steps_; ++step) {
      const TimeStepName& name = history_.timeSteps()[step];
      if (step > 0) {
        sp += ',';
        ts += ',';
        x += ',';
        label += ',';
      }
      sp += std::to_string(name.stressPeriod);
      ts += std::to_string(name.timeStep);
      appendJsonNumber(x, xs_[step]);
      appendJsonString(label, stepName(step));
    }
    std::string names = "{";
    for (const auto& [zone, name] : info_.zoneNames) {
      // The string starts as a single brace, so a length above 1 means that a name has been
      // written and a comma is due.
      if (names.size() > 1) names += ',';
      // JSON allows only strings as keys, so the zone number is quoted, as in {"4":"upper
      // aquifer"}.
      names += "\"" + std::to_string(zone) + "\":";
      appendJsonString(names, name);
    }
    names += '}';
    out_ += "<script type=\"application/json\" id=\"varnostelk-run\">{\"sp\":" + sp +
            "],\"ts\":" + ts + "],\"x\":" + x + "],\"label\":" + label +
            "],\"highestZone\":" + std::to_string(info_.highestZone.value_or(0)) +
            ",\"names\":" + names + "}</script>\n";
  }

  // The writer owns none of these three objects. It lives for the single expression in writePage,
  // during which the report holds them unchanged.
  const ReportRunInfo& info_;
  const BudgetHistory& history_;
  const ReportDataBlock& data_;
  std::string_view stopReason_;
  std::size_t steps_ = 0;
  // Set once by chooseXAxis, then read by the summary and by every chart, so that the text about
  // the axis and the axis itself agree.
  bool byTime_ = false;
  std::vector<double> xs_;
  std::string xLabel_;
  std::vector<PageRef> pages_;
  std::map<std::string, std::string> termColours_;
  // Holds the page up to the opening tag of the data block; every write method appends to it, so
  // the order of their calls is the order of the page.
  std::string out_;
};

}  // namespace

// Each call builds a new writer from the stores and changes nothing in the report, so the page can
// be produced more than once.
void HtmlReport::writePage(BlockSink& out, std::string_view stopReason) const {
  PageWriter(info_, history_, data_, stopReason).write(out);
}

// Collects the blocks of writePage in memory, so the returned text is the same page that a sink
// would receive.
std::string HtmlReport::page(std::string_view stopReason) const {
  StringBlockSink out;
  writePage(out, stopReason);
  return out.text();
}

}  // namespace varnostelk
