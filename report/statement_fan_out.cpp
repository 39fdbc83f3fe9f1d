/*
 * Forwards the calls of a run to every sink; an exception during a time step leaves at once, so
 * the sinks after the one that threw miss that call.
 */
#include "report/statement_fan_out.h"

#include <exception>

namespace varnostelk {

void StatementFanOut::startTimeStep(const TimeStepIdentity& step) {
  for (StatementSink* sink : sinks_) sink->startTimeStep(step);
}

void StatementFanOut::statement(const BudgetStatement& statement) {
  for (StatementSink* sink : sinks_) sink->statement(statement);
}

void StatementFanOut::finishTimeStep() {
  for (StatementSink* sink : sinks_) sink->finishTimeStep();
}

void StatementFanOut::finishRun(const RunEnd& end) {
  std::exception_ptr firstFailure;
  for (StatementSink* sink : sinks_) {
    try {
      sink->finishRun(end);
    } catch (...) {
      // Failures after the first are swallowed here, as only one can be rethrown.
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  if (firstFailure) std::rethrow_exception(firstFailure);
}

}  // namespace varnostelk
