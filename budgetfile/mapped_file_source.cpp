#include "budgetfile/mapped_file_source.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <limits>
#include <memory>
#include <mutex>
#include <span>

#include "budgetfile/descriptor_reads.h"
#include "common/run_failure.h"

namespace varnostelk {

namespace {

constexpr std::uint64_t noLostByte = std::numeric_limits<std::uint64_t>::max();

// A window of a mapped source as the bus-error handler sees it. A page of a mapped file that
// has been cut off, or that the disk cannot deliver, raises SIGBUS where it is touched; the
// handler puts a page of zeros in its place and notes the first lost byte, which the source
// reports before the run uses anything read after it.
struct GuardedWindow {
  std::atomic<bool> taken{false};
  std::atomic<std::uintptr_t> start{0};  // 0 when nothing is mapped
  std::atomic<std::size_t> bytes{0};
  std::atomic<std::uint64_t> fileOffset{0};
  std::atomic<std::uint64_t> firstLostByte{noLostByte};
};

// As many files as a run could map at once; a source that finds none free reads its file.
std::array<GuardedWindow, 8> guardedWindows;
struct sigaction busErrorBefore {};
std::size_t pageBytes = 4096;

void onBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (info->si_code > 0) {
    for (GuardedWindow& window : guardedWindows) {
      const std::uintptr_t start = window.start.load(std::memory_order_acquire);
      const std::size_t bytes = window.bytes.load(std::memory_order_relaxed);
      if (start == 0 || address < start || address - start >= bytes) continue;
      const std::uintptr_t page = address - (address - start) % pageBytes;
      void* zeros = ::mmap(reinterpret_cast<void*>(page), start + bytes - page, PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
      if (zeros == MAP_FAILED) break;
      const std::uint64_t lost = window.fileOffset.load(std::memory_order_relaxed) + (page - start);
      std::uint64_t before = window.firstLostByte.load(std::memory_order_relaxed);
      while (lost < before && !window.firstLostByte.compare_exchange_weak(before, lost)) {
      }
      return;
    }
  }
  // Not a page of a mapped budget file: what would have happened without this handler.
  ::sigaction(SIGBUS, &busErrorBefore, nullptr);
  if (info->si_code <= 0) {
    ::raise(signal);
  } else if ((busErrorBefore.sa_flags & SA_SIGINFO) != 0 &&
             busErrorBefore.sa_sigaction != nullptr) {
    busErrorBefore.sa_sigaction(signal, info, context);
  }
  // Otherwise the faulting access runs again and meets the restored action.
}

// Set once the bus-error handler is in place; until then no file is mapped.
std::atomic<bool> busErrorsHandled{false};

}  // namespace

bool guardMappedReads() {
  static std::once_flag once;
  std::call_once(once, [] {
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page > 0) pageBytes = static_cast<std::size_t>(page);
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    busErrorsHandled.store(::sigaction(SIGBUS, &action, &busErrorBefore) == 0);
  });
  return busErrorsHandled.load();
}

namespace {

GuardedWindow* takeGuardedWindow() {
  for (GuardedWindow& window : guardedWindows) {
    bool expected = false;
    if (window.taken.compare_exchange_strong(expected, true)) {
      window.firstLostByte.store(noLostByte);
      return &window;
    }
  }
  return nullptr;
}

class MappedFileByteSource final : public ByteSource {
 public:
  MappedFileByteSource(int descriptor, std::string path, int unit, std::uint64_t size,
                       GuardedWindow& guard)
      : descriptor_(descriptor), path_(std::move(path)), unit_(unit), size_(size), guard_(guard) {}
  MappedFileByteSource(const MappedFileByteSource&) = delete;
  MappedFileByteSource& operator=(const MappedFileByteSource&) = delete;
  ~MappedFileByteSource() override {
    unmapWindow();
    guard_.taken.store(false);
    ::close(descriptor_);
  }

  std::span<const std::byte> nextBytes() override {
    unmapWindow();
    // Once a window: the file may have grown since it was opened, as one still being written
    // does, or become shorter. The reader asks for more only once it has used every byte handed
    // out, so a file now shorter than that lost bytes the run used.
    const std::uint64_t size = currentSize();
    largestSize_ = std::max(largestSize_, size);
    if (size < position_) failShortened(size);
    size_ = size;
    if (position_ >= size_) {
      // A file that ends before where it once ended is not complete, wherever it ends.
      if (size_ < largestSize_) failShortened(size_);
      return {};
    }
    const std::uint64_t start = position_ - position_ % pageBytes;
    const auto length =
        static_cast<std::size_t>(std::min<std::uint64_t>(mappedWindowBytes, size_ - start));
    void* window =
        ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, descriptor_, static_cast<off_t>(start));
    if (window == MAP_FAILED) return readWindow();
    window_ = static_cast<std::byte*>(window);
    windowBytes_ = length;
    guard_.bytes.store(length, std::memory_order_relaxed);
    guard_.fileOffset.store(start, std::memory_order_relaxed);
    guard_.start.store(reinterpret_cast<std::uintptr_t>(window), std::memory_order_release);
    const std::size_t skipped = static_cast<std::size_t>(position_ - start);
    position_ = start + length;
    return {window_ + skipped, length - skipped};
  }

  void rewind() override {
    unmapWindow();
    position_ = 0;
  }

  void checkHandedOutBytes() const override {
    if (guard_.firstLostByte.load() != noLostByte) confirmBytesUsed(0);
  }

  void confirmBytesUsed(std::uint64_t usedBytes) const override {
    const std::uint64_t touchedLost = guard_.firstLostByte.load();
    const std::uint64_t size = currentSize();
    if (touchedLost != noLostByte && touchedLost < size) {
      // A page lost where the file still holds it: the disk could not deliver it, or the file
      // was cut and has grown again; reading the byte again tells which.
      std::byte probe;
      if (readDescriptorAt(descriptor_, unit_, path_, touchedLost, &probe, 1) == 1) {
        throw fileReadFailure(EIO, unit_, path_, touchedLost);
      }
      failShortened(touchedLost);
    }
    // The bytes lost in the file's new last page read as zeros without a bus error: only the
    // size shows them.
    if (touchedLost != noLostByte || size < usedBytes) failShortened(size);
  }

  std::size_t readAt(std::uint64_t offset, std::byte* destination,
                     std::size_t count) const override {
    return readDescriptorAt(descriptor_, unit_, path_, offset, destination, count);
  }

  const std::string& name() const override { return path_; }

 private:
  void unmapWindow() {
    if (window_ == nullptr) return;
    guard_.start.store(0, std::memory_order_release);
    ::munmap(window_, windowBytes_);
    window_ = nullptr;
    windowBytes_ = 0;
  }

  // When the system maps no more (a limit on the address space, say), the window is read into
  // a buffer instead; the listing is the same.
  std::span<const std::byte> readWindow() {
    if (!readBuffer_)
      readBuffer_ = std::make_unique_for_overwrite<std::byte[]>(fileReadBufferBytes);
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(fileReadBufferBytes, size_ - position_));
    const std::size_t got =
        readDescriptorAt(descriptor_, unit_, path_, position_, readBuffer_.get(), wanted);
    position_ += got;
    return {readBuffer_.get(), got};
  }

  std::uint64_t currentSize() const {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0 || status.st_size < 0) return size_;
    return static_cast<std::uint64_t>(status.st_size);
  }

  [[noreturn]] void failShortened(std::uint64_t firstLostByte) const {
    throw fileFailureAtOffset(fileDescription(unit_) + " became shorter during the run", unit_,
                              path_, firstLostByte);
  }

  int descriptor_;
  std::string path_;
  int unit_;
  std::uint64_t size_;
  std::uint64_t largestSize_ = size_;
  GuardedWindow& guard_;
  std::uint64_t position_ = 0;
  std::byte* window_ = nullptr;
  std::size_t windowBytes_ = 0;
  std::unique_ptr<std::byte[]> readBuffer_;
};

}  // namespace

std::unique_ptr<ByteSource> mapFileByteSource(int descriptor, const std::string& path, int unit,
                                              std::uint64_t size) {
  if (size == 0 || !busErrorsHandled.load(std::memory_order_relaxed)) return nullptr;
  // Some file systems cannot map files; they are read instead.
  void* probe = ::mmap(nullptr, 1, PROT_READ, MAP_PRIVATE, descriptor, 0);
  if (probe == MAP_FAILED) return nullptr;
  ::munmap(probe, 1);
  GuardedWindow* guard = takeGuardedWindow();
  if (guard == nullptr) return nullptr;
  return std::make_unique<MappedFileByteSource>(descriptor, path, unit, size, *guard);
}

}  // namespace varnostelk
