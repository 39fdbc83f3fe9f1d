#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace varnostelk {

// The longest line a text file may hold; a longer one is a read failure, so that a file without
// line ends cannot take unbounded memory.
inline constexpr std::size_t maxTextLineLength = std::size_t{64} * 1024 * 1024;

// A text file read line by line, from the first line on, never backwards. A line ends at LF;
// a CR just before the LF is not part of it; a last line without LF counts. Read failures
// name the unit, the file and the line number.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line without its line end, or nothing at the end of the file (and at every call
  // after it). The view stays valid until the next call.
  virtual std::optional<std::string_view> nextLine() = 0;
  // Number of the line last returned by nextLine (0 before the first).
  virtual std::int64_t lineNumber() const = 0;
  virtual int unit() const = 0;
  virtual const std::string& name() const = 0;
};

// The line that a read meeting the end of the file names: the last line, or line 1 of an
// empty file, the line that was needed.
inline std::int64_t lineAtEndOfFile(const LineSource& source) {
  return source.lineNumber() > 0 ? source.lineNumber() : 1;
}

// Opens the text files that the zone file names (and, in the run, the zone file itself).
class TextFileOpener {
 public:
  virtual ~TextFileOpener() = default;
  // Opens an existing file for reading; throws RunFailure naming the unit and the file when
  // it cannot be opened.
  virtual std::unique_ptr<LineSource> openText(const std::string& path, int unit) = 0;
};

// Lines held in memory (tests, fuzzers).
std::unique_ptr<LineSource> makeStringLineSource(std::string text, int unit, std::string name);
// Lines of a file on disk; throws RunFailure when it cannot be opened.
std::unique_ptr<LineSource> openFileLineSource(const std::string& path, int unit);

}  // namespace varnostelk
