#include "common/stop_request.h"

#include <csignal>

#include "common/run_failure.h"

namespace varnostelk {

namespace {

volatile std::sig_atomic_t receivedSignal = 0;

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
  if (receivedSignal != 0) throw RunFailure(stopMessage());
}

}  // namespace varnostelk
