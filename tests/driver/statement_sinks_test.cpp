// A run's own writers of statements and a caller's: the same statements, and every writer
// learns how the run ended.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/run_test_support.h"
#include "tests/report/statement_recorder.h"

namespace varnostelk::testing {
namespace {

// Holds what a test needs after the environment is gone. The recorder sits in the result itself,
// so its address stays valid for the whole VARNOS call and its contents can be read afterwards.
struct SinkRun {
  int status = 0;
  std::string errors;
  std::string table;
  StatementRecorder recorder;
};

SinkRun runWithRecorder(const std::string& budgetFile) {
  MemoryEnvironment environment;
  environment.files["M2.BUD"] = budgetFile;
  environment.files["M2.ZON"] = twoZoneFile;
  RunSettings settings;
  // Naming a table file makes the run write its own CSV next to the caller's sink, so the two
  // outputs can be compared.
  settings.csvFile = "budgets.csv";
  SinkRun run;
  StatementSink* const sinks[] = {&run.recorder};
  std::ostringstream errors;
  run.status = VARNOS(environment, errors, settings, sinks);
  run.errors = errors.str();
  run.table = environment.table();
  return run;
}

TEST(StatementSinks, ACallersSinkGetsEveryTimeStepWithItsTotalTimeThenTheEnd) {
  BudgetFileWriter budget = smallBudget();
  budget.setTimeValues(1.0, 2.0, 3.25);
  // The -7 is in the third cell, which twoZoneFile puts in zone 2 (first row 1 1 2), so it is a
  // flow of 7 out of zone 2.
  budget.writeCompactGrid(2, 1, "         STORAGE", std::vector<float>{0, 0, -7, 0, 0, 0});
  const SinkRun run = runWithRecorder(budget.bytes());

  ASSERT_EQ(run.status, 0) << run.errors;
  const auto& r = run.recorder;
  // Both zones have flows in time step 1. In time step 2 nothing enters or leaves zone 1, so a
  // single statement comes between start and finish.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"start", "statement", "statement", "finish", "start",
                                               "statement", "finish", "end"}));
  ASSERT_EQ(r.steps.size(), 2U);
  EXPECT_EQ(r.steps[0].timeStep, 1);
  EXPECT_EQ(r.steps[0].totalTime, (TotalTime{1.0, false}));
  EXPECT_EQ(r.steps[1], (TimeStepIdentity{1, 2, TotalTime{3.25, false}}));
  ASSERT_EQ(r.statements.size(), 3U);
  EXPECT_EQ(r.statements[2].step, r.steps[1]);
  EXPECT_EQ(r.statements[2].zone, 2);
  EXPECT_EQ(r.complete, true);
  EXPECT_EQ(r.message, "");
  // The table's rows and the recorder's statements are the same numbers.
  EXPECT_NE(run.table.find("1,2,3.25,zone,2,out,STORAGE,,7\n"), std::string::npos);
  EXPECT_EQ(r.statements[2].termOut[0], 7.0);
}

TEST(StatementSinks, AFailedRunTellsItsSinksWhyAfterTheTimeStepsReportedBefore) {
  BudgetFileWriter budget = smallBudget();
  budget.writeCompactGrid(2, 1, "         STORAGE", std::vector<float>{0, 0, -7, 0, 0, 0});
  std::string bytes = budget.bytes();
  bytes.resize(bytes.size() - 3);  // the last record ends early
  const SinkRun run = runWithRecorder(bytes);

  EXPECT_EQ(run.status, 1);
  const auto& r = run.recorder;
  // The second header is whole, so time step 1 is finished first. The cut shows in the data after
  // it, and time step 2 leaves no start call.
  EXPECT_EQ(r.calls,
            (std::vector<std::string>{"start", "statement", "statement", "finish", "end"}));
  EXPECT_EQ(r.complete, false);
  EXPECT_FALSE(r.stopRequested);
  EXPECT_EQ("varnostelk: " + r.message + "\n", run.errors);
}

}  // namespace
}  // namespace varnostelk::testing
