#include "report/budget_page.h"

#include "listing/edit_layout.h"
#include "listing/number_format.h"
#include "listing/write_statement.h"

namespace varnostelk {

namespace {

struct SharedLayouts {
  EditLayout pageMark = EditLayout::parse(R"~(("1"/1X,A))~");
  EditLayout columnHeading = EditLayout::parse(
      R"~((23X,"Budget Term",5X,"Flow (L**3/T)"/23X,29("-")//13X,"IN:"/13X,"---"))~");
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

BudgetPage::BudgetPage(LineSink& listing, BudgetCsv* table, PageKind kind, std::string_view zone)
    : listing_(listing), table_(table) {
  if (table_ != nullptr) table_->startPage(kind, zone);
}

void BudgetPage::writePageStart(std::string_view reportTitle) {
  writeLayout(listing_, layouts().pageMark, {reportTitle});
  writeFree(listing_);
}

void BudgetPage::writeColumnHeading() { writeLayout(listing_, layouts().columnHeading); }

// Term and exchange lines, most of every page, are put together field by field: the same text
// that writeLayout gives with (18X,A," =",G14.5) and with (21X,"Zone",I3," to",I3," =",G14.5),
// to which the tests hold them, without taking a layout apart for every line.
void BudgetPage::writeTermLine(FlowDirection direction, std::string_view label, double value) {
  line_.assign(18, ' ');
  line_ += label;
  line_ += " =";
  appendGeneral(line_, 14, 5, value);
  listing_.writeLine(line_);
  if (table_ != nullptr) table_->addTerm(direction, label, value);
}

void BudgetPage::writeZoneExchangeLine(FlowDirection direction, std::int32_t ownZone,
                                       std::int32_t partner, double value) {
  const bool in = direction == FlowDirection::in;
  line_.assign(21, ' ');
  line_ += "Zone";
  appendInteger(line_, 3, in ? partner : ownZone);
  line_ += " to";
  appendInteger(line_, 3, in ? ownZone : partner);
  line_ += " =";
  appendGeneral(line_, 14, 5, value);
  listing_.writeLine(line_);
  if (table_ != nullptr) table_->addExchange(direction, partner, value);
}

void BudgetPage::writeExchangeLine(FlowDirection direction, const EditLayout& layout, Item ownZone,
                                   std::int32_t partner, double value) {
  if (direction == FlowDirection::in) {
    writeLayout(listing_, layout, {partner, ownZone, value});
  } else {
    writeLayout(listing_, layout, {ownZone, partner, value});
  }
  if (table_ != nullptr) table_->addExchange(direction, partner, value);
}

void BudgetPage::writeInflowTotal(double totalIn) {
  writeFree(listing_);
  writeLayout(listing_, layouts().totalIn, {totalIn});
  writeFree(listing_);
  writeLayout(listing_, layouts().outHeading);
  if (table_ != nullptr) table_->addTotal(FlowDirection::in, totalIn);
}

void BudgetPage::writeOutflowTotalAndDiscrepancy(double totalIn, double totalOut) {
  const double inMinusOut = totalIn - totalOut;
  const float discrepancy = percentDiscrepancy(totalIn, totalOut);
  writeFree(listing_);
  writeLayout(listing_, layouts().totalOut, {totalOut});
  writeFree(listing_);
  writeLayout(listing_, layouts().inMinusOut, {inMinusOut});
  writeFree(listing_);
  writeLayout(listing_, layouts().discrepancy, {discrepancy});
  if (table_ != nullptr) {
    table_->addTotal(FlowDirection::out, totalOut);
    table_->addInMinusOut(inMinusOut);
    table_->addPercentDiscrepancy(discrepancy);
  }
}

float percentDiscrepancy(double totalIn, double totalOut) {
  const double difference = (totalIn - totalOut) * 100.0;
  const double mean = (totalIn + totalOut) * 0.5;
  return static_cast<float>(difference / mean);
}

}  // namespace varnostelk
