#include "textin/line_source.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/scratch_directory.h"
#include "text_input_support.h"

namespace varnostelk {
namespace {

using ::testing::HasSubstr;
using ::varnostelk::testing::failureMessage;
using ::varnostelk::testing::remainingLines;
using ::varnostelk::testing::scratchPath;

// The same file read from memory and from disk.
class LineSourceTest : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override {
    if (!path_.empty()) std::filesystem::remove(path_);
  }

  std::unique_ptr<LineSource> open(const std::string& text) {
    if (!GetParam()) return makeStringLineSource(text, 11, "zones.txt");
    path_ = scratchPath("line_source_test.txt");
    std::ofstream(path_, std::ios::binary) << text;
    return openFileLineSource(path_, 11);
  }

  std::string path_;
};

struct LineCase {
  const char* text;
  std::vector<std::string> lines;
};

TEST_P(LineSourceTest, SplitsLinesAtLineFeeds) {
  const LineCase cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"last line without line end", {"last line without line end"}},
      {"a\n\n\nb", {"a", "", "", "b"}},
      {"a\rb\n", {"a\rb"}},  // a CR inside a line stays
      {"a\r\r\n", {"a\r"}},  // only the CR just before the LF goes
      {"tail\r", {"tail"}},  // the last line loses its trailing CR too
  };
  for (const LineCase& c : cases) {
    auto source = open(c.text);
    EXPECT_EQ(remainingLines(*source), c.lines) << c.text;
    EXPECT_EQ(source->lineNumber(), static_cast<std::int64_t>(c.lines.size()));
    EXPECT_FALSE(source->nextLine().has_value()) << "stays at the end";
  }
}

TEST_P(LineSourceTest, KeepsZeroBytesAndNamesItsUnitAndFile) {
  auto source = open(std::string("a\0b\r\nc", 6));
  EXPECT_EQ(remainingLines(*source), (std::vector<std::string>{std::string("a\0b", 3), "c"}));
  EXPECT_EQ(source->unit(), 11);
  EXPECT_THAT(source->name(), HasSubstr(GetParam() ? "line_source_test.txt" : "zones.txt"));
}

TEST_P(LineSourceTest, LinesAcrossReadBlocksComeOutWhole) {
  std::string text;
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {
    expected.push_back(
        std::string(static_cast<std::size_t>(i % 97) * 7, static_cast<char>('a' + i % 26)));
    text += expected.back() + (i % 3 == 0 ? "\r\n" : "\n");
  }
  auto source = open(text);
  EXPECT_EQ(remainingLines(*source), expected);
}

TEST_P(LineSourceTest, ALineLongerThanTheLimitFailsNamingItsLine) {
  std::string text = "first\r\n";
  text += std::string(maxTextLineLength, '7') + "\r\n";  // just fits, CR LF included
  text += std::string(maxTextLineLength + 1, '8');
  auto source = open(text);
  ASSERT_EQ(source->nextLine(), "first");
  EXPECT_EQ(source->nextLine()->size(), maxTextLineLength);
  const std::string message = failureMessage([&] { source->nextLine(); });
  EXPECT_THAT(message, HasSubstr("line longer than 67108864 characters"));
  EXPECT_THAT(message, HasSubstr("unit 11"));
  EXPECT_THAT(message, HasSubstr("line 3)"));
}

// A field of /proc/self/status in kilobytes (VmRSS: now, VmHWM: the peak so far).
std::int64_t statusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == field) {
      std::int64_t kilobytes = 0;
      status >> kilobytes;
      return kilobytes;
    }
  }
  return -1;
}

// A line gathered across read blocks grows its buffer by doubling, but never past the limit, so
// a line of the longest length takes about its own size in memory, not twice it.
TEST(FileLineSourceTest, ALineAtTheLimitTakesAboutItsOwnSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer keeps freed memory resident";
#endif
  const std::string path = scratchPath("line_source_long_line");
  {
    std::ofstream out(path, std::ios::binary);
    const std::string piece(std::size_t{1} << 20, '7');
    for (std::size_t written = 0; written < maxTextLineLength; written += piece.size())
      out << piece;
    out << "\r\nnext\n";
  }
  // Measured in a child, whose peak starts from here.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::int64_t before = statusKilobytes("VmRSS:");
    auto source = openFileLineSource(path, 11);
    const bool whole = source->nextLine()->size() == maxTextLineLength;
    const std::int64_t growth = statusKilobytes("VmHWM:") - before;
    ::_exit(whole && before > 0 ? static_cast<int>(std::min<std::int64_t>(growth >> 10, 200))
                                : 255);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::filesystem::remove(path);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 255) << "the line was not read whole";
  // 64 MiB of line, with room for the read block and the allocator.
  EXPECT_LE(WEXITSTATUS(status), 80) << "MiB of peak growth";
}

INSTANTIATE_TEST_SUITE_P(MemoryAndDisk, LineSourceTest, ::testing::Bool(),
                         [](const auto& instance) { return instance.param ? "Disk" : "Memory"; });

TEST(FileLineSourceTest, AFileThatCannotBeOpenedFailsNamingUnitAndFile) {
  const std::string message =
      failureMessage([] { openFileLineSource("no-such-dir/NOPE.TXT", 11); });
  EXPECT_THAT(message, HasSubstr("cannot open"));
  EXPECT_THAT(message, HasSubstr("(unit 11, file no-such-dir/NOPE.TXT)"));

  // Never the file whose name ends at the zero byte.
  const std::string path = scratchPath("line_source_zero");
  std::ofstream(path) << "1\n";
  EXPECT_THAT(failureMessage([&] { openFileLineSource(path + std::string(1, '\0') + "x", 11); }),
              HasSubstr("its name holds a zero byte"));
  std::filesystem::remove(path);
}

// A directory cannot be read as a text file: it fails at the open, as a missing file does.
TEST(FileLineSourceTest, ADirectoryFailsAtTheOpen) {
  const std::string path = scratchPath("line_source_directory");
  std::filesystem::create_directories(path);
  EXPECT_THAT(
      failureMessage([&] { openFileLineSource(path, 11); }),
      HasSubstr("cannot open the file for reading: Is a directory (unit 11, file " + path + ")"));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace varnostelk
