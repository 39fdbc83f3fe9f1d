/*
 * Asks the system for a file's status, by path or by open descriptor, and passes both through one
 * test, so directories, pipes and devices give no identity, just as a failed call does.
 */
#include "common/file_identity.h"

#include <sys/stat.h>

namespace varnostelk {

namespace {

std::optional<FileIdentity> ofStatus(const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace

std::optional<FileIdentity> regularFileIdentity(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return ofStatus(status);
}

std::optional<FileIdentity> regularFileIdentity(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return std::nullopt;
  return ofStatus(status);
}

}  // namespace varnostelk
