#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "listing/block_sink.h"

namespace varnostelk {

// A text file created or replaced when opened and written a block at a time, straight to the
// system, so that each block is in the file once writeBlock returns. When a block cannot be
// written whole (a full disk, a file size limit), the file is cut back to the end of the block
// before it. Failures throw RunFailure naming `description` ("the CSV file") and the file.
class BlockFile : public BlockSink {
 public:
  BlockFile(std::string path, std::string description);
  ~BlockFile() override;
  BlockFile(const BlockFile&) = delete;
  BlockFile& operator=(const BlockFile&) = delete;

  void writeBlock(std::string_view block) override;

 private:
  [[noreturn]] void failWrite(int error);

  std::string path_;
  std::string description_;
  int descriptor_ = -1;
  bool failed_ = false;
  std::uint64_t written_ = 0;  // bytes of the blocks written whole
};

}  // namespace varnostelk
