/*
 * Builds the JSON data block of a report from small budget pages and compares its text. A time
 * step goes through startTimeStep, statement and finishTimeStep, which hands back a DataBlockStep
 * with its values and the number of its layout. The keys and layouts gather in the shared
 * ReportDataBlock and are written by appendClosing, so the closing comes after the last step is
 * finished. The formatting of numbers and labels is also tested alone, through appendDataBlockStep
 * and appendJsonString.
 */
#include "webreport/report_data_block.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "report/budget_csv.h"
#include "tests/report/owned_statement.h"
#include "webreport/json_text.h"

namespace varnostelk {
namespace {

// The whole data block of the time steps given.
std::string blockOf(ReportDataBlock& data, const std::vector<DataBlockStep>& steps) {
  std::string text(ReportDataBlock::opening);
  for (std::size_t index = 0; index < steps.size(); ++index) {
    // The comma goes before every step but the first, because JSON allows none after the last
    // element.
    if (index > 0) text += ',';
    appendDataBlockStep(text, steps[index]);
  }
  data.appendClosing(text);
  return text;
}

// The first three columns come from a step, the next five from the key of a row, and the value
// from the step's list of values.
constexpr std::string_view columns =
    R"("columns":["stress_period","time_step","total_time","kind","zone","direction","term",)"
    R"("partner","value"])";

// A page of every kind of row (tests/report/budget_csv_test.cpp gives such pages to the CSV).
OwnedStatement onePage() {
  OwnedStatement page;
  // A term holds its label, its IN flow and its OUT flow: STORAGE gives 0 as value 0 of the step
  // and 12.75 as value 4, after the four IN rows.
  page.terms = {{"         STORAGE", 0.0, 12.75}, {"   CONSTANT HEAD", 1250.5, 0.0}};
  page.exchanges = {{0, 0.1, 3.5}};
  page.totalIn = 1250.6;
  page.totalOut = 16.25;
  page.inMinusOut = 1234.35;
  // A single: widened to a double it is about 194.800003, so the 194.8 expected below shows that
  // it is written in the precision of a float.
  page.percentDiscrepancy = 194.8f;
  return page;
}

TEST(ReportDataBlock, HoldsEveryNumberOnceAndTheOtherFieldsOnceAsKeys) {
  ReportDataBlock data;
  OwnedStatement page = onePage();
  std::vector<DataBlockStep> steps;
  for (const std::int32_t step : {3, 4}) {
    data.startTimeStep(timeStepOf(2, step, TotalTime{29.0f + static_cast<float>(step), false}));
    data.statement(page.statement());
    steps.push_back(data.finishTimeStep());
  }
  EXPECT_EQ(blockOf(data, steps),
            std::string(R"({"format":2,"steps":[)") +
                R"([2,3,32,0,[0,1250.5,0.1,1250.6,12.75,0,3.5,16.25,1234.35,194.8]],)"
                R"([2,4,33,0,[0,1250.5,0.1,1250.6,12.75,0,3.5,16.25,1234.35,194.8]]],)" +
                std::string(columns) +
                R"(,"keys":[["zone","1","in","STORAGE",""],["zone","1","in","CONSTANT HEAD",""],)"
                R"(["zone","1","in","ZONE","0"],["zone","1","in","TOTAL",""],)"
                R"(["zone","1","out","STORAGE",""],["zone","1","out","CONSTANT HEAD",""],)"
                R"(["zone","1","out","ZONE","0"],["zone","1","out","TOTAL",""],)"
                R"(["zone","1","","IN - OUT",""],["zone","1","","PERCENT DISCREPANCY",""]],)"
                R"("layouts":[[0,1,2,3,4,5,6,7,8,9]]})");
}

TEST(ReportDataBlock, ATimeStepOfOtherRowsHasALayoutOfItsOwn) {
  ReportDataBlock data;
  OwnedStatement page = onePage();
  // Without terms or exchanges the page still gives four rows: both totals, IN - OUT and the
  // percent discrepancy. They take the keys 10 to 13, after the ten of the zone page.
  OwnedStatement composite{PageKind::composite, 1, "<"};
  std::vector<DataBlockStep> steps;
  data.startTimeStep(timeStepOf(1, 1));
  data.statement(page.statement());
  steps.push_back(data.finishTimeStep());
  data.startTimeStep(timeStepOf(1, 2));
  data.statement(composite.statement());
  steps.push_back(data.finishTimeStep());
  // The rows of step 1 again, with another layout in between: the step must get layout 0 back, so
  // comparing with the previous step alone would not do.
  data.startTimeStep(timeStepOf(1, 3));
  data.statement(page.statement());
  steps.push_back(data.finishTimeStep());
  EXPECT_EQ(steps[0].layout, 0u);
  EXPECT_EQ(steps[1].layout, 1u);
  EXPECT_EQ(steps[2].layout, 0u);
  const std::string block = blockOf(data, steps);
  EXPECT_NE(block.find(R"(["composite","\u003c","out","TOTAL",""])"), std::string::npos) << block;
  EXPECT_NE(block.find(R"("layouts":[[0,1,2,3,4,5,6,7,8,9],[10,11,12,13]]})"), std::string::npos)
      << block;
}

TEST(ReportDataBlock, TotalTimeIsWrittenInTheFilesPrecisionOrNullWithoutIt) {
  const struct {
    std::optional<TotalTime> time;
    std::string field;
  } cases[] = {
      {std::nullopt, "null"},
      {TotalTime{static_cast<double>(0.1f), false}, "0.1"},
      {TotalTime{static_cast<double>(0.1f), true}, "0.10000000149011612"},
      {TotalTime{36525.5, true}, "36525.5"},
      {TotalTime{std::numeric_limits<double>::infinity(), false}, "\"inf\""},
  };
  // The flag of TotalTime selects the precision: the same stored value reads 0.1 as a single and
  // 0.10000000149011612 as a double. Infinity is quoted, since JSON has no such number.
  for (const auto& c : cases) {
    std::string text;
    appendDataBlockStep(text, DataBlockStep{1, 1, c.time, 0, {}, {}});
    EXPECT_EQ(text, "[1,1," + c.field + ",0,[]]");
  }
}

TEST(ReportDataBlock, ValuesThatAreNotFiniteAreStringsAndSinglesTheirFloatsText) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  std::string text;
  // The last member lists the positions of the singles: value 4 gets the short text of a float,
  // while value 5 is written as a double. The sign of a NaN is dropped.
  appendDataBlockStep(
      text, DataBlockStep{
                1, 2, std::nullopt, 3, {nan, -nan, infinity, -infinity, 0.023860654f, 0.1}, {4}});
  EXPECT_EQ(text, R"([1,2,null,3,["nan","nan","inf","-inf",0.023860654,0.1]])");
}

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
    // Escaping "<" is enough to keep "</script>" from ending the element, so ">" and "/" stay as
    // they are.
    appendJsonString(out, c.label);
    EXPECT_EQ(out, c.json);
  }
}

}  // namespace
}  // namespace varnostelk
