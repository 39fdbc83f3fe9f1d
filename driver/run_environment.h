#pragma once

#include <memory>
#include <string>

#include "budgetfile/byte_source.h"
#include "listing/block_sink.h"
#include "listing/line_sink.h"
#include "textin/line_source.h"

namespace varnostelk {

// The files and the console of one run. The program uses the working directory; tests and
// fuzzers hold the files in memory. On disk an output that is a file the run reads (or another
// output) is refused as the later of the two is opened, so is one that another run is writing
// (it stays locked by each run from its creation to the run's end), and the outputs keep their
// earlier content until releaseOutputs().
class RunEnvironment : public TextFileOpener {
 public:
  virtual std::unique_ptr<ByteSource> openBytes(const std::string& path, int unit) = 0;
  // Creates or replaces the listing file.
  virtual std::unique_ptr<LineSink> createListing(const std::string& path) = 0;
  // Creates or replaces the budget table (the CSV file).
  virtual std::unique_ptr<BlockSink> createTable(const std::string& path) = 0;
  // Creates or replaces the report (the web page).
  virtual std::unique_ptr<BlockSink> createReport(const std::string& path) = 0;
  // Every input of the run is open (the zone input is over, or the run stopped): what the
  // outputs were given replaces their earlier content, and they are written straight from here
  // on. Nothing, after a refused clash or an output that could not be created. Throws
  // RunFailure when an output cannot be written.
  virtual void releaseOutputs() {}
  virtual LineSink& console() = 0;
};

// Files of the working directory; the console is standard output.
std::unique_ptr<RunEnvironment> makeDiskEnvironment();

}  // namespace varnostelk
