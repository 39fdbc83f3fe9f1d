#include "budgetfile/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "common/limits.h"
#include "common/run_failure.h"

namespace varnostelk {

namespace {

// Bytes held in memory: the budget files of tests and fuzzers.
class MemoryByteSource final : public ByteSource {
 public:
  MemoryByteSource(std::string bytes, std::string name)
      : bytes_(std::move(bytes)), name_(std::move(name)) {}

  std::size_t read(std::byte* destination, std::size_t count) override {
    const std::size_t n = std::min(count, bytes_.size() - position_);
    if (n > 0) std::memcpy(destination, bytes_.data() + position_, n);
    position_ += n;
    return n;
  }
  void rewind() override { position_ = 0; }
  const std::string& name() const override { return name_; }

 private:
  std::string bytes_;
  std::string name_;
  std::size_t position_ = 0;
};

std::string fileDescription(int unit) {
  return unit == budgetFileUnit ? "the budget file" : "the file";
}

std::string systemError(int error) { return std::strerror(error); }

// A file of the file system, read with plain system calls; the caller buffers.
class FileByteSource final : public ByteSource {
 public:
  FileByteSource(int descriptor, std::string path, int unit)
      : descriptor_(descriptor), path_(std::move(path)), unit_(unit) {}
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;
  ~FileByteSource() override { ::close(descriptor_); }

  std::size_t read(std::byte* destination, std::size_t count) override {
    // One call may deliver less than asked for; only a return of 0 is the end of the file.
    constexpr std::size_t largestCall = std::size_t{1} << 30;
    std::size_t total = 0;
    while (total < count) {
      const ssize_t got =
          ::read(descriptor_, destination + total, std::min(count - total, largestCall));
      if (got < 0) {
        if (errno == EINTR) continue;
        throw fileFailureAtOffset(
            "cannot read " + fileDescription(unit_) + ": " + systemError(errno), unit_, path_,
            position_ + total);
      }
      if (got == 0) break;
      total += static_cast<std::size_t>(got);
    }
    position_ += total;
    return total;
  }

  void rewind() override {
    if (::lseek(descriptor_, 0, SEEK_SET) < 0) {
      throw fileFailure("cannot rewind " + fileDescription(unit_) + ": " + systemError(errno),
                        unit_, path_);
    }
    position_ = 0;
  }

  const std::string& name() const override { return path_; }

 private:
  int descriptor_;
  std::string path_;
  int unit_;
  std::uint64_t position_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> makeMemoryByteSource(std::string bytes, std::string name) {
  return std::make_unique<MemoryByteSource>(std::move(bytes), std::move(name));
}

std::unique_ptr<ByteSource> openFileByteSource(const std::string& path, int unit) {
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    throw fileFailure("cannot open " + fileDescription(unit) + ": " + systemError(errno), unit,
                      path);
  }
  // A directory opens for reading but yields no bytes; say so here rather than at the first read.
  struct stat status {};
  if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(descriptor);
    throw fileFailure("cannot open " + fileDescription(unit) + ": " + systemError(EISDIR), unit,
                      path);
  }
  return std::make_unique<FileByteSource>(descriptor, path, unit);
}

}  // namespace varnostelk
