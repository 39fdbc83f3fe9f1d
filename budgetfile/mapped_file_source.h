#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "budgetfile/byte_source.h"

namespace varnostelk {

// The pages of a regular file mapped into memory a window at a time and handed out in place,
// so that no system call copies them. Only one window is mapped at a time, so the run's memory
// does not grow with the file. A file that grows while it is read is read to its new end, as
// reading would; one that becomes shorter, which would end the program with a bus error where
// its lost pages are touched, reads as zeros there and fails at the next record with a message
// naming the first lost byte.
//
// Takes `descriptor` (a regular file of `size` bytes, at offset 0) and closes it. Returns
// nothing, leaving the descriptor open, when the system cannot map the file.
std::unique_ptr<ByteSource> mapFileByteSource(int descriptor, const std::string& path, int unit,
                                              std::uint64_t size);

// The bytes of the window a mapped source holds at most.
inline constexpr std::size_t mappedWindowBytes = std::size_t{4} << 20;

}  // namespace varnostelk
