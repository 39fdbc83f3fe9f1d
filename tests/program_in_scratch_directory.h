#pragma once

// Runs the built program itself in a scratch directory, as a modeller does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/scratch_directory.h"

namespace varnostelk::testing {

// A fresh directory for each test case in the scratch directory, removed afterwards.
class ProgramInScratchDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ =
        scratchDirectory() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  void put(const std::string& name, const std::string& bytes) {
    std::ofstream(directory_ / name, std::ios::binary) << bytes;
  }
  std::string get(const std::string& name) {
    std::ifstream in(directory_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool has(const std::string& name) { return std::filesystem::exists(directory_ / name); }

  // Runs the program in the directory with `arguments` as a shell would split them, standard
  // output and error going to stdout.txt and stderr.txt; returns its exit status.
  int run(const std::string& arguments = "") {
    const std::string command = "cd '" + directory_.string() + "' && '" VARNOSTELK_BINARY "' " +
                                arguments + " >stdout.txt 2>stderr.txt </dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path directory_;
};

}  // namespace varnostelk::testing
