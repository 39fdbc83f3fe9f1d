#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace varnostelk::testing {

// Whether some open of `path` holds a lock on the file, as another open of it sees it.
inline bool isLocked(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool locked = ::fcntl(descriptor, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(descriptor);
  return locked;
}

}  // namespace varnostelk::testing
