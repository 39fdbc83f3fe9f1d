#include "listing/block_file.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/run_failure.h"

namespace varnostelk {

namespace {

std::string reason(std::string_view what, std::string_view description, int error) {
  std::string text(what);
  text += ' ';
  text += description;
  if (error != 0) {
    text += ": ";
    text += std::strerror(error);
  }
  return text;
}

}  // namespace

BlockFile::BlockFile(std::string path, std::string description)
    : path_(std::move(path)), description_(std::move(description)) {
  do {
    descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (descriptor_ < 0 && errno == EINTR);
  if (descriptor_ < 0) throw fileFailure(reason("cannot create", description_, errno), path_);
}

BlockFile::~BlockFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void BlockFile::writeBlock(std::string_view block) {
  // After a failed write the file ends with the last whole block; nothing more is added.
  if (failed_) return;
  std::size_t done = 0;
  while (done < block.size()) {
    const ssize_t count = ::write(descriptor_, block.data() + done, block.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) failWrite(count < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(count);
  }
  written_ += block.size();
}

void BlockFile::failWrite(int error) {
  failed_ = true;
  // A device or a pipe cannot be cut back; a regular file loses the piece of the block.
  if (::ftruncate(descriptor_, static_cast<off_t>(written_)) == 0) {
    ::lseek(descriptor_, static_cast<off_t>(written_), SEEK_SET);
  }
  throw fileFailure(reason("cannot write", description_, error), path_);
}

}  // namespace varnostelk
