/*
 * Gathers what the sections of the report page share, and writes the page's head, header and end.
 * The ReportPage constructor settles the x axis, the place of each time step on it, the list of
 * zone and composite pages and a colour for each term label; the section writers then only read
 * them. writePageHead has to come before writePageBody, which runs the sections in page order and
 * closes the document.
 */
#include <cmath>

#include "varnostelk/statement_rows.h"
#include "webreport/html_text.h"
#include "webreport/json_text.h"
#include "webreport/page_sections.h"
#include "webreport/report_assets.h"

namespace varnostelk {

namespace {

// Colours that stay apart for most readers, and print.
constexpr std::string_view palette[] = {"#4e79a7", "#f28e2b", "#e15759", "#76b7b2",
                                        "#59a14f", "#b6992d", "#b07aa1", "#ff9da7",
                                        "#9c755f", "#499894", "#d37295", "#86bcb6"};

// Total time is chosen only if every step has a finite one and each is greater than the one
// before. Times 1, 2, 2 fail at the third step, and the whole page then counts steps instead.
XAxis chooseXAxis(const std::vector<TimeStepIdentity>& steps) {
  if (steps.empty()) return XAxis::stepSequence;
  for (std::size_t step = 0; step < steps.size(); ++step) {
    const auto& time = steps[step].totalTime;
    if (!time || !std::isfinite(time->value)) return XAxis::stepSequence;
    // The step before has already passed the test above, so its total time can be read without
    // asking again.
    if (step > 0 && !(time->value > steps[step - 1].totalTime->value)) return XAxis::stepSequence;
  }
  // A span of times beyond the range of doubles cannot be drawn to scale.
  if (!std::isfinite(steps.back().totalTime->value -
                     std::min(0.0, steps.front().totalTime->value))) {
    // The charts start at 0 when the first time is positive, so the span runs from the lower of
    // the two. Times of -1e308 and 1e308 are each finite, but their difference is not.
    return XAxis::stepSequence;
  }
  return XAxis::totalTime;
}

ReportPageRef zoneRef(std::int32_t zone, const BudgetHistory& history) {
  const std::string number = std::to_string(zone);
  // The values are matched by position and several are texts, so two swapped ones would still
  // compile. Zone 3 gives "Zone 3", "zone:3" and "zone-3".
  return {PageKind::zone,
          zone,
          number,
          "Zone " + number,
          {},
          "zone:" + number,
          "zone-" + number,
          history.page(PageKind::zone, zone)};
}

ReportPageRef compositeRef(std::int32_t place, const ReportCompositeZone& composite,
                           const BudgetHistory& history) {
  std::string members = "zones ";
  for (std::size_t index = 0; index < composite.members.size(); ++index) {
    // The last member is joined by "and": members 1, 2, 3 read "zones 1, 2 and 3".
    if (index > 0) members += index + 1 == composite.members.size() ? " and " : ", ";
    members += std::to_string(composite.members[index]);
  }
  // Composite zone names may be punctuation: the anchor spells the character's code.
  const auto code = static_cast<unsigned char>(composite.name.empty() ? '?' : composite.name[0]);
  // A composite zone A gets the anchor "composite-65", and an empty name counts as "?", giving 63.
  // The unsigned cast keeps codes above 127 from turning negative.
  return {PageKind::composite,
          place,
          composite.name,
          "Composite zone " + composite.name,
          members,
          "composite:" + composite.name,
          "composite-" + std::to_string(code),
          history.page(PageKind::composite, place)};
}

// How the script calls a kind of row that is no term.
std::string_view scriptName(RowKind kind) {
  // These names become the keys of rowNames in the page's JSON, so a change here must be made in
  // the script too.
  switch (kind) {
    case RowKind::exchange:
      return "exchange";
    case RowKind::total:
      return "total";
    case RowKind::inMinusOut:
      return "inMinusOut";
    case RowKind::percentDiscrepancy:
      return "percentDiscrepancy";
    case RowKind::term:
      break;
  }
  return "term";
}

}  // namespace

// There are 12 colours and the index wraps: index 12 gets the colour of index 0 again.
std::string_view paletteColour(std::size_t index) { return palette[index % std::size(palette)]; }

ReportPage::ReportPage(const ReportRunInfo& runInfo, const BudgetHistory& runHistory,
                       std::string_view stopMessage)
    : info(runInfo), history(runHistory), stopReason(stopMessage), steps(runHistory.stepCount()) {
  xAxis = chooseXAxis(history.timeSteps());
  xs.resize(steps);
  for (std::size_t step = 0; step < steps; ++step) {
    // The total time is read unchecked because chooseXAxis picks that axis only when every step
    // has one. In the sequence the first step stands at 1, not 0.
    xs[step] = xAxis == XAxis::totalTime ? history.timeSteps()[step].totalTime->value
                                         : static_cast<double>(step + 1);
  }
  // Zone 0 gets no page, and an unknown highest zone gives no zone pages at all. Composite places
  // below count from 1 as well.
  for (std::int32_t zone = 1; zone <= info.highestZone.value_or(0); ++zone) {
    pages.push_back(zoneRef(zone, history));
  }
  for (std::size_t index = 0; index < info.composites.size(); ++index) {
    pages.push_back(
        compositeRef(static_cast<std::int32_t>(index + 1), info.composites[index], history));
  }
  for (const ReportPageRef& ref : pages) {
    if (ref.history == nullptr) continue;
    for (const std::string& label : ref.history->termLabels) {
      // A label takes the next colour when first met and keeps it on later pages, so a term looks
      // the same throughout. The order of `pages` thus decides the colours.
      termColours.try_emplace(label, paletteColour(termColours.size()));
    }
  }
}

std::string ReportPage::stepName(std::size_t step) const {
  // `step` counts from 0 and must be below the number of steps; it is not checked here.
  const TimeStepIdentity& name = history.timeSteps()[step];
  std::string text = "time step " + std::to_string(name.timeStep) + " of stress period " +
                     std::to_string(name.stressPeriod);
  if (name.totalTime) {
    text += " (total time ";
    appendTotalTime(text, *name.totalTime);
    text += ')';
  }
  return text;
}

void writePageHead(std::string& out, const ReportRunInfo& info) {
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<meta name=\"generator\" content=\"varnostelk " + html(info.programVersion) + "\">\n";
  out += "<title>Zone budgets: " + html(info.budgetFile) + "</title>\n<script>";
  // The assets go in unescaped, since HTML escapes are not undone inside script and style
  // elements. None may therefore hold the closing tag of its own element.
  out += reportErrorRecorder;
  out += "</script>\n<style>";
  out += reportStyle;
  out += "</style>\n</head>\n<body>\n";
}

void writePageBody(std::string& out, const ReportPage& page) {
  writePageHeader(out, page);
  writeSummary(out, page);
  writeZoneList(out, page);
  writeExchangeSection(out, page);
  writeBudgetSections(out, page);
  // This closes body and html, so a new section has to go before it.
  writePageEnd(out, page);
}

void writePageHeader(std::string& out, const ReportPage& page) {
  const ReportRunInfo& info = page.info;
  out += "<header><h1>Zone budgets</h1><p class=\"files\">";
  out += "<span>Budget file <b>" + html(info.budgetFile) + "</b></span>";
  out += "<span>Zone file <b>" + html(info.zoneFile) + "</b></span>";
  out += "<span>Listing <b>" + html(info.listingFile) + "</b></span></p>";
  out +=
      "<nav><a href=\"#summary\">Summary</a><a href=\"#zones\">Zones</a>"
      "<a href=\"#exchanges\">Exchanges</a><a href=\"#budgets\">Budgets over time</a></nav>"
      "</header>\n";
  // An empty stop reason means a complete run, which needs no notice.
  if (page.stopReason.empty()) return;
  out += "<div class=\"stopped\" role=\"alert\"><b>The run stopped early.</b> ";
  appendHtml(out, page.stopReason);
  out += "<br>This report holds the " + countText(static_cast<long long>(page.steps)) +
         (page.steps == 1 ? " time step" : " time steps") +
         " finished before the stop; the listing keeps the pages written before it.</div>\n";
}

void writePageEnd(std::string& out, const ReportPage& page) {
  out += "<footer>Written by varnostelk " + html(page.info.programVersion) +
         ". Flows are in the units of the flow model, as in the listing. Every number of the "
         "budget table (<code>--csv</code>) is also held in the page as JSON (element "
         "<code>varnostelk-data</code>), with the table's columns and texts.</footer>\n";
  // What the script needs besides the data block: where the charts place each time step, its
  // name, and the names of the rows that are no terms.
  std::string x = "[";
  // Both arrays get one entry a step, so the same index means the same step in each. Their closing
  // brackets come with the text that joins them below.
  std::string label = "[";
  for (std::size_t step = 0; step < page.steps; ++step) {
    if (step > 0) {
      x += ',';
      label += ',';
    }
    appendJsonNumber(x, page.xs[step]);
    appendJsonString(label, page.stepName(step));
  }
  std::string rowNames = "{";
  for (const RowKind kind : namedRowKinds) {
    // A size above 1 means that something follows the opening brace, so a comma is due.
    if (rowNames.size() > 1) rowNames += ',';
    rowNames += '"' + std::string(scriptName(kind)) + "\":";
    appendJsonString(rowNames, rowName(kind));
  }
  out += "<script type=\"application/json\" id=\"varnostelk-run\">{\"x\":" + x +
         "],\"label\":" + label +
         "],\"highestZone\":" + std::to_string(page.info.highestZone.value_or(0)) +
         ",\"rowNames\":" + rowNames + "}}</script>\n<script>";
  // The script stands after the elements of the page because an inline script runs as soon as it
  // is parsed, and would not find elements that come later.
  out += reportScript;
  out += "</script>\n</body>\n</html>\n";
}

}  // namespace varnostelk
