#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/file_identity.h"
#include "common/run_failure.h"
#include "listing/output_file.h"

namespace varnostelk {

// The files of one run on disk, so that the run never writes a file it reads: the outputs are
// held back until every input is open (OutputFile), each input is compared with the outputs
// as it is opened and each output with the inputs and the other outputs as it is created. One
// file under two names, links or spellings is one file. A clash is refused before any output is
// touched; so is an output that cannot be created or that another run is writing (its lock is
// held): every output is then left as it was. Each output's lock is held from its creation
// until the guard is destroyed, after the run's last byte.
class OutputGuard {
 public:
  // Opens an output, held back (`description` as "the CSV file"; `unit` 0 for none); throws
  // RunFailure when it cannot be created, is a file of the run already or another run is
  // writing it.
  OutputFile& createOutput(const std::string& path, const std::string& description, int unit);
  // Notes an input just opened (unit 10, 11, 12 or 14); throws RunFailure when it is an output.
  void checkInput(const std::string& path, int unit);
  // Every input is open: the outputs go to their files. Throws RunFailure when one cannot be
  // written.
  void release();

 private:
  struct Input {
    FileIdentity identity;
    std::string path;
    int unit;
  };

  [[noreturn]] void refuse(const RunFailure& failure);

  std::vector<std::unique_ptr<OutputFile>> outputs_;
  std::vector<Input> inputs_;
  bool abandoned_ = false;
};

}  // namespace varnostelk
