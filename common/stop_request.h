#pragma once

#include <functional>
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

// Throws StopRequested when a stop signal has come, or when the caller's check of the run on
// this thread asks to stop.
void stopIfRequested();

// The caller's check of whether the run on this thread should stop, in force while it lives
// (the library's RunOptions::stopRequested): asked wherever the run looks for stop signals.
class ScopedStopCheck {
 public:
  explicit ScopedStopCheck(std::function<bool()> check);
  ~ScopedStopCheck();
  ScopedStopCheck(const ScopedStopCheck&) = delete;
  ScopedStopCheck& operator=(const ScopedStopCheck&) = delete;

 private:
  std::function<bool()> check_;
  const std::function<bool()>* outer_;
};

// The message of a run stopped by the caller's check.
inline constexpr const char* callerStopMessage = "stopped at the caller's request";

}  // namespace varnostelk
