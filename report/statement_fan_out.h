#pragma once

#include <vector>

#include "varnostelk/budget_statement.h"

namespace varnostelk {

// Hands every call on to each of its sinks in the order they were added: the run's many
// writers behind the one sink the reports write to.
class StatementFanOut final : public StatementSink {
 public:
  void add(StatementSink& sink) { sinks_.push_back(&sink); }

  void startTimeStep(const TimeStepIdentity& step) override;
  void statement(const BudgetStatement& statement) override;
  void finishTimeStep() override;
  // Every sink learns how the run ended, even when one before it fails to; the first failure
  // is thrown once all have been told.
  void finishRun(const RunEnd& end) override;

 private:
  std::vector<StatementSink*> sinks_;
};

}  // namespace varnostelk
