#include "listing/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/run_failure.h"
#include "common/stop_request.h"

namespace varnostelk {

namespace {

// Writes every byte; 0, or the system's error. A write that waits (on a FIFO that no one reads)
// and is interrupted by a stop signal gives up.
int writeAll(int descriptor, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR && stopSignal() == 0) continue;
    if (count < 0) return errno;
    if (count == 0) return ENOSPC;
    done += static_cast<std::size_t>(count);
  }
  return 0;
}

std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// An unnamed file in `folder`, gone when it is closed; -1 when none can be made.
int unnamedTemporaryFile(const std::string& folder) {
  int descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (descriptor >= 0) return descriptor;
  // A file system without unnamed files: a named one, removed at once.
  std::string name = folder + "/varnostelk-XXXXXX";
  descriptor = ::mkostemp(name.data(), O_CLOEXEC);
  if (descriptor >= 0) ::unlink(name.c_str());
  return descriptor;
}

// The opens of an output whose file is replaced at every open before it is given up.
constexpr int maxOpensOfOneOutput = 100;

// A write lock on the whole file however far it grows, taken at once or not at all: 0, or the
// system's error (EAGAIN or EACCES when another open of the file holds a lock on it).
int lockWholeFile(int descriptor) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return ::fcntl(descriptor, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

}  // namespace

OutputFile::OutputFile(std::string path, std::string description, int unit, bool holdBack,
                       std::size_t heldInMemory)
    : path_(std::move(path)),
      description_(std::move(description)),
      unit_(unit),
      heldInMemory_(heldInMemory) {
  open();
  if (!identity_) return;
  held_ = true;
  if (holdBack) return;
  try {
    claim();
    release();
  } catch (...) {
    ::close(descriptor_);
    throw;
  }
}

void OutputFile::open() {
  for (int attempt = 1;; ++attempt) {
    struct stat before {};
    const bool existed = ::stat(path_.c_str(), &before) == 0;
    // Opened without emptying it: a file that turns out to be one the run reads stays whole.
    // The open of a FIFO waits for a reader, until a stop signal.
    stopIfRequested();
    do {
      descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    } while (descriptor_ < 0 && errno == EINTR && stopSignal() == 0);
    if (descriptor_ < 0) {
      stopIfRequested();
      fail("create", errno);
    }
    created_ = !existed;
    identity_ = regularFileIdentity(descriptor_);
    if (!identity_) return;
    const int error = lockWholeFile(descriptor_);
    if (error == EAGAIN || error == EACCES) {
      lock_ = Lock::heldElsewhere;
      return;
    }
    if (error != 0) {
      lock_ = Lock::unsupported;
      return;
    }
    lock_ = Lock::own;
    // A run that gave the file up removes it (or something puts another in its place) while it
    // still holds the lock: the lock taken after it is on a file no name leads to, which is
    // opened again. A name that changes at every open is treated as a file another run holds.
    if (regularFileIdentity(path_) == identity_) return;
    ::close(descriptor_);
    descriptor_ = -1;
    if (attempt == maxOpensOfOneOutput) {
      lock_ = Lock::heldElsewhere;
      return;
    }
  }
}

OutputFile::~OutputFile() {
  if (held_) abandon();
  if (temporary_ >= 0) ::close(temporary_);
  if (descriptor_ >= 0) ::close(descriptor_);
}

void OutputFile::write(std::string_view bytes) {
  if (failed_ || bytes.empty()) return;
  if (held_) {
    hold(bytes);
    return;
  }
  if (const int error = writeAll(descriptor_, bytes); error != 0) fail("write", error);
}

void OutputFile::hold(std::string_view bytes) {
  if (temporary_ < 0) {
    if (heldBytes_.size() + bytes.size() <= heldInMemory_ || !startTemporaryFile()) {
      heldBytes_.append(bytes);
      return;
    }
  }
  if (const int error = writeAll(temporary_, bytes); error != 0) {
    fail("write", error, " (in a temporary file in " + temporaryFolder_ + ")");
  }
}

bool OutputFile::startTemporaryFile() {
  temporaryFolder_ = temporaryFolder();
  temporary_ = unnamedTemporaryFile(temporaryFolder_);
  if (temporary_ >= 0 && writeAll(temporary_, heldBytes_) == 0) {
    heldBytes_ = std::string();
    return true;
  }
  // No room there: the bytes stay in memory.
  if (temporary_ >= 0) ::close(temporary_);
  temporary_ = -1;
  heldInMemory_ = SIZE_MAX;
  return false;
}

bool OutputFile::cutBackTo(std::uint64_t size) {
  if (held_ && temporary_ < 0) {
    if (size < heldBytes_.size()) heldBytes_.resize(size);
    return true;
  }
  const int descriptor = held_ ? temporary_ : descriptor_;
  if (!held_ && !identity_) return false;
  return ::ftruncate(descriptor, static_cast<off_t>(size)) == 0 &&
         ::lseek(descriptor, static_cast<off_t>(size), SEEK_SET) >= 0;
}

void OutputFile::claim() {
  if (lock_ != Lock::heldElsewhere) return;
  fail("write", 0,
       ": another run is writing it; wait for that run to end, or give " + description_ +
           " a name of its own");
}

void OutputFile::release() {
  if (!held_) return;
  claim();
  held_ = false;
  if (failed_) return;
  // Nothing has been written to the file yet: it is emptied, and filled from its start.
  if (::ftruncate(descriptor_, 0) != 0) fail("write", errno);
  if (temporary_ < 0) {
    const std::string bytes = std::move(heldBytes_);
    heldBytes_ = std::string();
    if (const int error = writeAll(descriptor_, bytes); error != 0) fail("write", error);
    return;
  }
  if (::lseek(temporary_, 0, SEEK_SET) < 0) fail("write", errno, " (from its temporary file)");
  const auto block = std::make_unique_for_overwrite<char[]>(std::size_t{1} << 20);
  for (;;) {
    const ssize_t count = ::read(temporary_, block.get(), std::size_t{1} << 20);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) fail("write", errno, " (from its temporary file)");
    if (count == 0) break;
    const int error = writeAll(descriptor_, {block.get(), static_cast<std::size_t>(count)});
    if (error != 0) fail("write", error);
  }
  ::close(temporary_);
  temporary_ = -1;
}

void OutputFile::abandon() {
  if (!held_) return;
  held_ = false;
  failed_ = true;
  dropHeldBytes();
  // A file another run holds is that run's, whoever created it.
  if (!created_ || lock_ == Lock::heldElsewhere) return;
  // The file the open created, wherever a link led it, and only while it is still that file.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path_.c_str(), nullptr), &std::free);
  if (real != nullptr && regularFileIdentity(std::string(real.get())) == identity_) {
    ::unlink(real.get());
  }
}

void OutputFile::dropHeldBytes() {
  heldBytes_ = std::string();
  if (temporary_ >= 0) ::close(temporary_);
  temporary_ = -1;
}

void OutputFile::fail(std::string_view verb, int error, std::string_view where) {
  failed_ = true;
  dropHeldBytes();
  std::string what = "cannot " + std::string(verb) + " " + description_;
  if (error != 0) {
    what += ": ";
    what += std::strerror(error);
  }
  what += where;
  throw unit_ != 0 ? fileFailure(what, unit_, path_) : fileFailure(what, path_);
}

}  // namespace varnostelk
