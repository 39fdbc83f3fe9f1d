#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "listing/line_sink.h"

namespace varnostelk {

// The listing file (unit 13): created or replaced when opened, written through one buffer.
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

  std::string path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::unique_ptr<char[]> buffer_;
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
