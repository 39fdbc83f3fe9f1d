#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "listing/block_sink.h"
#include "listing/output_file.h"

namespace varnostelk {

// A text file written a block at a time, straight to the system, so that each block is in the
// file once writeBlock returns. When a block cannot be written whole (a full disk, a file size
// limit, a stop signal while a FIFO is not read), the file is cut back to the end of the block
// before it. Failures throw RunFailure naming the file's description ("the CSV file") and the
// file.
class BlockFile : public BlockSink {
 public:
  // Creates or replaces the file at once.
  BlockFile(std::string path, std::string description);
  // Writes to `file`, which outlives this.
  explicit BlockFile(OutputFile& file);

  void writeBlock(std::string_view block) override;

 private:
  std::unique_ptr<OutputFile> ownFile_;
  OutputFile& file_;
  bool failed_ = false;
  std::uint64_t written_ = 0;  // bytes of the blocks written whole
};

}  // namespace varnostelk
