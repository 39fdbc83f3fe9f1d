#include "report/budget_page.h"

#include <string>
#include <vector>

#include "listing/edit_layout.h"
#include "listing/number_format.h"
#include "listing/write_statement.h"

namespace varnostelk {

namespace {

// Collects the lines a layout writes.
class LineList final : public LineSink {
 public:
  std::size_t freeFormWidth() const override { return 80; }
  void writeLine(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// The lines of a layout that takes no item, as writeLayout writes them: the same on every page.
std::vector<std::string> linesOf(const char* notation) {
  LineList list;
  writeLayout(list, EditLayout::parse(notation));
  return list.lines;
}

struct SharedLayouts {
  // For member lists that do not fill exactly one line of numbers: none, or more than fifteen.
  EditLayout memberLines = EditLayout::parse(
      R"~((5X,"Zone ",A," consists of the following numeric zones:"/1(5X,15I4)))~");
  std::vector<std::string> columnHeading =
      linesOf(R"~((23X,"Budget Term",5X,"Flow (L**3/T)"/23X,29("-")//13X,"IN:"/13X,"---"))~");
  std::vector<std::string> outHeading = linesOf(R"~((13X,"OUT:"/13X,4("-")))~");
};

const SharedLayouts& layouts() {
  static const SharedLayouts parsed;
  return parsed;
}

void writeLines(LineSink& sink, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) sink.writeLine(line);
}

// Write `count` blanks (at most 32: the indents of the page lines) or the text at `at`;
// return the end.
char* putBlanks(char* at, std::size_t count) {
  constexpr std::string_view blanks = "                                ";
  std::copy(blanks.begin(), blanks.begin() + static_cast<std::ptrdiff_t>(count), at);
  return at + count;
}
char* putWords(char* at, std::string_view text) { return std::copy(text.begin(), text.end(), at); }

}  // namespace

// The page start, the headings and the member lines are put together field by field as well:
// the text of ("1"/1X,A), of
// (5X,"Flow Budget for Zone",I3," at Time Step",I3," of Stress Period",I3/5X,59("-")), of
// (5X,"Flow Budget for Composite Zone ",A," at Time Step",I3," of Stress Period",I3/5X,68("-"))
// and of (5X,"Zone ",A," consists of the following numeric zones:"/1(5X,15I4)).
void BudgetPage::writePageStart(std::string_view reportTitle) {
  listing_.writeLine("1");
  line_.assign(1, ' ');
  line_ += reportTitle;
  listing_.writeLine(line_);
  writeFree(listing_);
}

void BudgetPage::writeZoneHeading(std::int32_t zone, std::int32_t timeStep,
                                  std::int32_t stressPeriod) {
  line_.assign(5, ' ');
  line_ += "Flow Budget for Zone";
  appendInteger(line_, 3, zone);
  finishHeading(timeStep, stressPeriod, 59);
}

void BudgetPage::writeCompositeHeading(std::string_view name, std::int32_t timeStep,
                                       std::int32_t stressPeriod) {
  line_.assign(5, ' ');
  line_ += "Flow Budget for Composite Zone ";
  line_ += name;
  finishHeading(timeStep, stressPeriod, 68);
}

void BudgetPage::finishHeading(std::int32_t timeStep, std::int32_t stressPeriod,
                               std::size_t ruleLength) {
  line_ += " at Time Step";
  appendInteger(line_, 3, timeStep);
  line_ += " of Stress Period";
  appendInteger(line_, 3, stressPeriod);
  listing_.writeLine(line_);
  line_.assign(5, ' ');
  line_.append(ruleLength, '-');
  listing_.writeLine(line_);
}

void BudgetPage::writeMemberLines(std::string_view name, std::span<const std::int32_t> members) {
  constexpr std::size_t perLine = 15;
  if (members.empty() || members.size() > perLine) {
    std::vector<Item> items{name};
    items.insert(items.end(), members.begin(), members.end());
    writeLayout(listing_, layouts().memberLines, items);
    return;
  }
  line_.assign(5, ' ');
  line_ += "Zone ";
  line_ += name;
  line_ += " consists of the following numeric zones:";
  listing_.writeLine(line_);
  line_.assign(5, ' ');
  for (const std::int32_t member : members) appendInteger(line_, 4, member);
  listing_.writeLine(line_);
}

void BudgetPage::writeColumnHeading() { writeLines(listing_, layouts().columnHeading); }

// Term, exchange and total lines, most of every page, are put together field by field: the same
// text that writeLayout gives with (18X,A," =",G14.5), (21X,"Zone",I3," to",I3," =",G14.5),
// (26X,"Total IN =",G14.5), (25X,"Total OUT =",G14.5), (26X,"IN - OUT =",G14.5) and
// (15X,"Percent Discrepancy =",F20.2), and on composite zone pages with
// (22X,"Zone",I3," to ",A," =",G14.5) and (22X,"Zone ",A," to",I3," =",G14.5), to which the
// tests hold them, without taking a layout apart for every line.
void BudgetPage::writeTermLine(std::string_view label, double value) {
  writeValueLine(18, label, value);
}

void BudgetPage::writeZoneExchangeLine(FlowDirection direction, std::int32_t ownZone,
                                       std::int32_t partner, double value) {
  const bool in = direction == FlowDirection::in;
  char* at = putBlanks(lineRoom(64), 21);
  at = putWords(at, "Zone");
  at = putInteger(at, 3, 1, in ? partner : ownZone);
  at = putWords(at, " to");
  at = putInteger(at, 3, 1, in ? ownZone : partner);
  at = putWords(at, " =");
  writeLineTo(putGeneral(at, 14, 5, value));
}

void BudgetPage::writeCompositeExchangeLine(FlowDirection direction, std::string_view name,
                                            std::int32_t partner, double value) {
  char* at = putBlanks(lineRoom(name.size() + 64), 22);
  if (direction == FlowDirection::in) {
    at = putWords(at, "Zone");
    at = putInteger(at, 3, 1, partner);
    at = putWords(at, " to ");
    at = putWords(at, name);
  } else {
    at = putWords(at, "Zone ");
    at = putWords(at, name);
    at = putWords(at, " to");
    at = putInteger(at, 3, 1, partner);
  }
  at = putWords(at, " =");
  writeLineTo(putGeneral(at, 14, 5, value));
}

void BudgetPage::writeValueLine(std::size_t indent, std::string_view label, double value) {
  char* at = putBlanks(lineRoom(label.size() + 64), indent);
  at = putWords(at, label);
  at = putWords(at, " =");
  writeLineTo(putGeneral(at, 14, 5, value));
}

// line_ only grows here, so that after the first few lines no room is cleared again.
char* BudgetPage::lineRoom(std::size_t length) {
  if (line_.size() < length) line_.resize(length);
  return line_.data();
}

void BudgetPage::writeLineTo(const char* end) {
  listing_.writeLine(std::string_view(line_.data(), static_cast<std::size_t>(end - line_.data())));
}

void BudgetPage::writeInflowTotal(double totalIn) {
  writeFree(listing_);
  writeValueLine(26, "Total IN", totalIn);
  writeFree(listing_);
  writeLines(listing_, layouts().outHeading);
}

void BudgetPage::writeOutflowTotalAndDiscrepancy(double totalOut, double inMinusOut,
                                                 float discrepancy) {
  writeFree(listing_);
  writeValueLine(25, "Total OUT", totalOut);
  writeFree(listing_);
  writeValueLine(26, "IN - OUT", inMinusOut);
  writeFree(listing_);
  // The percent discrepancy is written from its own 32-bit value, as F20.2 of a short real.
  line_.assign(15, ' ');
  line_ += "Percent Discrepancy =";
  appendFixed(line_, 20, 2, static_cast<double>(discrepancy));
  listing_.writeLine(line_);
}

}  // namespace varnostelk
