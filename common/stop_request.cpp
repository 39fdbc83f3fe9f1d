/*
 * Keeps a request to stop in two places: one signal number for the whole process, and one pointer
 * per thread to a caller's check. A ScopedStopCheck sets that pointer while it lives, and
 * stopIfRequested turns either request into a StopRequested exception.
 */
#include "common/stop_request.h"

#include <csignal>
#include <utility>

#include "common/run_failure.h"

namespace varnostelk {

namespace {

volatile std::sig_atomic_t receivedSignal = 0;
// The caller's check of the run on this thread, or none.
thread_local const std::function<bool()>* callerStopCheck = nullptr;

}  // namespace

void noteStopSignal(int signal) { receivedSignal = signal; }

int stopSignal() { return receivedSignal; }

std::string stopMessage() {
  switch (receivedSignal) {
    case 0:
      return {};
    case SIGINT:
      return "stopped by SIGINT";
    case SIGTERM:
      return "stopped by SIGTERM";
    case SIGHUP:
      return "stopped by SIGHUP";
    default:
      return "stopped by signal " + std::to_string(receivedSignal);
  }
}

void stopIfRequested() {
  // The signal is looked at first, so its message wins when both ask.
  if (receivedSignal != 0) throw StopRequested(stopMessage());
  if (callerStopCheck != nullptr && (*callerStopCheck)()) throw StopRequested(callerStopMessage);
}

ScopedStopCheck::ScopedStopCheck(std::function<bool()> check)
    : check_(std::move(check)), outer_(callerStopCheck) {
  // An empty function leaves the outer check in force. Scopes nest, so they must end in the
  // reverse order of their making.
  if (check_) callerStopCheck = &check_;
}

ScopedStopCheck::~ScopedStopCheck() { callerStopCheck = outer_; }

}  // namespace varnostelk
