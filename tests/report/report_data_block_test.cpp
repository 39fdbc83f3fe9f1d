/*
 * Compares the JSON that ReportDataBlock builds with literal text. A block is fed in a fixed
 * order: startTimeStep, then startPage, then the add calls of that page, then finishTimeStep,
 * after which json and rowCount include the rows. Expected documents are put together by withRows
 * from the shared column header, while appendJsonString is tested directly, without a block.
 */
#include "report/report_data_block.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace varnostelk {
namespace {

// Ends inside the open rows array, so it is no complete JSON until withRows adds the closing
// bracket and brace.
constexpr std::string_view columns =
    R"({"columns":["stress_period","time_step","total_time","kind","zone","direction","term",)"
    R"("partner","value"],"rows":[)";

std::string withRows(std::string_view rows) {
  return std::string(columns) + std::string(rows) + "]}";
}

// One page of every kind of row, as the budget table has them (tests/report/budget_csv_test.cpp
// gives the same page to the CSV).
void reportOnePage(ReportDataBlock& data, std::optional<StoredTime> totalTime) {
  // The stress period comes first here, then the time step, the reverse of SUBPR.
  data.startTimeStep(2, 3, totalTime);
  data.startPage(PageKind::zone, "1");
  // Labels are given padded to 16 characters; the rows hold them without the leading blanks.
  data.addTerm(FlowDirection::in, "         STORAGE", 0.0);
  data.addTerm(FlowDirection::in, "   CONSTANT HEAD", 1250.5);
  // The second argument is the partner zone; it fills the partner column, which is null in the
  // rows of terms and totals.
  data.addExchange(FlowDirection::in, 0, 0.1);
  data.addTotal(FlowDirection::in, 1250.6);
  data.addTerm(FlowDirection::out, "         STORAGE", 12.75);
  data.addTerm(FlowDirection::out, "   CONSTANT HEAD", 0.0);
  data.addExchange(FlowDirection::out, 0, 3.5);
  data.addTotal(FlowDirection::out, 16.25);
  data.addInMinusOut(1234.35);
  // 194.8f is about 194.80000305 as a double, so a row reading 194.8 shows that the digits are
  // chosen at float precision.
  data.addPercentDiscrepancy(194.8f);
  data.finishTimeStep();
}

TEST(ReportDataBlock, HoldsTheColumnsAndRowsOfTheBudgetTable) {
  ReportDataBlock data;
  reportOnePage(data, StoredTime{29.0, false});
  EXPECT_EQ(data.json(), withRows(R"([2,3,29,"zone","1","in","STORAGE",null,0],)"
                                  R"([2,3,29,"zone","1","in","CONSTANT HEAD",null,1250.5],)"
                                  R"([2,3,29,"zone","1","in","ZONE",0,0.1],)"
                                  R"([2,3,29,"zone","1","in","TOTAL",null,1250.6],)"
                                  R"([2,3,29,"zone","1","out","STORAGE",null,12.75],)"
                                  R"([2,3,29,"zone","1","out","CONSTANT HEAD",null,0],)"
                                  R"([2,3,29,"zone","1","out","ZONE",0,3.5],)"
                                  R"([2,3,29,"zone","1","out","TOTAL",null,16.25],)"
                                  R"([2,3,29,"zone","1",null,"IN - OUT",null,1234.35],)"
                                  R"([2,3,29,"zone","1",null,"PERCENT DISCREPANCY",null,194.8])"));
  // Four rows in, four out and the two closing rows, which have no direction.
  EXPECT_EQ(data.rowCount(), 10u);
}

TEST(ReportDataBlock, TotalTimeIsWrittenInTheFilesPrecisionOrNullWithoutIt) {
  // The flag selects double precision: the same value 0.1f gives 0.1 without it and 17 significant
  // digits with it.
  const struct {
    std::optional<StoredTime> time;
    std::string field;
  } cases[] = {
      {std::nullopt, "null"},
      {StoredTime{static_cast<double>(0.1f), false}, "0.1"},
      {StoredTime{static_cast<double>(0.1f), true}, "0.10000000149011612"},
      {StoredTime{36525.5, true}, "36525.5"},
      {StoredTime{std::numeric_limits<double>::infinity(), false}, "\"inf\""},
  };
  for (const auto& c : cases) {
    ReportDataBlock data;
    data.startTimeStep(1, 1, c.time);
    data.startPage(PageKind::composite, "A");
    data.addInMinusOut(0.0);
    data.finishTimeStep();
    EXPECT_EQ(data.json(),
              withRows("[1,1," + c.field + R"(,"composite","A",null,"IN - OUT",null,0])"));
  }
}

// JSON has no literal for NaN or infinity, so these fields are quoted strings, and the sign of a
// NaN is dropped.
TEST(ReportDataBlock, ValuesThatAreNotFiniteAreStrings) {
  ReportDataBlock data;
  data.startTimeStep(1, 1, std::nullopt);
  data.startPage(PageKind::zone, "2");
  data.addTerm(FlowDirection::in, "WELLS", std::numeric_limits<double>::quiet_NaN());
  data.addTerm(FlowDirection::in, "WELLS", -std::numeric_limits<double>::quiet_NaN());
  data.addTotal(FlowDirection::in, std::numeric_limits<double>::infinity());
  data.addInMinusOut(-std::numeric_limits<double>::infinity());
  data.addPercentDiscrepancy(std::numeric_limits<float>::quiet_NaN());
  data.finishTimeStep();
  EXPECT_EQ(data.json(),
            withRows(R"([1,1,null,"zone","2","in","WELLS",null,"nan"],)"
                     R"([1,1,null,"zone","2","in","WELLS",null,"nan"],)"
                     R"([1,1,null,"zone","2","in","TOTAL",null,"inf"],)"
                     R"([1,1,null,"zone","2",null,"IN - OUT",null,"-inf"],)"
                     R"([1,1,null,"zone","2",null,"PERCENT DISCREPANCY",null,"nan"])"));
}

TEST(ReportDataBlock, OnlyFinishedTimeStepsCount) {
  ReportDataBlock data;
  EXPECT_EQ(data.json(), withRows(""));
  reportOnePage(data, std::nullopt);
  const std::string finished = data.json();
  // This step is left open, so its row must show in neither json nor rowCount.
  data.startTimeStep(2, 4, std::nullopt);
  data.startPage(PageKind::zone, "1");
  data.addTerm(FlowDirection::in, "STORAGE", 5.0);
  EXPECT_EQ(data.json(), finished);
  EXPECT_EQ(data.rowCount(), 10u);
}

// Escaping the less-than sign keeps a label with a closing script tag from ending the element
// early. ED A0 80 would encode U+D800, so each of its three bytes becomes a character of its own.
TEST(ReportDataBlock, LabelsBecomeJsonStringsThatCanStandInAScriptElement) {
  const struct {
    std::string label;
    std::string json;
  } cases[] = {
      {"RIVER, NORTH", R"("RIVER, NORTH")"},
      {"SAY \"HI\"", R"("SAY \"HI\"")"},
      {"BACK\\SLASH", R"("BACK\\SLASH")"},
      {"</script><b>", R"("\u003c/script>\u003cb>")"},
      {"TAB\tCR\r", R"("TAB\u0009CR\u000d")"},
      {"\xC3\x89TANG", "\"\xC3\x89TANG\""},         // valid UTF-8 stays
      {"\xE9TANG", R"("\u00e9TANG")"},              // a Latin-1 byte reads as its character
      {"\xED\xA0\x80", R"("\u00ed\u00a0\u0080")"},  // an encoded surrogate is no UTF-8
      {"\xF0\x9F\x92\xA7 DROP", "\"\xF0\x9F\x92\xA7 DROP\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string out;
    appendJsonString(out, c.label);
    EXPECT_EQ(out, c.json);
  }
}

}  // namespace
}  // namespace varnostelk
