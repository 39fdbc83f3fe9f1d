#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "listing/line_sink.h"

namespace varnostelk {

// The listing file (unit 13): created or replaced when opened, written through one buffer of
// its own, which goes to the file whole when it is full and at flush().
// A failed open or write throws RunFailure naming unit 13 and the file.
class ListingFile : public LineSink {
 public:
  explicit ListingFile(std::string path);
  ~ListingFile() override;
  ListingFile(const ListingFile&) = delete;
  ListingFile& operator=(const ListingFile&) = delete;

  std::size_t freeFormWidth() const override { return 80; }
  void writeLine(std::string_view line) override;
  void flush() override;

 private:
  [[noreturn]] void failWrite();
  // Writes what the buffer holds; false when the file takes less.
  bool writeBuffer();

  std::string path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::unique_ptr<char[]> buffer_;
  std::size_t buffered_ = 0;
};

// Standard output: 79-column free-form lines, each ending in CR LF.
class ConsoleSink : public LineSink {
 public:
  explicit ConsoleSink(std::FILE* out = stdout) : out_(out) {}
  std::size_t freeFormWidth() const override { return 79; }
  void writeLine(std::string_view line) override;
  void flush() override;

 private:
  void check(bool written) const;

  std::FILE* out_;
};

}  // namespace varnostelk
