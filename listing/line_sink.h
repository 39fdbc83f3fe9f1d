#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnostelk {

// Where complete lines go: the listing file, the console, or a string in tests. Every line
// is written followed by CR LF.
class LineSink {
 public:
  virtual ~LineSink() = default;
  // Columns of a free-form line: 80 on the listing file, 79 on the console.
  virtual std::size_t freeFormWidth() const = 0;
  virtual void writeLine(std::string_view line) = 0;
  // Pushes out everything written so far; reports a failed write.
  virtual void flush() {}
};

// Collects the bytes of every line, line ends included (tests, fuzzers).
class StringSink : public LineSink {
 public:
  explicit StringSink(std::size_t freeFormWidth = 80) : width_(freeFormWidth) {}
  std::size_t freeFormWidth() const override { return width_; }
  void writeLine(std::string_view line) override {
    text_.append(line);
    text_.append("\r\n");
  }
  const std::string& text() const { return text_; }

 private:
  std::size_t width_;
  std::string text_;
};

}  // namespace varnostelk
