#include "listing/block_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/run_failure.h"
#include "tests/listing/file_test_support.h"

namespace varnostelk {
namespace {

TEST(BlockFile, ReplacesEarlierContentAndHoldsEveryBlockOnceWritten) {
  const std::string path = scratchPath("block_file_test.csv");
  {
    std::ofstream old(path, std::ios::binary);
    old << "content of an earlier run, longer than the new one\n";
  }
  BlockFile file(path, "the CSV file");
  EXPECT_EQ(readFile(path), "");
  file.writeBlock("a,b\n");
  EXPECT_EQ(readFile(path), "a,b\n");
  file.writeBlock("");
  file.writeBlock("1,2\n3,4\n");
  EXPECT_EQ(readFile(path), "a,b\n1,2\n3,4\n");
  std::remove(path.c_str());
}

TEST(BlockFile, FailedCreateNamesTheFile) {
  const std::string path = scratchPath("no-such-directory/budgets.csv");
  EXPECT_EQ(failureOf([&] { BlockFile file(path, "the CSV file"); }),
            "cannot create the CSV file: No such file or directory (file " + path + ")");
}

TEST(BlockFile, FailedWriteNamesTheFileOnce) {
  BlockFile file("/dev/full", "the CSV file");
  EXPECT_EQ(failureOf([&] { file.writeBlock("a,b\n"); }),
            "cannot write the CSV file: No space left on device (file /dev/full)");
  // Nothing more is tried after a failed block.
  EXPECT_NO_THROW(file.writeBlock("c,d\n"));
}

// In a child process: a file size limit of 100 bytes, one block of 61 bytes, then one that
// the system takes only in part. Exits with 0 when the second block failed with its message.
[[noreturn]] void writePastAFileSizeLimit(const std::string& path) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{100, 100};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
  BlockFile file(path, "the CSV file");
  file.writeBlock(std::string(60, 'a') + "\n");
  try {
    file.writeBlock(std::string(60, 'b') + "\n");
  } catch (const RunFailure& failure) {
    std::_Exit(std::string(failure.what()).starts_with("cannot write the CSV file: ") ? 0 : 2);
  }
  std::_Exit(1);
}

// A block that the system takes only in part (as on a full disk) is cut off again: the file
// ends with the last whole block.
TEST(BlockFile, ABlockCutShortIsTakenBackWhole) {
  const std::string path = scratchPath("block_file_limit_test.csv");
  EXPECT_EXIT(writePastAFileSizeLimit(path), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(readFile(path), std::string(60, 'a') + "\n");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace varnostelk
