#pragma once

#include <map>
#include <memory>
#include <string>

#include "budgetfile/byte_source.h"
#include "driver/run_environment.h"
#include "listing/line_sink.h"

namespace varnostelk {

// A run's files held in memory: inputs by name, the listing and the console collected as
// text (tests and fuzzers run the whole program through it).
class MemoryEnvironment : public RunEnvironment {
 public:
  std::map<std::string, std::string> files;
  // How many bytes of a file read as bytes are handed out at once.
  std::size_t viewBytes = defaultMemoryViewBytes;

  std::unique_ptr<ByteSource> openBytes(const std::string& path, int unit) override;
  std::unique_ptr<LineSource> openText(const std::string& path, int unit) override;
  std::unique_ptr<LineSink> createListing(const std::string& path) override;
  std::unique_ptr<BlockSink> createTable(const std::string& path) override;
  std::unique_ptr<BlockSink> createReport(const std::string& path) override;
  LineSink& console() override { return console_; }

  // Everything written to the listing so far, line ends included.
  const std::string& listing() const;
  const std::string& consoleText() const { return console_.text(); }
  // Everything written to the budget table so far; whether the run created one.
  const std::string& table() const;
  bool tableCreated() const { return table_ != nullptr; }
  // Everything written to the report so far; whether the run created one.
  const std::string& report() const;
  bool reportCreated() const { return report_ != nullptr; }

 private:
  std::shared_ptr<StringSink> listing_;
  std::shared_ptr<StringBlockSink> table_;
  std::shared_ptr<StringBlockSink> report_;
  StringSink console_{79};
};

}  // namespace varnostelk
