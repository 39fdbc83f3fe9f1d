#pragma once

#include <functional>

namespace varnostelk::python {

// Runs `work` on a thread of its own while the calling thread, which holds the GIL on entry
// and on return, lets other Python threads run and looks every few milliseconds for a signal
// that Python's handlers turn into an exception (Ctrl-C: KeyboardInterrupt). On such an
// exception it calls `requestStop`, waits a moment for `work` to end and throws
// pybind11::error_already_set; work that does not end in that moment (a read that the system
// does not return from) is left to end on its own, so everything `work` uses must be owned by
// it. An exception thrown by `work` is thrown again here. Called from another thread than
// Python's main thread, where signals are not handled, it simply waits.
void callInterruptibly(std::function<void()> work, std::function<void()> requestStop);

}  // namespace varnostelk::python
