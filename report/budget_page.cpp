#include "report/budget_page.h"

#include "listing/edit_layout.h"
#include "listing/write_statement.h"

namespace varnostelk {

namespace {

struct SharedLayouts {
  EditLayout pageMark = EditLayout::parse(R"~(("1"/1X,A))~");
  EditLayout columnHeading = EditLayout::parse(
      R"~((23X,"Budget Term",5X,"Flow (L**3/T)"/23X,29("-")//13X,"IN:"/13X,"---"))~");
  EditLayout termLine = EditLayout::parse(R"~((18X,A," =",G14.5))~");
  EditLayout totalIn = EditLayout::parse(R"~((26X,"Total IN =",G14.5))~");
  EditLayout outHeading = EditLayout::parse(R"~((13X,"OUT:"/13X,4("-")))~");
  EditLayout totalOut = EditLayout::parse(R"~((25X,"Total OUT =",G14.5))~");
  EditLayout inMinusOut = EditLayout::parse(R"~((26X,"IN - OUT =",G14.5))~");
  EditLayout discrepancy = EditLayout::parse(R"~((15X,"Percent Discrepancy =",F20.2))~");
};

const SharedLayouts& layouts() {
  static const SharedLayouts parsed;
  return parsed;
}

}  // namespace

void writePageStart(LineSink& listing, std::string_view reportTitle) {
  writeLayout(listing, layouts().pageMark, {reportTitle});
  writeFree(listing);
}

void writeColumnHeading(LineSink& listing) { writeLayout(listing, layouts().columnHeading); }

void writeTermLine(LineSink& listing, std::string_view label, double value) {
  writeLayout(listing, layouts().termLine, {label, value});
}

void writeInflowTotal(LineSink& listing, double totalIn) {
  writeFree(listing);
  writeLayout(listing, layouts().totalIn, {totalIn});
  writeFree(listing);
  writeLayout(listing, layouts().outHeading);
}

void writeOutflowTotalAndDiscrepancy(LineSink& listing, double totalIn, double totalOut) {
  writeFree(listing);
  writeLayout(listing, layouts().totalOut, {totalOut});
  writeFree(listing);
  writeLayout(listing, layouts().inMinusOut, {totalIn - totalOut});
  writeFree(listing);
  writeLayout(listing, layouts().discrepancy, {percentDiscrepancy(totalIn, totalOut)});
}

float percentDiscrepancy(double totalIn, double totalOut) {
  const double difference = (totalIn - totalOut) * 100.0;
  const double mean = (totalIn + totalOut) * 0.5;
  return static_cast<float>(difference / mean);
}

}  // namespace varnostelk
