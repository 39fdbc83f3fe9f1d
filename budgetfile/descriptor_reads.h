#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "common/limits.h"
#include "common/run_failure.h"

namespace varnostelk {

// The buffer a file that is read rather than mapped goes through: large enough that it streams
// in few system calls, small enough to stay in cache.
inline constexpr std::size_t fileReadBufferBytes = 256 * 1024;

// How messages name a file of the run that is read as bytes.
inline std::string fileDescription(int unit) {
  if (unit == budgetFileUnit) return "the budget file";
  if (unit == gridFileUnit) return "the binary grid file";
  return "the file";
}

// "cannot read the budget file: Input/output error (unit 12, file M2.BUD, byte offset 40)"
[[nodiscard]] inline RunFailure fileReadFailure(int error, int unit, const std::string& path,
                                                std::uint64_t offset) {
  return fileFailureAtOffset("cannot read " + fileDescription(unit) + ": " + std::strerror(error),
                             unit, path, offset)
      .withSystemError(error);
}

// Reads up to `count` bytes at `offset` of an open file; fewer only where the file ends.
inline std::size_t readDescriptorAt(int descriptor, int unit, const std::string& path,
                                    std::uint64_t offset, std::byte* destination,
                                    std::size_t count) {
  std::size_t total = 0;
  while (total < count) {
    if (offset + total > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) break;
    const ssize_t got =
        ::pread(descriptor, destination + total, count - total, static_cast<off_t>(offset + total));
    if (got < 0) {
      if (errno == EINTR) continue;
      throw fileReadFailure(errno, unit, path, offset + total);
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

}  // namespace varnostelk
