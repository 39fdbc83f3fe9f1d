/*
 * Writes the part of the web page that shows budgets over time: for each zone or composite zone a
 * heading, three charts and a table frame for the numbers of one step. writeBudgetSections walks
 * the pages, and writeBudgetSection decides whether a page is drawn before it hands it to a
 * ChartWriter. That class gathers lines and legend items in two shared lists, which writeChart
 * writes out and empties, so everything for one chart must be added before its writeChart call.
 */
#include <cmath>
#include <optional>

#include "webreport/html_text.h"
#include "webreport/page_sections.h"

namespace varnostelk {

namespace {

constexpr std::string_view noZoneColour = "#8c8c8c";
constexpr std::string_view flowAxis = "flow (L**3/T)";

// One legend entry; `zero` marks a term kept in the legend although neither of its directions has
// a line.
struct LegendItem {
  std::string colour;
  std::string label;
  bool zero = false;
};

// The palette in zone order; zone 0 grey.
std::string exchangeColour(std::int32_t partner) {
  // Zone 1 takes the first palette colour. Zero and below must leave here first, as partner - 1
  // would otherwise turn into a huge unsigned index.
  if (partner <= 0) return std::string(noZoneColour);
  return std::string(paletteColour(static_cast<std::size_t>(partner - 1)));
}

// Draws the charts of one page. It keeps references to its arguments, so they must outlive it, and
// ref.history must not be null, because writeCharts dereferences it.
class ChartWriter {
 public:
  ChartWriter(std::string& out, const ReportPage& page, const ReportPageRef& ref)
      : out_(out), page_(page), ref_(ref) {}

  void writeCharts() {
    const PageHistory& history = *ref_.history;
    for (std::size_t index = 0; index < history.termLabels.size(); ++index) {
      const std::string& label = history.termLabels[index];
      // termColour looks the label up with at(), which throws for a label without an entry, so
      // page_.termColours must cover each label in the history.
      addFlows(std::string(page_.termColour(label)), label, label + " in", label + " out",
               history.term(index), true);
    }
    ChartFrame terms;
    terms.yLabel = flowAxis;
    terms.mirrored = true;
    terms.description = ref_.title + ": inflow and outflow of each budget term over time";
    writeChart("terms", "Budget terms", terms);

    for (std::size_t index = 0; index < history.partners.size(); ++index) {
      const std::int32_t partner = history.partners[index];
      const std::string zone = "Zone " + std::to_string(partner);
      // Partners without flow in either direction are left out of the legend, whereas terms stay
      // in it.
      addFlows(exchangeColour(partner), zone, "from " + zone, "to " + zone, history.exchange(index),
               false);
    }
    ChartFrame exchanges;
    exchanges.yLabel = flowAxis;
    exchanges.mirrored = true;
    exchanges.description = ref_.title + ": water received from and given to each other zone";
    writeChart("exchanges", "Exchanges with other zones", exchanges);

    // The discrepancy is a single line with no legend entry. Steps without the page hold NaN,
    // which seriesTitle leaves out of the range, though a NaN in the last step does show as "last
    // NaN".
    ChartLine discrepancy{"#333333", std::vector<double>(page_.steps), false, {}};
    for (std::size_t step = 0; step < page_.steps; ++step) {
      discrepancy.values[step] = static_cast<double>(history.percentDiscrepancyAt(step));
    }
    // Has to come before the move, which takes the values away.
    discrepancy.title = seriesTitle("percent discrepancy", discrepancy.values);
    lines_.push_back(std::move(discrepancy));
    ChartFrame frame;
    frame.yLabel = "percent";
    // Discrepancies far below the listing's 0.01 draw as the flat line they are.
    frame.minimumSpan = 0.1;
    frame.description = ref_.title + ": percent discrepancy over time";
    writeChart("discrepancy", "Percent discrepancy", frame);
  }

 private:
  // The lines of a pair of series: inflow above the axis, outflow below. A pair with no flow
  // is in the legend only when `keepZero`.
  void addFlows(const std::string& colour, const std::string& label, const std::string& inTitle,
                const std::string& outTitle, const FlowSeriesPair& flows, bool keepZero) {
    const bool in = flows.in.anyFlow(page_.steps);
    const bool out = flows.out.anyFlow(page_.steps);
    if (!in && !out && !keepZero) return;
    if (in) lines_.push_back(line(colour, flows.in, 1, inTitle));
    if (out) lines_.push_back(line(colour, flows.out, -1, outTitle));
    // Inflow and outflow share a colour, so one entry stands for both.
    legend_.push_back({colour, label, !in && !out});
  }

  // Builds one line with its values multiplied by `sign`, while the title gives the range as it
  // was before the sign. An outflow of 3 and then 7.5 draws as -3 and -7.5 and is titled "to Zone
  // 2: 3 to 7.5, last 7.5".
  ChartLine line(const std::string& colour, const FlowSeries& series, double sign,
                 const std::string& what) const {
    ChartLine drawn{colour, {}, false, {}};
    drawn.values.reserve(page_.steps);
    double low = 0;
    double high = 0;
    // Lets the first finite value set both ends of the range: flows of 5 and 9 must give a low of
    // 5, not the initial 0.
    bool any = false;
    for (std::size_t step = 0; step < page_.steps; ++step) {
      const double value = series.at(step);
      drawn.values.push_back(sign * value);
      if (!std::isfinite(value)) continue;
      low = any ? std::min(low, value) : value;
      high = any ? std::max(high, value) : value;
      any = true;
    }
    // Multiplying by `sign` again restores the stored flow, since it is 1 or -1.
    drawn.title = seriesTitle(
        what, low, high,
        drawn.values.empty() ? std::nullopt : std::optional(sign * drawn.values.back()));
    return drawn;
  }

  // WHAT: LOW to HIGH, last LAST (the range of the finite values).
  static std::string seriesTitle(std::string_view what, double low, double high,
                                 std::optional<double> last) {
    std::string title(what);
    title += ": " + shortNumber(low, 5) + " to " + shortNumber(high, 5);
    if (last) title += ", last " + shortNumber(*last, 5);
    return title;
  }

  static std::string seriesTitle(std::string_view what, const std::vector<double>& values) {
    double low = 0;
    double high = 0;
    bool any = false;
    for (const double value : values) {
      if (!std::isfinite(value)) continue;
      low = any ? std::min(low, value) : value;
      high = any ? std::max(high, value) : value;
      any = true;
    }
    return seriesTitle(what, low, high,
                       values.empty() ? std::nullopt : std::optional(values.back()));
  }

  void writeChart(std::string_view chart, std::string_view heading, ChartFrame frame) {
    out_ += "<figure><figcaption>";
    appendHtml(out_, heading);
    out_ += "</figcaption>";
    frame.xs = page_.xs;
    frame.xAxis = page_.xAxis;
    frame.attributes =
        "data-page=\"" + html(ref_.key) + "\" data-chart=\"" + std::string(chart) + "\"";
    appendLineChart(out_, frame, lines_);
    out_ += "<ul class=\"legend\">";
    for (const LegendItem& item : legend_) {
      out_ += item.zero ? "<li class=\"zero\">" : "<li>";
      out_ += "<i style=\"background:" + item.colour + "\"></i>";
      appendHtml(out_, item.label);
      if (item.zero) out_ += " (zero throughout)";
      out_ += "</li>";
    }
    out_ += "</ul></figure>";
    // The next chart starts from empty lists; left full, they would put this chart's lines and
    // legend into it.
    lines_.clear();
    legend_.clear();
  }

  std::string& out_;
  const ReportPage& page_;
  const ReportPageRef& ref_;
  std::vector<ChartLine> lines_;
  std::vector<LegendItem> legend_;
};

// A page with no history, or whose history has no step present, gets only a note; the early return
// also keeps a null history away from ChartWriter.
void writeBudgetSection(std::string& out, const ReportPage& page, const ReportPageRef& ref) {
  out += "<section class=\"zone\" id=\"" + ref.anchor + "\" data-page=\"" + html(ref.key) +
         "\"><h3>" + html(ref.title);
  if (!ref.members.empty()) out += " <span class=\"zn\">" + html(ref.members) + "</span>";
  out += "</h3>";
  const std::optional<std::size_t> last =
      ref.history == nullptr ? std::nullopt : ref.history->lastPresent();
  if (!last || *last >= page.steps) {
    out +=
        "<p class=\"note\">No flow in any time step reported: the listing has no page of "
        "it.</p></section>";
    return;
  }
  out += "<div class=\"charts\">";
  ChartWriter(out, page, ref).writeCharts();
  out += "</div>";
  // The numbers of a time step, the last with a page at first: the script draws them.
  out += "<details class=\"numbers\" data-step=\"" + std::to_string(*last) +
         "\"><summary>Numbers of <span class=\"step\">" + html(page.stepName(*last)) +
         "</span></summary><table class=\"budget\"><thead><tr><th></th>"
         "<th class=\"n\">IN</th><th class=\"n\">OUT</th></tr></thead><tbody></tbody></table>"
         "</details></section>";
}

}  // namespace

void writeBudgetSections(std::string& out, const ReportPage& page) {
  out +=
      "<section id=\"budgets\"><h2>Budgets over time</h2><p class=\"note\">For every zone "
      "and composite zone: each budget term's inflow (above the axis) and outflow (below "
      "it), the water exchanged with each other zone, and the percent discrepancy, "
      "against the " +
      std::string(xAxisLabel(page.xAxis)) +
      ". Hover over a chart for the numbers of a time step; click it to show them in "
      "the table below the charts. Flows are in the model's units (L**3/T).</p>";
  for (const ReportPageRef& ref : page.pages) writeBudgetSection(out, page, ref);
  out += "</section>\n";
}

}  // namespace varnostelk
