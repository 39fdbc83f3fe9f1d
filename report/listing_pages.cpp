/*
 * Lays out one budget statement as one listing page, choosing between a zone page and a composite
 * zone page by the statement's kind. Both layouts keep the same order: page start, heading, column
 * heading, inflows with their total, outflows with theirs, and the discrepancy last. The page
 * writer is built on the same listing that the free lines go to, so the order of the calls is the
 * order of the output. Nothing is kept from one statement to the next.
 */
#include "report/listing_pages.h"

#include "listing/write_statement.h"

namespace varnostelk {

// Any kind other than zone is laid out as a composite page.
void ListingPages::statement(const BudgetStatement& statement) {
  if (statement.kind == PageKind::zone) {
    writeZonePage(statement);
  } else {
    writeCompositePage(statement);
  }
}

void ListingPages::writeZonePage(const BudgetStatement& statement) {
  const std::int32_t zone = statement.zone;
  page_.writePageStart(reportTitle_);
  page_.writeZoneHeading(zone, statement.step.timeStep, statement.step.stressPeriod);
  // Written straight to the listing, between two calls on the page writer; moving it moves the
  // line in the page.
  writeFree(listing_);
  page_.writeColumnHeading();
  // Each term and each exchange holds both directions, but the page shows the whole inflow side
  // before the outflow side. The two lists are therefore walked twice, first for the in values and
  // then for the out values, in the same order so that the halves match line by line.
  for (const TermFlow& term : statement.terms) page_.writeTermLine(term.label, term.in);
  for (const ZoneExchange& exchange : statement.exchanges) {
    page_.writeZoneExchangeLine(FlowDirection::in, zone, exchange.partner, exchange.in);
  }
  page_.writeInflowTotal(statement.totalIn);
  for (const TermFlow& term : statement.terms) page_.writeTermLine(term.label, term.out);
  for (const ZoneExchange& exchange : statement.exchanges) {
    page_.writeZoneExchangeLine(FlowDirection::out, zone, exchange.partner, exchange.out);
  }
  // The totals, the difference and the percentage are taken from the statement as they are;
  // nothing is summed again here, so they need not equal the sum of the rounded lines above.
  page_.writeOutflowTotalAndDiscrepancy(statement.totalOut, statement.inMinusOut,
                                        statement.percentDiscrepancy);
}

// Differs from a zone page in naming the composite instead of a zone number and in listing its
// members before the columns. The page reads compositeName and members, and does not use the
// statement's zone.
void ListingPages::writeCompositePage(const BudgetStatement& statement) {
  const std::string_view name = statement.compositeName;
  page_.writePageStart(reportTitle_);
  page_.writeCompositeHeading(name, statement.step.timeStep, statement.step.stressPeriod);
  writeFree(listing_);
  // The member list belongs to the heading, with a free line on either side to set it apart from
  // the columns.
  page_.writeMemberLines(name, statement.members);
  writeFree(listing_);
  page_.writeColumnHeading();
  for (const TermFlow& term : statement.terms) page_.writeTermLine(term.label, term.in);
  for (const ZoneExchange& exchange : statement.exchanges) {
    page_.writeCompositeExchangeLine(FlowDirection::in, name, exchange.partner, exchange.in);
  }
  page_.writeInflowTotal(statement.totalIn);
  for (const TermFlow& term : statement.terms) page_.writeTermLine(term.label, term.out);
  for (const ZoneExchange& exchange : statement.exchanges) {
    page_.writeCompositeExchangeLine(FlowDirection::out, name, exchange.partner, exchange.out);
  }
  page_.writeOutflowTotalAndDiscrepancy(statement.totalOut, statement.inMinusOut,
                                        statement.percentDiscrepancy);
}

}  // namespace varnostelk
