#pragma once

#include <string>

namespace varnostelk {

// A stop asked for by a signal (SIGINT, SIGTERM, SIGHUP). The signal handler notes it; the run
// looks at the note wherever it may wait or work for long (between records, at every block of a
// text file, at every window of the budget file, whenever the listing's buffer goes out, in
// every wait to open or write a file), so that it stops promptly with its listing kept.

// Notes the stop; safe to call from a signal handler.
void noteStopSignal(int signal);

// The signal that asked the run to stop, or 0.
int stopSignal();

// "stopped by SIGINT" after a stop signal, else empty.
std::string stopMessage();

// Throws RunFailure when a stop signal has come.
void stopIfRequested();

}  // namespace varnostelk
