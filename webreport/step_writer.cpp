#include "webreport/step_writer.h"

namespace varnostelk {

namespace {

// A block goes out once the text of the steps reaches this size.
constexpr std::size_t blockBytes = std::size_t{1} << 20;
// The most values waiting to be written before the run waits: a few megabytes.
constexpr std::size_t waitingValues = std::size_t{1} << 19;
// The values of a batch of steps handed over at once.
constexpr std::size_t batchValues = std::size_t{1} << 16;

}  // namespace

StepWriter::~StepWriter() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void StepWriter::rethrowFailure() {
  if (failure_) std::rethrow_exception(failure_);
}

void StepWriter::write(DataBlockStep step) {
  batchValues_ += step.values.size() + 1;
  batch_.push_back(std::move(step));
  if (batchValues_ >= batchValues) handOver();
}

void StepWriter::handOver() {
  std::unique_lock lock(mutex_);
  rethrowFailure();
  if (!thread_.joinable()) thread_ = std::thread([this] { writeSteps(); });
  changed_.wait(lock, [this] { return queuedValues_ < waitingValues || failure_; });
  rethrowFailure();
  queuedValues_ += batchValues_;
  const bool wasEmpty = queue_.empty();
  for (DataBlockStep& step : batch_) queue_.push_back(std::move(step));
  batch_.clear();
  batchValues_ = 0;
  lock.unlock();
  if (wasEmpty) changed_.notify_all();
}

void StepWriter::finish() {
  if (!batch_.empty()) handOver();
  if (thread_.joinable()) {
    {
      const std::lock_guard lock(mutex_);
      finishing_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  rethrowFailure();
}

void StepWriter::writeSteps() {
  std::string text;
  text.reserve(blockBytes + blockBytes / 4);
  std::unique_lock lock(mutex_);
  try {
    while (true) {
      changed_.wait(lock, [this] { return !queue_.empty() || finishing_ || stopping_; });
      if (stopping_) return;
      if (queue_.empty()) break;
      DataBlockStep step = std::move(queue_.front());
      queue_.pop_front();
      // The run waits only for a full queue: it is woken when there is room again.
      const bool wasFull = queuedValues_ >= waitingValues;
      queuedValues_ -= step.values.size() + 1;
      lock.unlock();
      if (wasFull) changed_.notify_all();
      if (written_++ > 0) text += ',';
      appendDataBlockStep(text, step);
      if (text.size() >= blockBytes) {
        out_.writeBlock(text);
        text.clear();
      }
      lock.lock();
    }
    lock.unlock();
    if (!text.empty()) out_.writeBlock(text);
  } catch (...) {
    if (!lock.owns_lock()) lock.lock();
    failure_ = std::current_exception();
    queue_.clear();
    queuedValues_ = 0;
    lock.unlock();
    changed_.notify_all();
  }
}

}  // namespace varnostelk
