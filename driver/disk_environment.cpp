/*
 * Opens and creates a run's files on disk. Inputs are opened and then reported to an OutputGuard
 * by path and unit; outputs are created through the same guard and wrapped in the sinks that the
 * run writes to. Console lines go to standard output.
 */
#include "common/limits.h"
#include "driver/output_guard.h"
#include "driver/run_environment.h"
#include "listing/block_file.h"
#include "listing/listing_file.h"

namespace varnostelk {

namespace {

class DiskEnvironment : public RunEnvironment {
 public:
  std::unique_ptr<ByteSource> openBytes(const std::string& path, int unit) override {
    auto source = openFileByteSource(path, unit);
    // Comes after the opening, so a failure to open is reported first. If the check throws, the
    // unique_ptr frees the source.
    guard_.checkInput(path, unit);
    return source;
  }
  std::unique_ptr<LineSource> openText(const std::string& path, int unit) override {
    auto source = openFileLineSource(path, unit);
    guard_.checkInput(path, unit);
    return source;
  }
  std::unique_ptr<LineSink> createListing(const std::string& path) override {
    return std::make_unique<ListingFile>(
        guard_.createOutput(path, std::string(listingFileDescription), listingFileUnit));
  }
  std::unique_ptr<BlockSink> createTable(const std::string& path) override {
    return std::make_unique<BlockFile>(guard_.createOutput(path, "the CSV file", 0));
  }
  std::unique_ptr<BlockSink> createReport(const std::string& path) override {
    return std::make_unique<BlockFile>(guard_.createOutput(path, "the report", 0));
  }
  void releaseOutputs() override { guard_.release(); }
  LineSink& console() override { return console_; }

 private:
  // One guard serves the whole environment, so it learns of every input and output opened here.
  OutputGuard guard_;
  ConsoleSink console_{stdout};
};

}  // namespace

std::unique_ptr<RunEnvironment> makeDiskEnvironment() {
  return std::make_unique<DiskEnvironment>();
}

}  // namespace varnostelk
