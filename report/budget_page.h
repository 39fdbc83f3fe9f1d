#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "listing/edit_layout.h"
#include "listing/item.h"
#include "listing/line_sink.h"
#include "report/flow_direction.h"
#include "report/percent_discrepancy.h"

namespace varnostelk {

// The lines that zone pages and composite zone pages have in common. Every value field begins
// in column 37. One page writer serves every page of a run: the line it puts together keeps
// its room from page to page.
class BudgetPage {
 public:
  explicit BudgetPage(LineSink& listing) : listing_(listing) {}

  LineSink& listing() { return listing_; }

  // The page mark, a blank and the 80 characters of the title, then a blank line.
  void writePageStart(std::string_view reportTitle);
  // The heading of a zone page and of a composite zone page, and its rule of hyphens.
  void writeZoneHeading(std::int32_t zone, std::int32_t timeStep, std::int32_t stressPeriod);
  void writeCompositeHeading(std::string_view name, std::int32_t timeStep,
                             std::int32_t stressPeriod);
  // The line naming the member zones of a composite zone, and the line of their numbers.
  void writeMemberLines(std::string_view name, std::span<const std::int32_t> members);
  // The column heading down to the "IN:" section heading.
  void writeColumnHeading();
  // One term line: the 16-character label, " =" and the value.
  void writeTermLine(std::string_view label, double value);
  // One exchange line of a zone page, "Zone  2 to  1 =" and the value: the partner first in
  // the IN section, the page's own zone first in the OUT section.
  void writeZoneExchangeLine(FlowDirection direction, std::int32_t ownZone, std::int32_t partner,
                             double value);
  // One exchange line of a composite zone page, "Zone  3 to A =" in the IN section and
  // "Zone A to  3 =" in the OUT section, then the value.
  void writeCompositeExchangeLine(FlowDirection direction, std::string_view name,
                                  std::int32_t partner, double value);
  // The inflow total and the "OUT:" section heading.
  void writeInflowTotal(double totalIn);
  // The outflow total, the difference and the percent discrepancy, each as worked out once for
  // the page.
  void writeOutflowTotalAndDiscrepancy(double totalOut, double inMinusOut, float discrepancy);

 private:
  LineSink& listing_;
  // `indent` blanks, the label, " =" and the value in G14.5: a term line or a total.
  void writeValueLine(std::size_t indent, std::string_view label, double value);
  // The rest of a heading whose subject stands in line_, and the rule under it.
  void finishHeading(std::int32_t timeStep, std::int32_t stressPeriod, std::size_t ruleLength);
  // Term and exchange lines are written in place from the start of line_: room for `length`
  // characters, and the line that ends at `end`.
  char* lineRoom(std::size_t length);
  void writeLineTo(const char* end);

  std::string line_;  // the line being put together
};

}  // namespace varnostelk
