#include "python/src/interruptible_call.h"

#include <pybind11/pybind11.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace varnostelk::python {

namespace {

// How often the caller looks for signals, and how long it waits for work that was asked to
// stop.
constexpr auto signalPollInterval = std::chrono::milliseconds(20);
constexpr auto stopGrace = std::chrono::milliseconds(250);

// Shared by the caller and the worker, so that a worker left behind still has it.
struct CallState {
  std::function<void()> work;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::exception_ptr failure;
};

}  // namespace

void callInterruptibly(std::function<void()> work, std::function<void()> requestStop) {
  auto state = std::make_shared<CallState>();
  state->work = std::move(work);
  std::thread worker([state] {
    std::exception_ptr failure;
    try {
      state->work();
    } catch (...) {
      failure = std::current_exception();
    }
    // What the work owns goes now, while nothing else touches it.
    state->work = nullptr;
    const std::lock_guard lock(state->mutex);
    state->failure = failure;
    state->done = true;
    state->finished.notify_all();
  });

  bool interrupted = false;
  {
    pybind11::gil_scoped_release withoutGil;
    std::unique_lock lock(state->mutex);
    while (!state->finished.wait_for(lock, signalPollInterval, [&] { return state->done; })) {
      lock.unlock();
      {
        pybind11::gil_scoped_acquire withGil;
        interrupted = PyErr_CheckSignals() != 0;
        // The exception stays set for error_already_set below; the GIL is given up with it
        // pending, as a C function that is about to return failure may.
      }
      lock.lock();
      if (interrupted) break;
    }
    if (interrupted) {
      lock.unlock();
      requestStop();
      lock.lock();
      state->finished.wait_for(lock, stopGrace, [&] { return state->done; });
    }
  }
  if (interrupted) {
    if (state->done) {
      worker.join();
    } else {
      worker.detach();
    }
    throw pybind11::error_already_set();
  }
  worker.join();
  if (state->failure) std::rethrow_exception(state->failure);
}

}  // namespace varnostelk::python
