#include "budgetfile/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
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
  std::size_t readAt(std::uint64_t offset, std::byte* destination,
                     std::size_t count) const override {
    if (offset >= bytes_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(count, bytes_.size() - offset);
    if (n > 0) std::memcpy(destination, bytes_.data() + offset, n);
    return n;
  }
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
  FileByteSource(int descriptor, std::string path, int unit, DescriptorRead readCall)
      : descriptor_(descriptor),
        path_(std::move(path)),
        unit_(unit),
        readCall_(std::move(readCall)) {}
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;
  ~FileByteSource() override { ::close(descriptor_); }

  std::size_t read(std::byte* destination, std::size_t count) override {
    // A failure met after some bytes waits for the next call: the reader uses the bytes before
    // it first, as a read of those bytes alone would have.
    if (pendingError_ != 0) {
      const int error = pendingError_;
      pendingError_ = 0;
      throw readFailure(error, position_);
    }
    // One call may deliver less than asked for; only a return of 0 is the end of the file.
    constexpr std::size_t largestCall = std::size_t{1} << 30;
    std::size_t total = 0;
    while (total < count) {
      const long got =
          readCall_(descriptor_, destination + total, std::min(count - total, largestCall));
      if (got < 0) {
        if (errno == EINTR) continue;
        if (total == 0) throw readFailure(errno, position_);
        pendingError_ = errno;
        break;
      }
      if (got == 0) break;
      total += static_cast<std::size_t>(got);
    }
    position_ += total;
    return total;
  }

  void rewind() override {
    pendingError_ = 0;
    if (::lseek(descriptor_, 0, SEEK_SET) < 0) {
      throw fileFailure("cannot rewind " + fileDescription(unit_) + ": " + systemError(errno),
                        unit_, path_);
    }
    position_ = 0;
  }

  std::size_t readAt(std::uint64_t offset, std::byte* destination,
                     std::size_t count) const override {
    std::size_t total = 0;
    while (total < count) {
      if (offset + total > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) break;
      const ssize_t got = ::pread(descriptor_, destination + total, count - total,
                                  static_cast<off_t>(offset + total));
      if (got < 0) {
        if (errno == EINTR) continue;
        throw fileFailureAtOffset(
            "cannot read " + fileDescription(unit_) + ": " + systemError(errno), unit_, path_,
            offset + total);
      }
      if (got == 0) break;
      total += static_cast<std::size_t>(got);
    }
    return total;
  }

  const std::string& name() const override { return path_; }

 private:
  RunFailure readFailure(int error, std::uint64_t offset) const {
    return fileFailureAtOffset("cannot read " + fileDescription(unit_) + ": " + systemError(error),
                               unit_, path_, offset);
  }

  int descriptor_;
  std::string path_;
  int unit_;
  DescriptorRead readCall_;
  std::uint64_t position_ = 0;
  int pendingError_ = 0;
};

// What kind of file a descriptor that cannot be rewound reads, for the message that refuses it.
const char* unrewindableKind(const struct stat& status) {
  if (S_ISFIFO(status.st_mode)) return "a pipe or FIFO";
  if (S_ISSOCK(status.st_mode)) return "a socket";
  return "a device that cannot be rewound";
}

}  // namespace

std::size_t ByteSource::readAt(std::uint64_t, std::byte*, std::size_t) const {
  throw RunFailure(name() + " cannot be read at an offset");
}

std::unique_ptr<ByteSource> makeMemoryByteSource(std::string bytes, std::string name) {
  return std::make_unique<MemoryByteSource>(std::move(bytes), std::move(name));
}

std::unique_ptr<ByteSource> openFileByteSource(const std::string& path, int unit) {
  return openFileByteSource(path, unit, [](int descriptor, void* destination, std::size_t count) {
    return static_cast<long>(::read(descriptor, destination, count));
  });
}

std::unique_ptr<ByteSource> openFileByteSource(const std::string& path, int unit,
                                               DescriptorRead readCall) {
  int descriptor;
  // Without O_NONBLOCK a FIFO that no one writes to would hold the open forever.
  do {
    descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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
  // The first record is read twice, so the file must go back to its start: a pipe cannot.
  if (!S_ISREG(status.st_mode) && ::lseek(descriptor, 0, SEEK_CUR) < 0) {
    ::close(descriptor);
    throw fileFailure(std::string("cannot read ") + fileDescription(unit) + " from " +
                          unrewindableKind(status) +
                          ": its first record is read twice, so it must be a file that can be "
                          "rewound",
                      unit, path);
  }
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    const int error = errno;
    ::close(descriptor);
    throw fileFailure("cannot open " + fileDescription(unit) + ": " + systemError(error), unit,
                      path);
  }
  return std::make_unique<FileByteSource>(descriptor, path, unit, std::move(readCall));
}

}  // namespace varnostelk
