#pragma once

#include <string>

namespace varnostelk {

// Readies the process before any file is opened: standard input, output and error are made to
// be open (on /dev/null where they were closed), so that no file of the run takes their
// descriptors and no message lands in the listing; a write to a closed pipe or past the file
// size limit fails as a write instead of ending the process; SIGINT and SIGTERM ask the run to stop
// between two of its steps, so that the listing keeps what was written. False when /dev/null cannot
// be opened.
bool prepareProcess();

// The signal that asked the run to stop, or 0.
int stopSignal();

// "stopped by SIGINT" after a stop signal, else empty.
std::string stopMessage();

// Throws RunFailure when a stop signal has come; the run calls it between its steps.
void stopIfRequested();

// Ends a run that a signal stopped by that same signal, once its listing is kept and its
// message written, so that a calling shell or script sees the interruption. Otherwise returns
// `status`.
int finishProcess(int status);

}  // namespace varnostelk
