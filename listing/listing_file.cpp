#include "listing/listing_file.h"

#include <cerrno>
#include <cstring>

#include "common/limits.h"
#include "common/run_failure.h"
#include "common/stop_request.h"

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

ListingFile::ListingFile(std::string path)
    : ownFile_(std::make_unique<OutputFile>(std::move(path), std::string(listingFileDescription),
                                            listingFileUnit, false)),
      file_(*ownFile_),
      // Left unset: only the lines put there are written out, and a short listing touches
      // little of it.
      buffer_(std::make_unique_for_overwrite<char[]>(listingBufferSize)) {}

ListingFile::ListingFile(OutputFile& file)
    : file_(file), buffer_(std::make_unique_for_overwrite<char[]>(listingBufferSize)) {}

ListingFile::~ListingFile() {
  // Whatever still fails here has no one left to report to; flush() is where a run learns of a
  // failed write.
  try {
    writeBuffer();
  } catch (const RunFailure&) {
  }
}

void ListingFile::writeLine(std::string_view line) {
  const std::size_t bytes = line.size() + sizeof(lineEnd);
  if (buffered_ + bytes > listingBufferSize) {
    writeBuffer();
    // However long the pages of a time step, a stop signal is seen within a buffer of them.
    stopIfRequested();
    // A line longer than the buffer goes to the file on its own.
    if (bytes > listingBufferSize) {
      file_.write(line);
      file_.write({lineEnd, sizeof(lineEnd)});
      return;
    }
  }
  char* end = buffer_.get() + buffered_;
  std::memcpy(end, line.data(), line.size());
  std::memcpy(end + line.size(), lineEnd, sizeof(lineEnd));
  buffered_ += bytes;
}

void ListingFile::writeBuffer() {
  const std::size_t bytes = buffered_;
  buffered_ = 0;
  file_.write({buffer_.get(), bytes});
}

void ListingFile::flush() { writeBuffer(); }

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
