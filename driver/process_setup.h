#pragma once

#include "common/stop_request.h"

namespace varnostelk {

// Readies the process before any file is opened: standard input, output and error are made to
// be open (on /dev/null where they were closed), so that no file of the run takes their
// descriptors and no message lands in the listing; a write to a closed pipe or past the file
// size limit fails as a write instead of ending the process; SIGINT, SIGTERM and SIGHUP ask the run
// to stop (common/stop_request.h), so that the listing keeps what was written; budget files are
// mapped under the guard of a bus-error handler; a little memory is kept for the report of a
// failed allocation. False when /dev/null cannot be opened.
bool prepareProcess();

// SIGINT, SIGTERM and SIGHUP ask the run to stop; a signal ignored when the process started
// stays ignored.
void catchStopSignals();

// Ends a run that a signal stopped by that same signal, once its listing is kept and its
// message written, so that a calling shell or script sees the interruption. Otherwise returns
// `status`.
int finishProcess(int status);

}  // namespace varnostelk
