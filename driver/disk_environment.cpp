#include "driver/run_environment.h"
#include "listing/block_file.h"
#include "listing/listing_file.h"

namespace varnostelk {

namespace {

class DiskEnvironment : public RunEnvironment {
 public:
  std::unique_ptr<ByteSource> openBytes(const std::string& path, int unit) override {
    return openFileByteSource(path, unit);
  }
  std::unique_ptr<LineSource> openText(const std::string& path, int unit) override {
    return openFileLineSource(path, unit);
  }
  std::unique_ptr<LineSink> createListing(const std::string& path) override {
    return std::make_unique<ListingFile>(path);
  }
  std::unique_ptr<BlockSink> createTable(const std::string& path) override {
    return std::make_unique<BlockFile>(path, "the CSV file");
  }
  LineSink& console() override { return console_; }

 private:
  ConsoleSink console_{stdout};
};

}  // namespace

std::unique_ptr<RunEnvironment> makeDiskEnvironment() {
  return std::make_unique<DiskEnvironment>();
}

}  // namespace varnostelk
