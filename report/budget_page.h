#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "listing/edit_layout.h"
#include "listing/item.h"
#include "listing/line_sink.h"
#include "report/budget_csv.h"

namespace varnostelk {

// The statements that zone pages and composite zone pages have in common. Every value field
// begins in column 37. Each number is written to the listing and handed, in page order, to the
// budget table when the run keeps one, so that both show the same sums.
class BudgetPage {
 public:
  // Starts the page's rows in the table; `zone` names the zone as the table shows it.
  BudgetPage(LineSink& listing, BudgetCsv* table, PageKind kind, std::string_view zone);

  LineSink& listing() { return listing_; }

  // The page mark, a blank and the 80 characters of the title, then a blank line.
  void writePageStart(std::string_view reportTitle);
  // The column heading down to the "IN:" section heading.
  void writeColumnHeading();
  // One term line: the 16-character label, " =" and the value.
  void writeTermLine(FlowDirection direction, std::string_view label, double value);
  // One exchange line of a zone page, "Zone  2 to  1 =" and the value: the partner first in
  // the IN section, the page's own zone first in the OUT section.
  void writeZoneExchangeLine(FlowDirection direction, std::int32_t ownZone, std::int32_t partner,
                             double value);
  // One exchange line in the layout of the page; its items are the partner, the page's own
  // zone and the value in the IN section, the page's own zone first in the OUT section.
  void writeExchangeLine(FlowDirection direction, const EditLayout& layout, Item ownZone,
                         std::int32_t partner, double value);
  // The inflow total and the "OUT:" section heading.
  void writeInflowTotal(double totalIn);
  // The outflow total, the difference and the percent discrepancy.
  void writeOutflowTotalAndDiscrepancy(double totalIn, double totalOut);

 private:
  LineSink& listing_;
  BudgetCsv* table_;
  // `indent` blanks, the label, " =" and the value in G14.5: a term line or a total.
  void writeValueLine(std::size_t indent, std::string_view label, double value);

  std::string line_;  // the line being put together
};

// ((in - out) * 100) / ((in + out) * 0.5) in 64 bits, rounded to 32 bits.
float percentDiscrepancy(double totalIn, double totalOut);

}  // namespace varnostelk
