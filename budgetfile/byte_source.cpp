#include "budgetfile/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "budgetfile/descriptor_reads.h"
#include "budgetfile/mapped_file_source.h"
#include "common/large_table.h"
#include "common/limits.h"
#include "common/run_failure.h"

namespace varnostelk {

namespace {

// Bytes held in memory: the budget files of tests and fuzzers.
class MemoryByteSource final : public ByteSource {
 public:
  MemoryByteSource(std::string bytes, std::string name, std::size_t viewBytes)
      : bytes_(std::move(bytes)),
        name_(std::move(name)),
        viewBytes_(std::max<std::size_t>(viewBytes, 1)) {}

  std::span<const std::byte> nextBytes() override {
    const std::size_t n = std::min(viewBytes_, bytes_.size() - position_);
    const std::span<const std::byte> view(
        reinterpret_cast<const std::byte*>(bytes_.data()) + position_, n);
    position_ += n;
    return view;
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
  std::size_t viewBytes_;
  std::size_t position_ = 0;
};

// A file read with plain system calls into a buffer of its own.
class ReadFileByteSource final : public ByteSource {
 public:
  // `regularSize`: the size of a regular file when it was opened; nothing for other files.
  ReadFileByteSource(int descriptor, std::string path, int unit, DescriptorRead readCall,
                     std::optional<std::uint64_t> regularSize)
      : descriptor_(descriptor),
        path_(std::move(path)),
        unit_(unit),
        readCall_(std::move(readCall)),
        buffer_(fileReadBufferBytes),
        largestSize_(regularSize) {}
  ReadFileByteSource(const ReadFileByteSource&) = delete;
  ReadFileByteSource& operator=(const ReadFileByteSource&) = delete;
  ~ReadFileByteSource() override { ::close(descriptor_); }

  std::span<const std::byte> nextBytes() override {
    // A failure met after some bytes waits for the next call: the reader uses the bytes before
    // it first, as a read of those bytes alone would have.
    if (pendingError_ != 0) {
      const int error = pendingError_;
      pendingError_ = 0;
      throw fileReadFailure(error, unit_, path_, position_);
    }
    // One call may deliver less than asked for; only a return of 0 is the end of the file.
    std::size_t total = 0;
    while (total < buffer_.size()) {
      const long got = readCall_(descriptor_, buffer_.data() + total, buffer_.size() - total);
      if (got < 0) {
        if (errno == EINTR) continue;
        if (total == 0) throw fileReadFailure(errno, unit_, path_, position_);
        pendingError_ = errno;
        break;
      }
      if (got == 0) break;
      total += static_cast<std::size_t>(got);
    }
    position_ += total;
    if (total == 0) checkEndIsWhereItWas();
    return buffer_.span().first(total);
  }

  void rewind() override {
    pendingError_ = 0;
    if (::lseek(descriptor_, 0, SEEK_SET) < 0) {
      const int error = errno;
      throw fileFailure("cannot rewind " + fileDescription(unit_) + ": " + std::strerror(error),
                        unit_, path_)
          .withSystemError(error);
    }
    position_ = 0;
  }

  std::size_t readAt(std::uint64_t offset, std::byte* destination,
                     std::size_t count) const override {
    return readDescriptorAt(descriptor_, unit_, path_, offset, destination, count);
  }

  const std::string& name() const override { return path_; }

 private:
  // A regular file that ends before where it once ended was cut short while it was read: it is
  // not complete, even where it ends at a record.
  void checkEndIsWhereItWas() {
    if (!largestSize_) return;
    struct stat status {};
    if (::fstat(descriptor_, &status) == 0 && status.st_size >= 0) {
      largestSize_ = std::max(*largestSize_, static_cast<std::uint64_t>(status.st_size));
    }
    if (position_ < *largestSize_) {
      throw fileFailureAtOffset(fileDescription(unit_) + " became shorter during the run", unit_,
                                path_, position_);
    }
  }

  int descriptor_;
  std::string path_;
  int unit_;
  DescriptorRead readCall_;
  LargeTable<std::byte> buffer_;
  std::optional<std::uint64_t> largestSize_;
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

std::unique_ptr<ByteSource> makeMemoryByteSource(std::string bytes, std::string name,
                                                 std::size_t viewBytes) {
  return std::make_unique<MemoryByteSource>(std::move(bytes), std::move(name), viewBytes);
}

namespace {

RunFailure openFailure(int unit, const std::string& path, int error) {
  return fileFailure("cannot open " + fileDescription(unit) + ": " + std::strerror(error), unit,
                     path)
      .withSystemError(error);
}

// Opens a file of the run for reading and checks that it can be read twice from its start;
// returns the descriptor and what the system says of the file.
int openRewindable(const std::string& path, int unit, struct stat& status) {
  // The system call would stop at a zero byte and open a file of another name.
  if (path.find('\0') != std::string::npos) {
    throw fileFailure("cannot open " + fileDescription(unit) + ": its name holds a zero byte", unit,
                      path);
  }
  int descriptor;
  // Without O_NONBLOCK a FIFO that no one writes to would hold the open forever.
  do {
    descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) throw openFailure(unit, path, errno);
  // A directory opens for reading but yields no bytes; say so here rather than at the first read.
  status = {};
  if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(descriptor);
    throw openFailure(unit, path, EISDIR);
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
    throw openFailure(unit, path, error);
  }
  return descriptor;
}

std::optional<std::uint64_t> regularSize(const struct stat& status) {
  if (!S_ISREG(status.st_mode) || status.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace

std::unique_ptr<ByteSource> openFileByteSource(const std::string& path, int unit) {
  struct stat status;
  const int descriptor = openRewindable(path, unit, status);
  if (S_ISREG(status.st_mode) && status.st_size > 0) {
    if (auto mapped =
            mapFileByteSource(descriptor, path, unit, static_cast<std::uint64_t>(status.st_size))) {
      return mapped;
    }
  }
  return std::make_unique<ReadFileByteSource>(
      descriptor, path, unit,
      [](int file, void* destination, std::size_t count) {
        return static_cast<long>(::read(file, destination, count));
      },
      regularSize(status));
}

std::unique_ptr<ByteSource> openFileByteSource(const std::string& path, int unit,
                                               DescriptorRead readCall) {
  struct stat status;
  const int descriptor = openRewindable(path, unit, status);
  return std::make_unique<ReadFileByteSource>(descriptor, path, unit, std::move(readCall),
                                              regularSize(status));
}

}  // namespace varnostelk
