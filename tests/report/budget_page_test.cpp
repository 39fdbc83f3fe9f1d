// The term and exchange lines that a page puts together field by field give the text of their
// layouts, whatever the value, label or zone number.
#include "report/budget_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "listing/edit_layout.h"
#include "listing/write_statement.h"

namespace varnostelk {
namespace {

const std::vector<double>& values() {
  static const std::vector<double> all = {0.0,
                                          -0.0,
                                          1.0,
                                          -1.0,
                                          51870.25,
                                          0.17632e6,
                                          -29127.0,
                                          99999.5,
                                          99999.4,
                                          0.09999,
                                          0.099995,
                                          1e-30,
                                          -1e30,
                                          1.25e100,
                                          5e-324,
                                          1.7e308,
                                          1e-100,
                                          0.1,
                                          123456789.0,
                                          -0.000125,
                                          std::nan(""),
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity()};
  return all;
}

// Gives the expected text by the general route: the layout is parsed from its notation and the
// items are written through it. The tests compare this with what BudgetPage writes, so a change to
// the layout code moves the expected text as well.
std::string layoutText(const char* notation, std::initializer_list<Item> items) {
  StringSink sink;
  writeLayout(sink, EditLayout::parse(notation), items);
  return sink.text();
}

TEST(BudgetPage, TermLinesAreTheTextOfTheirLayout) {
  // An A without a width takes the text at its full length, so labels shorter and longer than the
  // usual 16 characters must neither be padded nor cut.
  const std::string longLabel(100, 'L');
  for (const std::string_view label :
       {std::string_view("         STORAGE"), std::string_view("   CONSTANT HEAD"),
        std::string_view("x"), std::string_view(""), std::string_view(longLabel)}) {
    for (const double value : values()) {
      SCOPED_TRACE(std::string(label) + " " + std::to_string(value));
      StringSink sink;
      BudgetPage page(sink);
      page.writeTermLine(label, value);
      EXPECT_EQ(sink.text(), layoutText(R"((18X,A," =",G14.5))", {label, value}));
    }
  }
}

TEST(BudgetPage, ZoneExchangeLinesAreTheTextOfTheirLayout) {
  const char* layout = R"((21X,"Zone",I3," to",I3," =",G14.5))";
  // Each I3 is three characters wide: 999 and -99 just fit, while 1000 and -100 do not and come
  // out as asterisks.
  for (const std::int32_t partner : {0, 1, 25, 999, 1000, -5, -99, -100}) {
    for (const double value : values()) {
      SCOPED_TRACE(std::to_string(partner) + " " + std::to_string(value));
      StringSink in;
      BudgetPage inPage(in);
      // The page's own zone is passed first in both directions, but the line reads from source to
      // destination. Inflow therefore prints the partner before zone 7 and outflow prints zone 7
      // before the partner.
      inPage.writeZoneExchangeLine(FlowDirection::in, 7, partner, value);
      EXPECT_EQ(in.text(), layoutText(layout, {partner, std::int32_t{7}, value}));
      StringSink out;
      BudgetPage outPage(out);
      outPage.writeZoneExchangeLine(FlowDirection::out, 7, partner, value);
      EXPECT_EQ(out.text(), layoutText(layout, {std::int32_t{7}, partner, value}));
    }
  }
}

TEST(BudgetPage, CompositeExchangeLinesAreTheTextOfTheirLayouts) {
  const std::string longName(70, 'N');
  for (const std::string_view name :
       {std::string_view("A"), std::string_view("~"), std::string_view(longName)}) {
    for (const std::int32_t partner : {0, 1, 25, 999, 1000, -5, -99, -100}) {
      for (const double value : values()) {
        SCOPED_TRACE(std::string(name) + " " + std::to_string(partner) + " " +
                     std::to_string(value));
        StringSink in;
        BudgetPage inPage(in);
        inPage.writeCompositeExchangeLine(FlowDirection::in, name, partner, value);
        // The two directions need separate layouts because I3 brings its own leading blanks and a
        // name does not. The blank before the name is part of the literal text, giving "Zone 25 to
        // A" one way and "Zone A to 25" the other.
        EXPECT_EQ(in.text(),
                  layoutText(R"((22X,"Zone",I3," to ",A," =",G14.5))", {partner, name, value}));
        StringSink out;
        BudgetPage outPage(out);
        outPage.writeCompositeExchangeLine(FlowDirection::out, name, partner, value);
        EXPECT_EQ(out.text(),
                  layoutText(R"((22X,"Zone ",A," to",I3," =",G14.5))", {name, partner, value}));
      }
    }
  }
}

// The page start, both headings and the member lines, for numbers of every width (those that
// do not fit in I3 or I4 included) and member lists of every length.
TEST(BudgetPage, PageStartsHeadingsAndMemberLinesAreTheTextOfTheirLayouts) {
  const std::string blankTitle(80, ' ');
  for (const std::string_view title :
       {std::string_view(blankTitle), std::string_view("A run of the lower aquifer"),
        std::string_view("")}) {
    StringSink sink;
    BudgetPage page(sink);
    page.writePageStart(title);
    StringSink expected;
    writeLayout(expected, EditLayout::parse(R"~(("1"/1X,A))~"), {title});
    // Stands for the line that writePageStart puts after the title; without it the expected text
    // would be one line short.
    writeFree(expected);
    EXPECT_EQ(sink.text(), expected.text());
  }
  const std::int32_t numbers[] = {1, 7, 25, 99, 999, 1000, -5, -99, -100, 0};
  for (const std::int32_t zone : numbers) {
    for (const std::int32_t step : numbers) {
      // Lets the period overflow its I3 field too without a third loop: it is 1000 whenever the
      // step is 1, and 3 otherwise.
      const std::int32_t period = step == 1 ? 1000 : 3;
      SCOPED_TRACE(std::to_string(zone) + " " + std::to_string(step));
      StringSink zonePage;
      BudgetPage(zonePage).writeZoneHeading(zone, step, period);
      EXPECT_EQ(
          zonePage.text(),
          layoutText(
              R"~((5X,"Flow Budget for Zone",I3," at Time Step",I3," of Stress Period",I3/5X,59("-")))~",
              {zone, step, period}));
      StringSink compositePage;
      BudgetPage(compositePage).writeCompositeHeading("B", step, period);
      EXPECT_EQ(
          compositePage.text(),
          layoutText(
              R"~((5X,"Flow Budget for Composite Zone ",A," at Time Step",I3," of Stress Period",I3/5X,68("-")))~",
              {std::string_view("B"), step, period}));
    }
  }
  // A line holds 15 numbers. When members are left over, the layout starts again at its last
  // group, 1(5X,15I4), so further lines carry numbers only and the "Zone" sentence is not
  // repeated.
  const EditLayout memberLines = EditLayout::parse(
      R"~((5X,"Zone ",A," consists of the following numeric zones:"/1(5X,15I4)))~");
  std::vector<std::int32_t> members;
  // Going up to 32 covers no members at all, exactly one and two full lines (15 and 30), and the
  // counts just past them (16 and 31), where a new line must begin.
  for (std::int32_t count = 0; count <= 32; ++count) {
    SCOPED_TRACE(count);
    StringSink sink;
    BudgetPage(sink).writeMemberLines("C", members);
    // The name fills the A of the layout, so it has to stand before the members in the item list.
    std::vector<Item> items{std::string_view("C")};
    items.insert(items.end(), members.begin(), members.end());
    StringSink expected;
    writeLayout(expected, memberLines, items);
    EXPECT_EQ(sink.text(), expected.text());
    // Added after the check, so each pass sees exactly count members. The first one is 10000, too
    // wide for I4; every third after it is just below that, such as 9997, and those between are
    // small, such as 37 and 74.
    members.push_back(count % 3 == 0 ? 10000 - count : count * 37);
  }
}

// The column heading, the totals and the percent discrepancy: the text of the layouts they
// stand for, for values of every size and for totals whose discrepancy is not finite.
TEST(BudgetPage, HeadingsAndTotalsAreTheTextOfTheirLayouts) {
  {
    StringSink sink;
    BudgetPage page(sink);
    page.writeColumnHeading();
    // The raw string needs its ~ delimiter: the heading contains a closing parenthesis directly
    // followed by a quote, which would end a plain raw string in the middle.
    EXPECT_EQ(
        sink.text(),
        layoutText(R"~((23X,"Budget Term",5X,"Flow (L**3/T)"/23X,29("-")//13X,"IN:"/13X,"---"))~",
                   {}));
  }
  for (const double in : values()) {
    // Together with values() these give equal totals, totals such as -1 and 1 that add up to zero,
    // and nan or infinite differences.
    for (const double out : {0.0, 1.0, 51870.25, -2.5e-7, 3e300}) {
      SCOPED_TRACE(std::to_string(in) + " " + std::to_string(out));
      StringSink sink;
      BudgetPage page(sink);
      page.writeInflowTotal(in);
      // The discrepancy goes into both texts from the same function, so this compares how it is
      // laid out and says nothing about how it is calculated.
      page.writeOutflowTotalAndDiscrepancy(out, in - out, percentDiscrepancy(in, out));
      StringSink expected;
      // Each writeFree without items stands for a line between two parts of the page. They are
      // written one at a time here, while the page writes them within its two calls, so a
      // separator lost or doubled there shows up.
      writeFree(expected);
      writeLayout(expected, EditLayout::parse(R"((26X,"Total IN =",G14.5))"), {in});
      writeFree(expected);
      writeLayout(expected, EditLayout::parse(R"((13X,"OUT:"/13X,4("-")))"));
      writeFree(expected);
      writeLayout(expected, EditLayout::parse(R"((25X,"Total OUT =",G14.5))"), {out});
      writeFree(expected);
      writeLayout(expected, EditLayout::parse(R"((26X,"IN - OUT =",G14.5))"), {in - out});
      writeFree(expected);
      writeLayout(expected, EditLayout::parse(R"((15X,"Percent Discrepancy =",F20.2))"),
                  {percentDiscrepancy(in, out)});
      EXPECT_EQ(sink.text(), expected.text());
    }
  }
}

}  // namespace
}  // namespace varnostelk
