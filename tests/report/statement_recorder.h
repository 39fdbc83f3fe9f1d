/*
 * Records what a budget run hands to its sink, so that a test can examine it after the run.
 * StatementRecorder notes each callback as a word in calls and stores what the callback was given.
 * A BudgetStatement is turned into a RecordedStatement during the call, because the views in it
 * may not outlast that call.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "varnostelk/budget_statement.h"

namespace varnostelk {

// A statement with its own copies of what the run's views show.
struct RecordedStatement {
  TimeStepIdentity step;
  PageKind kind = PageKind::zone;
  std::int32_t zone = 0;
  std::string compositeName;
  std::vector<std::int32_t> members;
  // labels, termIn and termOut run in parallel: entry i of each belongs to the same term.
  std::vector<std::string> labels;
  std::vector<double> termIn;
  std::vector<double> termOut;
  std::vector<ZoneExchange> exchanges;
  double totalIn = 0.0;
  double totalOut = 0.0;
  double inMinusOut = 0.0;
  float percentDiscrepancy = 0.0F;

  explicit RecordedStatement(const BudgetStatement& statement)
      : step(statement.step),
        kind(statement.kind),
        zone(statement.zone),
        compositeName(statement.compositeName),
        members(statement.members.begin(), statement.members.end()),
        exchanges(statement.exchanges.begin(), statement.exchanges.end()),
        totalIn(statement.totalIn),
        totalOut(statement.totalOut),
        inMinusOut(statement.inMinusOut),
        percentDiscrepancy(statement.percentDiscrepancy) {
    for (const TermFlow& term : statement.terms) {
      labels.emplace_back(term.label);
      termIn.push_back(term.in);
      termOut.push_back(term.out);
    }
  }
};

// Keeps every call a run makes: the calls in order as words ("start", "statement", "finish",
// "end"), the statements and how the run ended.
class StatementRecorder : public StatementSink {
 public:
  void startTimeStep(const TimeStepIdentity& step) override {
    calls.push_back("start");
    steps.push_back(step);
  }
  void statement(const BudgetStatement& statement) override {
    calls.push_back("statement");
    // Builds the copy in place through the explicit constructor, before the run can reuse what its
    // views point at.
    statements.emplace_back(statement);
  }
  void finishTimeStep() override { calls.push_back("finish"); }
  void finishRun(const RunEnd& end) override {
    calls.push_back("end");
    complete = end.complete;
    stopRequested = end.stopRequested;
    message = end.message;
  }

  std::vector<std::string> calls;
  std::vector<TimeStepIdentity> steps;
  std::vector<RecordedStatement> statements;
  // Empty until finishRun, which tells a run that never ended from one that ended incomplete.
  std::optional<bool> complete;
  bool stopRequested = false;
  std::string message;
};

}  // namespace varnostelk
