/*
 * Serves a run from memory: inputs are looked up by path in `files`, and each output goes to a
 * string sink that the environment keeps. The run owns and may destroy the sink it is given, so it
 * gets a thin wrapper holding a shared pointer to the real one. The collected text therefore stays
 * readable through the accessors after the run has ended.
 */
#include "driver/memory_environment.h"

#include "common/run_failure.h"
#include "common/unit_files.h"

namespace varnostelk {

namespace {

// Hands the environment's own sink to the run, which owns what createListing returns.
class SharedSink : public LineSink {
 public:
  explicit SharedSink(std::shared_ptr<StringSink> sink) : sink_(std::move(sink)) {}
  std::size_t freeFormWidth() const override { return sink_->freeFormWidth(); }
  void writeLine(std::string_view line) override { sink_->writeLine(line); }

 private:
  std::shared_ptr<StringSink> sink_;
};

class SharedBlockSink : public BlockSink {
 public:
  explicit SharedBlockSink(std::shared_ptr<StringBlockSink> sink) : sink_(std::move(sink)) {}
  void writeBlock(std::string_view block) override { sink_->writeBlock(block); }

 private:
  std::shared_ptr<StringBlockSink> sink_;
};

}  // namespace

std::unique_ptr<ByteSource> MemoryEnvironment::openBytes(const std::string& path, int unit) {
  // The path must match a key exactly, as no spelling of it is normalised; a missing entry fails
  // the run like a file that is not there.
  auto file = files.find(path);
  if (file == files.end()) {
    throw fileFailure("cannot open " + fileOfUnit(unit) + ": no such file", unit, path);
  }
  return makeMemoryByteSource(file->second, path, viewBytes);
}

std::unique_ptr<LineSource> MemoryEnvironment::openText(const std::string& path, int unit) {
  auto file = files.find(path);
  if (file == files.end()) {
    throw fileFailure("cannot open " + fileOfUnit(unit) + ": no such file", unit, path);
  }
  return makeStringLineSource(file->second, unit, path);
}

std::unique_ptr<LineSink> MemoryEnvironment::createListing(const std::string&) {
  // A second call starts an empty listing; a wrapper handed out earlier keeps writing to its own
  // sink, which listing() no longer shows.
  listing_ = std::make_shared<StringSink>(80);
  return std::make_unique<SharedSink>(listing_);
}

std::unique_ptr<BlockSink> MemoryEnvironment::createTable(const std::string&) {
  table_ = std::make_shared<StringBlockSink>();
  return std::make_unique<SharedBlockSink>(table_);
}

std::unique_ptr<BlockSink> MemoryEnvironment::createReport(const std::string&) {
  report_ = std::make_shared<StringBlockSink>();
  return std::make_unique<SharedBlockSink>(report_);
}

const std::string& MemoryEnvironment::report() const {
  // The accessor returns a reference, so the empty text needs an object that outlives the call.
  static const std::string none;
  return report_ ? report_->text() : none;
}

const std::string& MemoryEnvironment::table() const {
  static const std::string none;
  return table_ ? table_->text() : none;
}

const std::string& MemoryEnvironment::listing() const {
  static const std::string none;
  return listing_ ? listing_->text() : none;
}

}  // namespace varnostelk
