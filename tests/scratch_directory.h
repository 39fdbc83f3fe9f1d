#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

// A scratch directory of this test process's own, so that test programs, and the cases of one
// program that ctest runs as processes of their own, never meet in the shared temporary
// directory.
namespace varnostelk::testing {

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string name = ::testing::TempDir() + "varnostelk-test-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) {
      throw std::runtime_error("cannot make a scratch directory from " + name);
    }
    path_ = name;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The process's scratch directory, made on first use and removed when the process ends.
inline const std::filesystem::path& scratchDirectory() {
  static const ScratchDirectory directory;
  return directory.path();
}

// The path of `name` in the scratch directory.
inline std::string scratchPath(std::string_view name) {
  return (scratchDirectory() / name).string();
}

}  // namespace varnostelk::testing
