#include "textin/line_source.h"

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/run_failure.h"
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

// Lines are counted once they are whole: a line refused at its end, with more lines after it,
// is named, not the next one.
TEST_P(LineSourceTest, ALineLongerThanTheLimitIsNamedWhenMoreLinesFollow) {
  auto source = open(std::string(maxTextLineLength + 2, '8') + "\nnext\n");
  const std::string message = failureMessage([&] { source->nextLine(); });
  EXPECT_THAT(message, HasSubstr("line longer than 67108864 characters"));
  EXPECT_THAT(message, HasSubstr("line 1)"));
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

// How much the peak memory of a child process grows while it reads the first lines of `path`
// (`lines` of them, or up to a failure), in MiB; 255 when the reading went otherwise than
// `fails` says.
int peakGrowthMiB(const std::string& path, int lines, bool fails) {
  // Measured in a child, whose peak starts from here.
  const pid_t child = ::fork();
  if (child < 0) return 255;
  if (child == 0) {
    const std::int64_t before = statusKilobytes("VmRSS:");
    bool failed = false;
    try {
      auto source = openFileLineSource(path, 11);
      for (int line = 0; line < lines; ++line) source->nextLine();
    } catch (const RunFailure&) {
      failed = true;
    }
    const std::int64_t growth = statusKilobytes("VmHWM:") - before;
    ::_exit(failed == fails && before > 0
                ? static_cast<int>(std::min<std::int64_t>(growth >> 10, 200))
                : 255);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 255;
  return WEXITSTATUS(status);
}

// A line gathered across read blocks grows its buffer by doubling only up to a megabyte, then
// takes room for the longest line at once, so a line of the longest length, or one refused for
// its length, takes about its own size in memory, never twice it. The lines begin off the read
// blocks, as lines after a first one do.
TEST(FileLineSourceTest, ALongLineTakesAboutItsOwnSize) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer keeps freed memory resident";
#endif
  const std::string path = scratchPath("line_source_long_line");
  for (const std::size_t length : {maxTextLineLength, maxTextLineLength + (std::size_t{1} << 20)}) {
    SCOPED_TRACE(length);
    {
      std::ofstream out(path, std::ios::binary);
      out << "3 20 30\r\n";
      const std::string piece(std::size_t{1} << 20, '7');
      for (std::size_t written = 0; written < length; written += piece.size()) out << piece;
      out << "\r\nnext\n";
    }
    const int growth = peakGrowthMiB(path, 2, length > maxTextLineLength);
    ASSERT_NE(growth, 255) << "the line was not read as it should be";
    // 64 MiB of line, with room for the read block and the allocator.
    EXPECT_LE(growth, 80) << "MiB of peak growth";
  }
  std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(MemoryAndDisk, LineSourceTest, ::testing::Bool(),
                         [](const auto& instance) { return instance.param ? "Disk" : "Memory"; });

TEST(FileLineSourceTest, AFileThatCannotBeOpenedFailsNamingUnitAndFile) {
  const std::string message =
      failureMessage([] { openFileLineSource("no-such-dir/NOPE.TXT", 11); });
  EXPECT_THAT(message, HasSubstr("cannot open"));
  EXPECT_THAT(message, HasSubstr("(unit 11, file no-such-dir/NOPE.TXT)"));
  try {
    openFileLineSource("no-such-dir/NOPE.TXT", 11);
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.systemError(), ENOENT);
  }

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
      HasSubstr("cannot open the zone-array file: Is a directory (unit 11, file " + path + ")"));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace varnostelk
