/*
 * Writes the summary table at the top of the report: the files, the grid, the zones, the time
 * steps, the largest percent discrepancy and how the run ended. writeSummary adds the rows in
 * order through fact, and leaves out those whose data the run does not have. The discrepancy comes
 * from a scan of every page at every time step.
 */
#include <cmath>
#include <set>

#include "webreport/html_text.h"
#include "webreport/page_sections.h"

namespace varnostelk {

namespace {

struct LargestDiscrepancy {
  bool found = false;
  float value = 0;
  std::size_t step = 0;
  std::string where;
  std::size_t notANumber = 0;
};

// Sizes are compared without sign but kept with it, and the first of equals wins: -0.5 followed by
// 0.5 stays -0.5.
LargestDiscrepancy largestDiscrepancy(const ReportPage& page) {
  LargestDiscrepancy largest;
  for (const ReportPageRef& ref : page.pages) {
    if (ref.history == nullptr) continue;
    for (std::size_t step = 0; step < page.steps; ++step) {
      if (!ref.history->presentAt(step)) continue;
      const float value = ref.history->percentDiscrepancyAt(step);
      // NaN has to be set aside first. Taken as the first value it would stay the largest, since
      // every comparison with it is false.
      if (std::isnan(value)) {
        ++largest.notANumber;
        continue;
      }
      if (!largest.found || std::fabs(value) > std::fabs(largest.value)) {
        // The whole struct is replaced, so the count so far is handed over; left out, it would
        // fall back to 0.
        largest = {true, value, step, ref.title, largest.notANumber};
      }
    }
  }
  return largest;
}

// The name is escaped here but the value is not, as it may hold tags. Callers escape the texts
// they put into it.
void fact(std::string& out, std::string_view name, const std::string& valueHtml) {
  out += "<tr><th>";
  appendHtml(out, name);
  out += "</th><td>" + valueHtml + "</td></tr>";
}

std::string plural(long long count, std::string_view one, std::string_view many) {
  // The words bring their own blanks and commas: 1 with " layer, " gives "1 layer, ".
  return countText(count) + std::string(count == 1 ? one : many);
}

}  // namespace

void writeSummary(std::string& out, const ReportPage& page) {
  const ReportRunInfo& info = page.info;
  out += "<section id=\"summary\"><h2>Summary</h2><table class=\"facts\">";
  fact(out, "Budget file", html(info.budgetFile));
  fact(out, "Zone file", html(info.zoneFile));
  fact(out, "Listing", html(info.listingFile));
  if (info.grid) {
    const GridSize& grid = *info.grid;
    fact(out, "Grid",
         plural(grid.layers, " layer, ", " layers, ") + plural(grid.rows, " row, ", " rows, ") +
             plural(grid.columns, " column", " columns") + " (" + countText(grid.cellCount) +
             " cells)");
  }
  // Without a highest zone both the zones and the composite zones go unmentioned, rather than
  // being reported as "none".
  if (info.highestZone) {
    const std::int32_t highest = *info.highestZone;
    std::string zones = highest == 0   ? "none"
                        : highest == 1 ? "zone 1"
                                       : "zones 1 to " + std::to_string(highest);
    zones += "; zone 0 stands for the cells of no zone";
    fact(out, "Zones", zones);
    std::string composites;
    for (const ReportCompositeZone& composite : info.composites) {
      if (!composites.empty()) composites += "; ";
      composites += "<b>" + html(composite.name) + "</b> = ";
      for (std::size_t index = 0; index < composite.members.size(); ++index) {
        if (index > 0) composites += " + ";
        composites += std::to_string(composite.members[index]);
      }
    }
    fact(out, "Composite zones", composites.empty() ? "none" : composites);
  }
  const auto steps = static_cast<long long>(page.steps);
  std::string stepsText = countText(steps);
  // With no steps there is no stepName(0), and page.steps - 1 would wrap around.
  if (steps > 0) {
    std::set<std::int32_t> periods;
    // The set counts a period once: steps in periods 1, 1, 2 make two stress periods.
    for (const TimeStepIdentity& step : page.history.timeSteps()) periods.insert(step.stressPeriod);
    stepsText += " in " + plural(static_cast<long long>(periods.size()), " stress period",
                                 " stress periods");
    stepsText += ": " + html(page.stepName(0)) +
                 (steps > 1 ? " to " + html(page.stepName(page.steps - 1)) : "");
  }
  fact(out, "Time steps", stepsText);
  fact(out, "Charts against",
       page.xAxis == XAxis::totalTime ? "the total time of the budget file"
                                      : "the sequence of time steps (the budget file does not "
                                        "give an increasing total time for every time step)");
  const LargestDiscrepancy largest = largestDiscrepancy(page);
  if (largest.found) {
    std::string text = "<b>" + html(pageDiscrepancy(largest.value)) + " %</b> (" +
                       html(exactNumber(largest.value)) + ") in " + html(largest.where) + ", " +
                       html(page.stepName(largest.step));
    if (largest.notANumber > 0) {
      // The count is of pages at time steps, so one zone with NaN in three steps adds three.
      text += "; " + countText(static_cast<long long>(largest.notANumber)) +
              " pages have a percent discrepancy that is not a number";
    }
    fact(out, "Largest percent discrepancy", text);
  } else if (largest.notANumber > 0) {
    // Reached when no page had a number to compare. With no pages at all the row is left out.
    fact(out, "Largest percent discrepancy",
         "none: every page's percent discrepancy is not a number");
  }
  fact(out, "Run",
       page.stopReason.empty()
           ? std::string("complete: every time step of the budget file")
           : "<span class=\"bad\">stopped early: " + html(page.stopReason) + "</span>");
  out += "</table></section>\n";
}

}  // namespace varnostelk
