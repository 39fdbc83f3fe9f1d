#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "webreport/budget_history.h"
#include "webreport/html_report.h"
#include "webreport/svg_line_chart.h"

namespace varnostelk {

// A zone or composite zone of the report, as its sections name it.
struct ReportPageRef {
  PageKind kind = PageKind::zone;
  std::int32_t zone = 0;  // the zone number, or the composite zone's place from 1
  std::string name;       // the number, or the composite zone's character
  std::string title;      // "Zone 3", "Composite zone A"
  std::string members;    // "zones 3 and 4" for a composite zone
  std::string key;        // "zone:3", "composite:A": the kind and zone of its data rows
  std::string anchor;     // "zone-3", "composite-65"
  const PageHistory* history = nullptr;  // none when it never had a page
};

// What every section of the page is drawn from, worked out once when the run ends.
struct ReportPage {
  ReportPage(const ReportRunInfo& info, const BudgetHistory& history, std::string_view stopReason);

  // "time step 2 of stress period 1 (total time 20)".
  std::string stepName(std::size_t step) const;
  std::string_view termColour(const std::string& label) const { return termColours.at(label); }

  const ReportRunInfo& info;
  const BudgetHistory& history;
  std::string_view stopReason;  // empty for a complete run
  std::size_t steps = 0;
  XAxis xAxis = XAxis::stepSequence;
  std::vector<double> xs;  // the x of each time step in the charts
  std::vector<ReportPageRef> pages;
  std::map<std::string, std::string_view> termColours;
};

// The colours of the charts' lines, which stay apart for most readers, and print: the index-th.
std::string_view paletteColour(std::size_t index);

// The sections of the page, each by a writer of its own, in page order.
// <!DOCTYPE html> up to <body>: the title, the error recorder, the styles.
void writePageHead(std::string& out, const ReportRunInfo& info);
// Everything after the data block: header, sections, footer, the script.
void writePageBody(std::string& out, const ReportPage& page);
void writePageHeader(std::string& out, const ReportPage& page);
void writeSummary(std::string& out, const ReportPage& page);
// The zones with their names: the one place of the page that holds a zone's name.
void writeZoneList(std::string& out, const ReportPage& page);
void writeExchangeSection(std::string& out, const ReportPage& page);
void writeBudgetSections(std::string& out, const ReportPage& page);
void writePageEnd(std::string& out, const ReportPage& page);

}  // namespace varnostelk
