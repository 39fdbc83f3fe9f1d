#include "textin/line_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/run_failure.h"
#include "common/stop_request.h"
#include "common/unit_files.h"

namespace varnostelk {

namespace {

[[noreturn]] void throwLineTooLong(int unit, const std::string& name, std::int64_t lineNumber) {
  throw fileFailureAtLine("line longer than " + std::to_string(maxTextLineLength) + " characters",
                          unit, name, lineNumber);
}

std::string_view withoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

class StringLineSource : public LineSource {
 public:
  StringLineSource(std::string text, int unit, std::string name)
      : text_(std::move(text)), unit_(unit), name_(std::move(name)) {}

  std::optional<std::string_view> nextLine() override {
    if (position_ >= text_.size()) return std::nullopt;
    const std::string_view rest = std::string_view(text_).substr(position_);
    const std::size_t end = rest.find('\n');
    // A last line without a line end loses its trailing CR too.
    const std::string_view line = withoutCarriageReturn(rest.substr(0, end));
    position_ = end == std::string_view::npos ? text_.size() : position_ + end + 1;
    ++lineNumber_;
    if (line.size() > maxTextLineLength) throwLineTooLong(unit_, name_, lineNumber_);
    return line;
  }
  std::int64_t lineNumber() const override { return lineNumber_; }
  int unit() const override { return unit_; }
  const std::string& name() const override { return name_; }

 private:
  std::string text_;
  int unit_;
  std::string name_;
  std::size_t position_ = 0;
  std::int64_t lineNumber_ = 0;
};

// Reads the file in large blocks; a line that lies wholly inside the block is handed out in
// place, a line that crosses blocks is gathered in a line buffer.
class FileLineSource : public LineSource {
 public:
  FileLineSource(std::FILE* file, std::string name, int unit)
      : file_(file),
        unit_(unit),
        name_(std::move(name)),
        // Left unset: only the bytes a read puts there are ever looked at.
        block_(std::make_unique_for_overwrite<char[]>(blockSize)) {}
  ~FileLineSource() override { std::fclose(file_); }
  FileLineSource(const FileLineSource&) = delete;
  FileLineSource& operator=(const FileLineSource&) = delete;

  std::optional<std::string_view> nextLine() override {
    gathered_.clear();
    bool anyByte = false;
    for (;;) {
      if (begin_ == end_ && !refill()) break;
      anyByte = true;
      const char* start = block_.get() + begin_;
      const std::size_t available = end_ - begin_;
      const auto* lineFeed = static_cast<const char*>(std::memchr(start, '\n', available));
      if (lineFeed == nullptr) {
        gather(start, available);
        begin_ = end_;
        continue;
      }
      const auto length = static_cast<std::size_t>(lineFeed - start);
      begin_ += length + 1;
      if (gathered_.empty()) {
        ++lineNumber_;
        return withoutCarriageReturn(std::string_view(start, length));
      }
      // Counted once gathered: a line refused while it is gathered is the one being read.
      gather(start, length);
      ++lineNumber_;
      return finishGathered(withoutCarriageReturn(gatheredLine()));
    }
    if (!anyByte) return std::nullopt;
    ++lineNumber_;
    return finishGathered(withoutCarriageReturn(gatheredLine()));
  }
  std::int64_t lineNumber() const override { return lineNumber_; }
  int unit() const override { return unit_; }
  const std::string& name() const override { return name_; }

 private:
  static constexpr std::size_t blockSize = 64 * 1024;
  static constexpr std::size_t doublingLimit = std::size_t{1} << 20;

  bool refill() {
    if (endOfFile_) return false;
    // An endless file (a device, a FIFO that is always written to) is read block by block: a
    // stop signal is seen at the next block.
    stopIfRequested();
    const std::size_t count = std::fread(block_.get(), 1, blockSize, file_);
    if (count == 0) {
      if (std::ferror(file_)) {
        const int error = errno;
        throw fileFailureAtLine(std::string("read error: ") + std::strerror(error), unit_, name_,
                                lineNumber_ + 1)
            .withSystemError(error);
      }
      endOfFile_ = true;
      return false;
    }
    begin_ = 0;
    end_ = count;
    return true;
  }

  void gather(const char* bytes, std::size_t count) {
    // One more byte than the limit may be the CR of a CR LF line end.
    if (gathered_.size() + count > maxTextLineLength + 1) {
      throwLineTooLong(unit_, name_, lineNumber_ + 1);
    }
    // Growth by doubling, up to a megabyte; past it, room for the longest line (with the CR of a
    // CR LF) at once, which takes memory only as the line fills it. A long line is never copied
    // into a buffer twice its size, which would hold it twice.
    const std::size_t needed = gathered_.size() + count;
    if (needed > gathered_.capacity()) {
      const std::size_t grown = std::max(needed, 2 * gathered_.capacity());
      gathered_.reserve(grown > doublingLimit ? maxTextLineLength + 1 : grown);
    }
    gathered_.insert(gathered_.end(), bytes, bytes + count);
  }

  std::string_view gatheredLine() const { return {gathered_.data(), gathered_.size()}; }

  std::string_view finishGathered(std::string_view line) const {
    if (line.size() > maxTextLineLength) throwLineTooLong(unit_, name_, lineNumber_);
    return line;
  }

  std::FILE* file_;
  int unit_;
  std::string name_;
  std::unique_ptr<char[]> block_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool endOfFile_ = false;
  std::vector<char> gathered_;
  std::int64_t lineNumber_ = 0;
};

}  // namespace

std::unique_ptr<LineSource> makeStringLineSource(std::string text, int unit, std::string name) {
  return std::make_unique<StringLineSource>(std::move(text), unit, std::move(name));
}

std::unique_ptr<LineSource> openFileLineSource(const std::string& path, int unit) {
  // The system call would stop at a zero byte and open a file of another name.
  if (path.find('\0') != std::string::npos) {
    throw fileFailure("cannot open " + fileOfUnit(unit) + ": its name holds a zero byte", unit,
                      path);
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // A directory opens for reading but has no lines; it fails here, as a missing file does.
  struct stat status {};
  if (file != nullptr && ::fstat(::fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(file);
    file = nullptr;
    errno = EISDIR;
  }
  if (file == nullptr) {
    const int error = errno;
    throw fileFailure("cannot open " + fileOfUnit(unit) + ": " + std::strerror(error), unit, path)
        .withSystemError(error);
  }
  return std::make_unique<FileLineSource>(file, path, unit);
}

}  // namespace varnostelk
