#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "budgetfile/byte_source.h"

namespace varnostelk {

// Reads a byte source front to back and counts the bytes taken, for readers that name the
// offset of what they read. Faults are reported as RunFailure naming `unit`, the file and an
// offset.
class ByteCursor {
 public:
  ByteCursor(ByteSource& source, int unit) : source_(source), unit_(unit) {}

  // Copies up to `count` bytes; fewer only at the end of the file.
  std::size_t readAvailable(std::byte* destination, std::size_t count);
  // Passes over up to `count` bytes; returns how many there were.
  std::uint64_t skipAvailable(std::uint64_t count);
  // Up to `count` bytes where the source holds them, taken; empty only at the end of the file.
  // They stay valid until the next call.
  std::span<const std::byte> takeAvailable(std::size_t count);
  // Up to `count` bytes where the source holds them, not taken; empty only at the end of the
  // file. Valid until the next call.
  std::span<const std::byte> peekAvailable(std::size_t count);
  // Bytes taken from the start of the file.
  std::uint64_t offset() const { return offset_; }
  void rewind();

  ByteSource& source() const { return source_; }
  int unit() const { return unit_; }
  [[noreturn]] void fail(std::string_view what, std::uint64_t atOffset) const;

 private:
  bool nextView();

  ByteSource& source_;
  int unit_;
  std::span<const std::byte> view_;
  std::size_t used_ = 0;
  std::uint64_t offset_ = 0;
};

}  // namespace varnostelk
