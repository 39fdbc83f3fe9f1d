#include "driver/memory_environment.h"

#include "common/run_failure.h"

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

}  // namespace

std::unique_ptr<ByteSource> MemoryEnvironment::openBytes(const std::string& path, int unit) {
  auto file = files.find(path);
  if (file == files.end()) throw fileFailure("cannot open the file: no such file", unit, path);
  return makeMemoryByteSource(file->second, path);
}

std::unique_ptr<LineSource> MemoryEnvironment::openText(const std::string& path, int unit) {
  auto file = files.find(path);
  if (file == files.end()) throw fileFailure("cannot open the file: no such file", unit, path);
  return makeStringLineSource(file->second, unit, path);
}

std::unique_ptr<LineSink> MemoryEnvironment::createListing(const std::string&) {
  listing_ = std::make_shared<StringSink>(80);
  return std::make_unique<SharedSink>(listing_);
}

const std::string& MemoryEnvironment::listing() const {
  static const std::string none;
  return listing_ ? listing_->text() : none;
}

}  // namespace varnostelk
