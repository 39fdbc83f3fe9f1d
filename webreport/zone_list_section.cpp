/*
 * Appends two sections of the report page to one HTML string: a table with a row for each page
 * reference, and the section of flows between zones. The table's figures are worked out here from
 * each page's history, while the matrix table is left empty for the page's script. Both functions
 * only append and read the same page data, so the order of calls sets the order of the sections.
 */
#include <cmath>

#include "webreport/html_text.h"
#include "webreport/page_sections.h"

namespace varnostelk {

void writeZoneList(std::string& out, const ReportPage& page) {
  out +=
      "<section id=\"zones\"><h2>Zones</h2><table class=\"list\" id=\"zone-list\"><thead><tr>"
      "<th>zone</th><th>name</th><th class=\"n\">time steps with a page</th>"
      "<th class=\"n\">largest percent discrepancy</th><th>at</th></tr></thead><tbody>";
  for (const ReportPageRef& ref : page.pages) {
    std::size_t present = 0;
    bool found = false;
    float largest = 0;
    std::size_t at = 0;
    // A page without a history runs no step: its row is still written, with 0 steps and the last
    // two cells empty.
    for (std::size_t step = 0; ref.history != nullptr && step < page.steps; ++step) {
      if (!ref.history->presentAt(step)) continue;
      ++present;
      const float value = ref.history->percentDiscrepancyAt(step);
      // A step without a number still counts as present. It must be skipped before the comparison:
      // taken as the first value, a NaN would stay, since no comparison with it is true.
      if (std::isnan(value)) continue;
      // Sizes are compared without sign but the signed value is kept, and a tie keeps the earlier
      // step: -3, 3, 2 gives -3 at the first. The flag lets a page whose values are all 0 still
      // show 0.
      if (!found || std::fabs(value) > std::fabs(largest)) {
        found = true;
        largest = value;
        at = step;
      }
    }
    std::string name = ref.members;
    if (ref.kind == PageKind::zone) {
      const auto named = page.info.zoneNames.find(ref.zone);
      if (named != page.info.zoneNames.end()) name = named->second;
    }
    out += "<tr data-page=\"" + html(ref.key) + "\"><td><a href=\"#" + ref.anchor + "\">" +
           html(ref.title) + "</a></td><td class=\"name\">" + html(name) + "</td><td class=\"n\">" +
           countText(static_cast<long long>(present)) + "</td><td class=\"n\">";
    if (found) out += html(pageDiscrepancy(largest)) + " %";
    out += "</td><td>";
    if (found) out += html(page.stepName(at));
    out += "</td></tr>";
  }
  out += "</tbody></table></section>\n";
}

void writeExchangeSection(std::string& out, const ReportPage& page) {
  out += "<section id=\"exchanges\"><h2>Water exchanged between zones</h2>";
  if (page.steps == 0 || page.info.highestZone.value_or(0) == 0) {
    out += "<p>No time step was reported.</p></section>\n";
    return;
  }
  // The page's script draws the table, for any time step, from the data block.
  out +=
      "<p class=\"note\">Each cell is the flow from the zone of its row into the zone of "
      "its column, as the OUT sections of the zone pages give it; zone 0 is the cells of no "
      "zone. The colour deepens with the flow.</p>";
  // The return above for zero steps is what makes steps - 1 the index of a last step.
  out += "<p class=\"controls\" id=\"matrix-controls\">Time step: <b>" +
         html(page.stepName(page.steps - 1)) + "</b> (the last)</p>";
  out +=
      "<noscript><p>The table is drawn by the page's script.</p></noscript>"
      "<div class=\"scroll\"><table class=\"matrix\" id=\"matrix\"></table></div></section>\n";
}

}  // namespace varnostelk
