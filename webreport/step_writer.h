#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "listing/block_sink.h"
#include "webreport/report_data_block.h"

namespace varnostelk {

// Writes the finished time steps of the data block to the report's file on a thread of its
// own, while the run reads on: the text of every number is most of the report's cost. The
// steps go out in the order given, in blocks of about a megabyte. Only this writer writes to
// `out` from the first step given until finish() returns.
class StepWriter {
 public:
  explicit StepWriter(BlockSink& out) : out_(out) {}
  StepWriter(const StepWriter&) = delete;
  StepWriter& operator=(const StepWriter&) = delete;
  // Stops the thread; steps not yet written are left out.
  ~StepWriter();

  // Takes a step; steps go to the thread a batch at a time (waking it costs more than a short
  // step). Waits while many steps are still to be written, so that a run never holds more than
  // a few megabytes of them. Throws the failure of an earlier write (a file that cannot be
  // written), after which nothing more is written.
  void write(DataBlockStep step);
  // Writes every step handed over and ends the thread; throws the failure of a write.
  void finish();

 private:
  void writeSteps();
  void rethrowFailure();
  void handOver();

  BlockSink& out_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<DataBlockStep> queue_;
  std::deque<DataBlockStep> batch_;  // not yet handed over
  std::size_t batchValues_ = 0;
  std::size_t queuedValues_ = 0;
  bool finishing_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::size_t written_ = 0;  // steps, for the commas between them
};

}  // namespace varnostelk
