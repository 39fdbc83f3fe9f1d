#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "budgetfile/byte_source.h"

namespace varnostelk::testing {

// Reads as the system does from a disk with a bad block at `failingOffset`: a read that reaches
// it returns the bytes before it, and a read that starts there fails with EIO.
inline DescriptorRead badBlockAt(std::uint64_t failingOffset) {
  return [failingOffset](int descriptor, void* destination, std::size_t count) -> long {
    const auto position = static_cast<std::uint64_t>(::lseek(descriptor, 0, SEEK_CUR));
    if (position >= failingOffset) {
      errno = EIO;
      return -1;
    }
    const auto allowed =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, failingOffset - position));
    return static_cast<long>(::read(descriptor, destination, allowed));
  };
}

}  // namespace varnostelk::testing
