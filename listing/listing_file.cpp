#include "listing/listing_file.h"

#include <cerrno>
#include <cstring>

#include "common/limits.h"
#include "common/run_failure.h"

namespace varnostelk {

namespace {

// A report of many pages goes out in few system calls, through a buffer of few pages: each
// page of it costs the run a fault the first time it is written.
constexpr std::size_t listingBufferSize = std::size_t{128} << 10;

constexpr char lineEnd[] = {'\r', '\n'};

// The program writes from one thread: the stream need not be locked for every line.
std::size_t writeBytes(const char* bytes, std::size_t count, std::FILE* file) {
#if defined(__GLIBC__)
  return fwrite_unlocked(bytes, 1, count, file);
#else
  return std::fwrite(bytes, 1, count, file);
#endif
}

bool writeWithLineEnd(std::FILE* file, std::string_view line) {
  return writeBytes(line.data(), line.size(), file) == line.size() &&
         writeBytes(lineEnd, sizeof(lineEnd), file) == sizeof(lineEnd);
}

std::string reason(std::string_view what, int error) {
  std::string text(what);
  if (error != 0) {
    text += ": ";
    text += std::strerror(error);
  }
  return text;
}

}  // namespace

ListingFile::ListingFile(std::string path) : path_(std::move(path)) {
  // Left unset: only the lines put there are written out, and a short listing touches little
  // of it.
  buffer_ = std::make_unique_for_overwrite<char[]>(listingBufferSize);
  errno = 0;
  file_ = std::fopen(path_.c_str(), "wb");
  if (file_ == nullptr) {
    throw fileFailure(reason("cannot create the listing file", errno), listingFileUnit, path_);
  }
  // The stream itself keeps nothing back: whole buffers go straight to the file.
  std::setvbuf(file_, nullptr, _IONBF, 0);
}

ListingFile::~ListingFile() {
  // Whatever still fails here has no one left to report to; flush() is where a run learns
  // of a failed write.
  if (file_ == nullptr) return;
  if (!failed_) writeBuffer();
  std::fclose(file_);
}

void ListingFile::writeLine(std::string_view line) {
  if (failed_) return;
  const std::size_t bytes = line.size() + sizeof(lineEnd);
  if (buffered_ + bytes > listingBufferSize) {
    errno = 0;
    if (!writeBuffer()) failWrite();
    // A line longer than the buffer goes to the file on its own.
    if (bytes > listingBufferSize) {
      if (!writeWithLineEnd(file_, line)) failWrite();
      return;
    }
  }
  char* end = buffer_.get() + buffered_;
  std::memcpy(end, line.data(), line.size());
  std::memcpy(end + line.size(), lineEnd, sizeof(lineEnd));
  buffered_ += bytes;
}

bool ListingFile::writeBuffer() {
  const std::size_t bytes = buffered_;
  buffered_ = 0;
  return bytes == 0 || writeBytes(buffer_.get(), bytes, file_) == bytes;
}

void ListingFile::flush() {
  // A failed write is reported once; what the buffer still holds cannot be written either.
  if (failed_) return;
  errno = 0;
  if (!writeBuffer() || std::fflush(file_) != 0 || std::ferror(file_)) failWrite();
}

void ListingFile::failWrite() {
  failed_ = true;
  throw fileFailure(reason("cannot write the listing file", errno), listingFileUnit, path_);
}

void ConsoleSink::writeLine(std::string_view line) {
  errno = 0;
  check(writeWithLineEnd(out_, line));
}

void ConsoleSink::flush() {
  errno = 0;
  check(std::fflush(out_) == 0 && !std::ferror(out_));
}

void ConsoleSink::check(bool written) const {
  if (!written) throw RunFailure(reason("cannot write to standard output", errno));
}

}  // namespace varnostelk
