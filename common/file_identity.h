#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace varnostelk {

// A regular file as the system knows it: the same device and inode whatever the name, link or
// spelling that reaches it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the regular file `path` names (following links), or nothing when it names
// no regular file.
std::optional<FileIdentity> regularFileIdentity(const std::string& path);

// The identity of the regular file open on `descriptor`, or nothing.
std::optional<FileIdentity> regularFileIdentity(int descriptor);

}  // namespace varnostelk
