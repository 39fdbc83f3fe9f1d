/*
 * Walks a source view by view, with used_ marking how much of view_ is consumed. Reading and
 * skipping both loop over takeAvailable, which alone moves used_ and offset_ forward, so the two
 * stay in step.
 */
#include "budgetfile/byte_cursor.h"

#include <algorithm>
#include <cstring>

#include "common/run_failure.h"

namespace varnostelk {

bool ByteCursor::nextView() {
  view_ = source_.nextBytes();
  used_ = 0;
  return !view_.empty();
}

std::size_t ByteCursor::readAvailable(std::byte* destination, std::size_t count) {
  std::size_t copied = 0;
  while (copied < count) {
    const std::span<const std::byte> piece = takeAvailable(count - copied);
    if (piece.empty()) break;
    std::memcpy(destination + copied, piece.data(), piece.size());
    copied += piece.size();
  }
  return copied;
}

std::uint64_t ByteCursor::skipAvailable(std::uint64_t count) {
  std::uint64_t skipped = 0;
  while (skipped < count) {
    // Capped at 2^30 so that the 64-bit count fits even a 32-bit size_t; the loop takes the rest.
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(count - skipped, std::uint64_t{1} << 30));
    const std::span<const std::byte> piece = takeAvailable(wanted);
    if (piece.empty()) break;
    skipped += piece.size();
  }
  return skipped;
}

std::span<const std::byte> ByteCursor::takeAvailable(std::size_t count) {
  if (count == 0) return {};
  if (used_ == view_.size() && !nextView()) return {};
  // A piece ends with its view: asked for 36 bytes with 10 left, this gives 10, and the caller
  // must ask again for the other 26.
  const std::size_t n = std::min(count, view_.size() - used_);
  const std::span<const std::byte> piece = view_.subspan(used_, n);
  used_ += n;
  offset_ += n;
  return piece;
}

std::span<const std::byte> ByteCursor::peekAvailable(std::size_t count) {
  if (count == 0) return {};
  if (used_ == view_.size() && !nextView()) return {};
  return view_.subspan(used_, std::min(count, view_.size() - used_));
}

void ByteCursor::rewind() {
  source_.rewind();
  // Emptying the view makes the next take or peek fetch from the source again.
  view_ = {};
  used_ = 0;
  offset_ = 0;
}

void ByteCursor::fail(std::string_view what, std::uint64_t atOffset) const {
  // A fault found in bytes that turned out lost is the loss, not the fault.
  source_.checkHandedOutBytes();
  throw fileFailureAtOffset(what, unit_, source_.name(), atOffset);
}

}  // namespace varnostelk
