#include "listing/block_file.h"

#include "common/run_failure.h"

namespace varnostelk {

BlockFile::BlockFile(std::string path, std::string description)
    : ownFile_(std::make_unique<OutputFile>(std::move(path), std::move(description), 0, false)),
      file_(*ownFile_) {}

BlockFile::BlockFile(OutputFile& file) : file_(file) {}

void BlockFile::writeBlock(std::string_view block) {
  // After a failed write the file ends with the last whole block; nothing more is added.
  if (failed_) return;
  try {
    file_.write(block);
  } catch (const RunFailure&) {
    failed_ = true;
    // A device or a pipe cannot be cut back; a regular file loses the piece of the block.
    file_.cutBackTo(written_);
    throw;
  }
  written_ += block.size();
}

}  // namespace varnostelk
