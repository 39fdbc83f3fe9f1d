#include "report/budget_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "report/comppr.h"
#include "report/subpr.h"
#include "tests/report/owned_statement.h"
#include "tests/report/report_fixture.h"
#include "varnostelk/statement_rows.h"

namespace varnostelk {
namespace {

// Counts and members are stored from index 1, so composite 1 has its two members at members[1][1]
// and members[1][2].
CompositeZoneList compositeOfZonesOneAndTwo() {
  CompositeZoneList list;
  list.compositeCount = 1;
  list.memberCount[1] = 2;
  list.members[1][1] = 1;
  list.members[1][2] = 2;
  return list;
}

// The pages of one time step as the run writes them, and the rows they give the table.
struct ReportedStep {
  std::string listing;
  std::string table;
};

ReportedStep reportWithTable(TallyBuilder step, std::int32_t highestZone,
                             const CompositeZoneList& composites,
                             std::optional<TotalTime> totalTime) {
  StringSink listing;
  StringBlockSink out;
  BudgetCsv table(out);
  table.startTimeStep(timeStepOf(1, 1, totalTime));
  SUBPR(1, 1, step.tally, highestZone, listing, blankTitle, &table);
  COMPPR(1, 1, step.tally, highestZone, listing, blankTitle, composites, &table);
  table.finishTimeStep();
  return {listing.text(), out.text()};
}

TEST(BudgetCsv, GivesEveryNumberOfTheWorkedPagesInPageOrder) {
  const ReportedStep reported =
      reportWithTable(workedZoneOneStep(), 2, compositeOfZonesOneAndTwo(), TotalTime{29.0, true});
  EXPECT_EQ(reported.table,
            "stress_period,time_step,total_time,kind,zone,direction,term,partner,value\n"
            "1,1,29,zone,1,in,STORAGE,,0\n"
            "1,1,29,zone,1,in,CONSTANT HEAD,,1250.5\n"
            "1,1,29,zone,1,in,WELLS,,0\n"
            "1,1,29,zone,1,in,ZONE,0,0\n"
            "1,1,29,zone,1,in,ZONE,2,845.25\n"
            "1,1,29,zone,1,in,TOTAL,,2095.75\n"
            "1,1,29,zone,1,out,STORAGE,,12.75\n"
            "1,1,29,zone,1,out,CONSTANT HEAD,,0\n"
            "1,1,29,zone,1,out,WELLS,,2000\n"
            "1,1,29,zone,1,out,ZONE,0,3.5\n"
            "1,1,29,zone,1,out,ZONE,2,79\n"
            "1,1,29,zone,1,out,TOTAL,,2095.25\n"
            "1,1,29,zone,1,,IN - OUT,,0.5\n"
            "1,1,29,zone,1,,PERCENT DISCREPANCY,,0.023860654\n"
            "1,1,29,zone,2,in,STORAGE,,0\n"
            "1,1,29,zone,2,in,CONSTANT HEAD,,0\n"
            "1,1,29,zone,2,in,WELLS,,0\n"
            "1,1,29,zone,2,in,ZONE,1,79\n"
            "1,1,29,zone,2,in,TOTAL,,79\n"
            "1,1,29,zone,2,out,STORAGE,,0\n"
            "1,1,29,zone,2,out,CONSTANT HEAD,,0\n"
            "1,1,29,zone,2,out,WELLS,,0\n"
            "1,1,29,zone,2,out,ZONE,1,845.25\n"
            "1,1,29,zone,2,out,TOTAL,,845.25\n"
            "1,1,29,zone,2,,IN - OUT,,-766.25\n"
            "1,1,29,zone,2,,PERCENT DISCREPANCY,,-165.81012\n"
            "1,1,29,composite,A,in,STORAGE,,0\n"
            "1,1,29,composite,A,in,CONSTANT HEAD,,1250.5\n"
            "1,1,29,composite,A,in,WELLS,,0\n"
            "1,1,29,composite,A,in,ZONE,0,0\n"
            "1,1,29,composite,A,in,TOTAL,,1250.5\n"
            "1,1,29,composite,A,out,STORAGE,,12.75\n"
            "1,1,29,composite,A,out,CONSTANT HEAD,,0\n"
            "1,1,29,composite,A,out,WELLS,,2000\n"
            "1,1,29,composite,A,out,ZONE,0,3.5\n"
            "1,1,29,composite,A,out,TOTAL,,2016.25\n"
            "1,1,29,composite,A,,IN - OUT,,-765.75\n"
            "1,1,29,composite,A,,PERCENT DISCREPANCY,,-46.88146\n");
}

TEST(BudgetCsv, LeavesTheListingAsItIsWithoutTheTable) {
  TallyBuilder step = workedZoneOneStep();
  step.flow(3, 1, 40.0);
  step.flow(0, 2, 10.0);
  const CompositeZoneList composites = compositeOfZonesOneAndTwo();
  // The extra flows give zone 3 a page of its own and composite A a partner outside its members,
  // so the comparison covers more than the worked pages do.
  const ReportedStep reported = reportWithTable(step, 3, composites, std::nullopt);

  StringSink listing;
  SUBPR(1, 1, step.tally, 3, listing, blankTitle);
  COMPPR(1, 1, step.tally, 3, listing, blankTitle, composites);
  EXPECT_EQ(reported.listing, listing.text());
}

TEST(BudgetCsv, QuotesLabelsHoldingACommaOrAQuoteAndDropsTheirPaddingBlanks) {
  TallyBuilder step;
  step.slot("RIVER, NORTH");
  step.slot("SAY \"HI\"");
  const std::int32_t padded = step.slot("A  B");
  // Overwrites the label in place to get one that starts at the left: A, two blanks, B, then
  // twelve blanks to fill the 16 characters. The blanks at the end must go, but the two inside
  // belong to the label and must stay in the row.
  step.tally.termLabelList[padded] = {'A', ' ', ' ', 'B', ' ', ' ', ' ', ' ',
                                      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  step.term(1, 1, 2.0, 0.0);
  const ReportedStep reported = reportWithTable(step, 1, {}, std::nullopt);
  // The line ends on both sides of the searched text make it match a whole row, not a part of one.
  // Only the first slot has an amount; the other two still get their rows, with 0.
  EXPECT_NE(reported.table.find("\n1,1,,zone,1,in,\"RIVER, NORTH\",,2\n"), std::string::npos)
      << reported.table;
  EXPECT_NE(reported.table.find("\n1,1,,zone,1,in,\"SAY \"\"HI\"\"\",,0\n"), std::string::npos)
      << reported.table;
  EXPECT_NE(reported.table.find("\n1,1,,zone,1,in,A  B,,0\n"), std::string::npos) << reported.table;
}

TEST(BudgetCsv, ATermLabelledAsARowOfAnotherKindShowsItsFirstCharacterEscaped) {
  OwnedStatement page;
  page.terms = {{"           TOTAL", 1.0, 0.0}, {"            ZONE", 2.0, 0.0},
                {"        IN - OUT", 3.0, 0.0}, {"PERCENT DISCREPANCY", 4.0, 0.0},
                {"          TOTALS", 5.0, 0.0}, {"           \\x54OTAL", 6.0, 0.0}};
  StringBlockSink out;
  BudgetCsv table(out);
  table.startTimeStep(timeStepOf(1, 1));
  table.statement(page.statement());
  table.finishTimeStep();
  const std::string text = out.text();
  for (const std::string_view row :
       {"1,1,,zone,1,in,\\x54OTAL,,1\n", "1,1,,zone,1,in,\\x5AONE,,2\n",
        "1,1,,zone,1,in,\\x49N - OUT,,3\n", "1,1,,zone,1,in,\\x50ERCENT DISCREPANCY,,4\n",
        "1,1,,zone,1,in,TOTALS,,5\n", "1,1,,zone,1,in,\\x5Cx54OTAL,,6\n",
        "1,1,,zone,1,in,TOTAL,,0\n"}) {
    EXPECT_NE(text.find(row), std::string::npos) << row << " in\n" << text;
  }
}

TEST(BudgetCsv, QuotesWhatNeedsIt) {
  struct Case {
    std::string_view text;
    std::string_view field;
  };
  // A comma, a quote, a line feed or a carriage return puts the field in quotes, and each quote
  // inside is doubled; blanks alone do not. So a"b,c becomes "a""b,c", with one pair around the
  // field and one quote added within.
  const Case cases[] = {{"A", "A"},
                        {"", ""},
                        {"IN - OUT", "IN - OUT"},
                        {",", "\",\""},
                        {"\"", "\"\"\"\""},
                        {"a\"b,c", "\"a\"\"b,c\""},
                        {"line\nbreak", "\"line\nbreak\""},
                        {"cr\r", "\"cr\r\""}};
  for (const Case& c : cases) {
    std::string field;
    appendCsvField(field, c.text);
    EXPECT_EQ(field, c.field) << c.text;
  }
}

TEST(BudgetCsv, NamesACompositeZoneByItsCharacterQuotedWhereNeeded) {
  StringBlockSink out;
  BudgetCsv table(out);
  table.startTimeStep(timeStepOf(2, 3));
  OwnedStatement comma{PageKind::composite, 1, ","};
  comma.totalIn = 1.0;
  table.statement(comma.statement());
  OwnedStatement quote{PageKind::composite, 2, "\""};
  quote.totalOut = 2.0;
  table.statement(quote.statement());
  table.finishTimeStep();
  EXPECT_EQ(out.text(), BudgetCsv::headerLine() +
                            "2,3,,composite,\",\",in,TOTAL,,1\n"
                            "2,3,,composite,\",\",out,TOTAL,,0\n"
                            "2,3,,composite,\",\",,IN - OUT,,0\n"
                            "2,3,,composite,\",\",,PERCENT DISCREPANCY,,0\n"
                            "2,3,,composite,\"\"\"\",in,TOTAL,,0\n"
                            "2,3,,composite,\"\"\"\",out,TOTAL,,2\n"
                            "2,3,,composite,\"\"\"\",,IN - OUT,,0\n"
                            "2,3,,composite,\"\"\"\",,PERCENT DISCREPANCY,,0\n");
}

TEST(BudgetCsv, WritesSumsAsTheShortestTextThatReadsBack) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    std::string_view text;
  };
  // Sums that differ in their last bits must not look alike: 0.1 + 0.2 needs all 17 digits to be
  // told from 0.3, while 1250.5 needs five. The sign of zero is kept and that of nan is dropped.
  const Case cases[] = {{0.0, "0"},
                        {-0.0, "-0"},
                        {1250.5, "1250.5"},
                        {0.1, "0.1"},
                        {0.1 + 0.2, "0.30000000000000004"},
                        {2095.7500000000005, "2095.7500000000005"},
                        {123456789.0, "123456789"},
                        {1e300, "1e+300"},
                        {-2.5e-10, "-2.5e-10"},
                        {nan, "nan"},
                        {-nan, "nan"},
                        {infinity, "inf"},
                        {-infinity, "-inf"}};
  for (const Case& c : cases) {
    std::string text;
    appendShortest(text, c.value);
    EXPECT_EQ(text, c.text);
    // A nan is unequal even to itself, so reading it back cannot be checked with EXPECT_EQ.
    if (!std::isnan(c.value)) {
      EXPECT_EQ(std::stod(text), c.value) << text;
    }
  }
}

TEST(BudgetCsv, WritesThePercentDiscrepancyAsTheShortRealThePageRounds) {
  struct Case {
    float value;
    std::string_view text;
  };
  // The values stay float up to the call, so the digits are those that identify a float. Widened
  // to double first, 0.023860654f would need more digits to read back.
  const Case cases[] = {{0.023860654f, "0.023860654"},
                        {200.0f, "200"},
                        {-0.0f, "-0"},
                        {std::numeric_limits<float>::quiet_NaN(), "nan"},
                        {-std::numeric_limits<float>::infinity(), "-inf"}};
  for (const Case& c : cases) {
    std::string text;
    appendShortest(text, c.value);
    EXPECT_EQ(text, c.text);
  }
}

TEST(BudgetCsv, WritesTheTotalTimeInThePrecisionOfTheFile) {
  struct Case {
    std::optional<TotalTime> time;
    std::string_view field;
  };
  const Case cases[] = {{std::nullopt, ""},
                        {TotalTime{13.1f, false}, "13.1"},
                        {TotalTime{13.1f, true}, "13.100000381469727"},
                        {TotalTime{13.1, true}, "13.1"},
                        {TotalTime{1e-30f, false}, "1e-30"},
                        {TotalTime{36500.0, true}, "36500"},
                        {TotalTime{std::numeric_limits<double>::quiet_NaN(), false}, "nan"}};
  for (const Case& c : cases) {
    StringBlockSink out;
    BudgetCsv table(out);
    table.startTimeStep(timeStepOf(1, 2, c.time));
    OwnedStatement page{PageKind::zone, 7};
    table.statement(page.statement());
    table.finishTimeStep();
    EXPECT_NE(out.text().find("\n1,2," + std::string(c.field) + ",zone,7,,IN - OUT,,0\n"),
              std::string::npos)
        << out.text();
  }
}

TEST(BudgetCsv, WritesATimeStepsRowsInOneBlockAfterItsPages) {
  // Counts the blocks: the header, then one per time step that has rows.
  class CountingSink : public BlockSink {
   public:
    void writeBlock(std::string_view) override { ++blocks; }
    int blocks = 0;
  };
  CountingSink out;
  BudgetCsv table(out);
  EXPECT_EQ(out.blocks, 1);
  table.startTimeStep(timeStepOf(1, 1));
  TallyBuilder step = workedZoneOneStep();
  StringSink listing;
  SUBPR(1, 1, step.tally, 2, listing, blankTitle, &table);
  EXPECT_EQ(out.blocks, 1);
  table.finishTimeStep();
  EXPECT_EQ(out.blocks, 2);
  table.startTimeStep(timeStepOf(2, 1));
  table.finishTimeStep();
  EXPECT_EQ(out.blocks, 2);
}

}  // namespace
}  // namespace varnostelk
