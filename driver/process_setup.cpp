#include "driver/process_setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "budgetfile/mapped_file_source.h"
#include "common/stop_request.h"
#include "driver/memory_reserve.h"

namespace varnostelk {

namespace {

extern "C" void recordStopSignal(int signal) { noteStopSignal(signal); }

bool isOpen(int descriptor) { return ::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF; }

void catchStopSignal(int signal) {
  // A signal ignored by whoever started the run (a job put in the background) stays ignored.
  struct sigaction previous {};
  if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = recordStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read or an open that waits (on a FIFO named as the zone file) is
  // interrupted and the run stops there.
  action.sa_flags = 0;
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

bool prepareProcess() {
  // Descriptors are handed out lowest first, so each /dev/null opened fills the lowest gap.
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (isOpen(descriptor)) continue;
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened != descriptor) {
      if (opened >= 0) ::close(opened);
      return false;
    }
  }
  reserveMemoryForFailures();
  std::signal(SIGPIPE, SIG_IGN);
  // A write past the file size limit then fails like a write to a full disk, and the run
  // reports it, instead of ending the program with part of a line written.
  std::signal(SIGXFSZ, SIG_IGN);
  catchStopSignals();
  guardMappedReads();
  return true;
}

void catchStopSignals() {
  catchStopSignal(SIGINT);
  catchStopSignal(SIGTERM);
  // A closed terminal: the run stops as it does at SIGTERM, with its listing kept.
  catchStopSignal(SIGHUP);
}

int finishProcess(int status) {
  const int signal = stopSignal();
  if (signal == 0) return status;
  std::fflush(nullptr);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  return status;
}

}  // namespace varnostelk
