// The statements the reports build: the numbers of every page, once, for any writer.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "report/comppr.h"
#include "report/percent_discrepancy.h"
#include "report/statement_fan_out.h"
#include "report/subpr.h"
#include "tests/report/report_fixture.h"
#include "tests/report/statement_recorder.h"

namespace varnostelk {
namespace {

// The worked composite time step: the zone 1 example with a zone 3, zone 2 with flows of its
// own.
TallyBuilder workedCompositeStep() {
  TallyBuilder step = workedZoneOneStep();
  // The arguments of flow are source, destination and amount, so zone 3 gives 40 to zone 1. Seen
  // from a composite of zones 1 and 2, this and the 15.5 below cross its border and belong on its
  // page.
  step.flow(3, 1, 40.0);
  step.term(2, WorkedSlots::storage, 5.0, 0.0);
  step.term(2, WorkedSlots::wells, 0.0, 100.0);
  step.flow(0, 2, 10.0);
  step.flow(2, 3, 15.5);
  return step;
}

CompositeZoneList compositeOfZonesOneAndTwo() {
  CompositeZoneList list;
  list.compositeCount = 1;
  list.memberCount[1] = 2;
  list.members[1][1] = 1;
  list.members[1][2] = 2;
  return list;
}

// Statements carry labels at their full 16 characters, with the blanks in front; dropping them is
// left to the writer that wants it.
const std::vector<std::string> workedLabels = {"         STORAGE", "   CONSTANT HEAD",
                                               "           WELLS"};

TEST(BudgetStatement, AZoneStatementHoldsEveryNumberOfItsPage) {
  TallyBuilder step = workedZoneOneStep();
  StatementRecorder recorder;
  const TimeStepIdentity identity{4, 2, TotalTime{29.5, false}};
  SUBPR(identity, step.tally, 2, recorder);

  ASSERT_EQ(recorder.statements.size(), 2U);
  const RecordedStatement& one = recorder.statements[0];
  EXPECT_EQ(one.step, identity);
  EXPECT_EQ(one.kind, PageKind::zone);
  EXPECT_EQ(one.zone, 1);
  EXPECT_EQ(one.compositeName, "");
  EXPECT_TRUE(one.members.empty());
  EXPECT_EQ(one.labels, workedLabels);
  EXPECT_EQ(one.termIn, (std::vector<double>{0.0, 1250.5, 0.0}));
  EXPECT_EQ(one.termOut, (std::vector<double>{12.75, 0.0, 2000.0}));
  // Each entry is partner, inflow, outflow. Zone 0 is listed although nothing came from it,
  // because 3.5 went to it.
  EXPECT_EQ(one.exchanges, (std::vector<ZoneExchange>{{0, 0.0, 3.5}, {2, 845.25, 79.0}}));
  // Exact comparison holds because the amounts are multiples of 0.25, which a double stores and
  // adds without rounding.
  EXPECT_EQ(one.totalIn, 2095.75);
  EXPECT_EQ(one.totalOut, 2095.25);
  EXPECT_EQ(one.inMinusOut, 0.5);
  EXPECT_EQ(one.percentDiscrepancy, percentDiscrepancy(2095.75, 2095.25));

  // Zone 2 sees the same exchange from its side.
  const RecordedStatement& two = recorder.statements[1];
  EXPECT_EQ(two.zone, 2);
  // The two amounts change places: the 79 that zone 1 gives off is what zone 2 takes in. Nothing
  // passes between zones 2 and 0, so there is no entry for 0.
  EXPECT_EQ(two.exchanges, (std::vector<ZoneExchange>{{1, 79.0, 845.25}}));
  EXPECT_EQ(two.termIn, (std::vector<double>{0.0, 0.0, 0.0}));
  EXPECT_EQ(two.inMinusOut, 79.0 - 845.25);
}

TEST(BudgetStatement, ACompositeStatementSumsItsMembersAndLeavesTheirExchangesOut) {
  TallyBuilder step = workedCompositeStep();
  StatementRecorder zones;
  // The zone statements are made first, in the order of a run, and are not looked at here.
  SUBPR(TimeStepIdentity{1, 1, std::nullopt}, step.tally, 3, zones);
  StatementRecorder recorder;
  COMPPR(TimeStepIdentity{1, 1, std::nullopt}, step.tally, 3, compositeOfZonesOneAndTwo(),
         recorder);

  ASSERT_EQ(recorder.statements.size(), 1U);
  const RecordedStatement& a = recorder.statements[0];
  EXPECT_EQ(a.kind, PageKind::composite);
  // For a composite this field holds its position in the list, counted from 1, which also decides
  // its letter.
  EXPECT_EQ(a.zone, 1);
  EXPECT_EQ(a.compositeName, "A");
  EXPECT_EQ(a.members, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(a.labels, workedLabels);
  // Terms add up slot by slot over the members: storage is 0 + 5, and the outflow of wells below
  // is 2000 + 100.
  EXPECT_EQ(a.termIn, (std::vector<double>{5.0, 1250.5, 0.0}));
  EXPECT_EQ(a.termOut, (std::vector<double>{12.75, 0.0, 2100.0}));
  // Zone 0 gives 10 to zone 2 and gets 3.5 from zone 1, so one entry joins the flows of different
  // members. The 845.25 and 79 between zones 1 and 2 are in no entry, nor in the totals: 5 +
  // 1250.5 + 10 + 40 = 1305.5.
  EXPECT_EQ(a.exchanges, (std::vector<ZoneExchange>{{0, 10.0, 3.5}, {3, 40.0, 15.5}}));
  EXPECT_EQ(a.totalIn, 1305.5);
  EXPECT_EQ(a.totalOut, 2131.75);
  EXPECT_EQ(a.inMinusOut, 1305.5 - 2131.75);
  EXPECT_EQ(a.percentDiscrepancy, percentDiscrepancy(1305.5, 2131.75));
}

// Zones and composites without flow have no statement, as they have no page.
TEST(BudgetStatement, PagesWithoutFlowHaveNoStatement) {
  TallyBuilder step;
  step.slot("WELLS");
  step.term(3, 1, 0.0, 4.0);
  step.flow(1, 2, 6.0);
  StatementRecorder zones;
  SUBPR(TimeStepIdentity{1, 1, std::nullopt}, step.tally, 4, zones);
  // Zones 1 and 2 have only their exchange and zone 3 only its well; either is enough for a
  // statement. Zone 4 has neither and is skipped.
  ASSERT_EQ(zones.statements.size(), 3U);
  EXPECT_EQ(zones.statements[0].zone, 1);
  EXPECT_EQ(zones.statements[2].zone, 3);
  CompositeZoneList composites;
  composites.compositeCount = 2;
  composites.memberCount[1] = 2;
  composites.members[1][1] = 1;
  composites.members[1][2] = 2;
  composites.memberCount[2] = 1;
  composites.members[2][1] = 4;
  StatementRecorder recorder;
  COMPPR(TimeStepIdentity{1, 1, std::nullopt}, step.tally, 4, composites, recorder);
  // Composite 1 has a flow, but it runs between its own members and so does not count; composite 2
  // holds only the idle zone 4.
  EXPECT_TRUE(recorder.statements.empty());
}

// A sink that throws in finishRun does not keep the sinks after it from being told.
TEST(StatementFanOut, TellsEverySinkHowTheRunEndedAndThenThrowsTheFirstFailure) {
  class Failing : public StatementSink {
   public:
    void statement(const BudgetStatement&) override {}
    void finishRun(const RunEnd&) override { throw std::runtime_error("cannot finish"); }
  };
  Failing failing;
  StatementRecorder first;
  StatementRecorder last;
  StatementFanOut fanOut;
  // The failing sink stands between the two recorders, so the last one shows whether the fan-out
  // went on after the exception. The fan-out refers to the sinks it is given, which must therefore
  // outlive it.
  fanOut.add(first);
  fanOut.add(failing);
  fanOut.add(last);
  fanOut.startTimeStep(TimeStepIdentity{1, 1, std::nullopt});
  fanOut.statement(BudgetStatement{});
  fanOut.finishTimeStep();
  EXPECT_THROW(fanOut.finishRun(RunEnd{false, true, "stopped by SIGINT"}), std::runtime_error);
  for (const StatementRecorder* recorder : {&first, &last}) {
    // Both recorders must have the same four calls in the same order, with "end" reached even
    // behind the sink that threw.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"start", "statement", "finish", "end"}));
    EXPECT_EQ(recorder->complete, false);
    EXPECT_TRUE(recorder->stopRequested);
    EXPECT_EQ(recorder->message, "stopped by SIGINT");
  }
}

}  // namespace
}  // namespace varnostelk
