#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "listing/line_sink.h"
#include "listing/output_file.h"

namespace varnostelk {

// The listing file (unit 13), written through one buffer of its own, which goes to the file
// whole when it is full and at flush(). A stop signal is seen whenever the buffer goes out.
// A failed open or write throws RunFailure naming unit 13 and the file; a failed write is
// reported once.
class ListingFile : public LineSink {
 public:
  // Creates or replaces the file at once.
  explicit ListingFile(std::string path);
  // Writes to `file`, which outlives the listing.
  explicit ListingFile(OutputFile& file);
  ~ListingFile() override;
  ListingFile(const ListingFile&) = delete;
  ListingFile& operator=(const ListingFile&) = delete;

  std::size_t freeFormWidth() const override { return 80; }
  void writeLine(std::string_view line) override;
  void flush() override;

 private:
  void writeBuffer();

  std::unique_ptr<OutputFile> ownFile_;
  OutputFile& file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t buffered_ = 0;
};

// The listing's description in messages ("cannot write the listing file: ...").
inline constexpr std::string_view listingFileDescription = "the listing file";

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
