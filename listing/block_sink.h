#pragma once

#include <string>
#include <string_view>

namespace varnostelk {

// Where a text file other than the listing goes, a block of whole lines at a time: a file, or
// a string in tests. Every block reaches it whole or not at all, so that a reader of what a
// stopped run left finds no half-written line.
class BlockSink {
 public:
  virtual ~BlockSink() = default;
  // Writes every byte of `block`, or throws RunFailure leaving what was written before.
  virtual void writeBlock(std::string_view block) = 0;
};

// Collects the blocks (tests, fuzzers).
class StringBlockSink : public BlockSink {
 public:
  void writeBlock(std::string_view block) override { text_.append(block); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace varnostelk
