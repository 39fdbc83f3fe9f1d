// The byte sources behind the reader: files of the file system and bytes held in memory.
#include "budgetfile/byte_source.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "common/limits.h"
#include "common/run_failure.h"
#include "tests/scratch_directory.h"
#include "tools/budget_writer/budget_file_writer.h"

namespace varnostelk {
namespace {

// The next view of the source, as text.
std::string nextText(ByteSource& source) {
  const std::span<const std::byte> view = source.nextBytes();
  // The bytes are copied with their explicit size, so zero bytes are kept, and an empty view gives
  // "", which the tests below take as the end of the source.
  return std::string(reinterpret_cast<const char*>(view.data()), view.size());
}

// The message of the failure to open `path`, and the system's error number it carries.
std::pair<std::string, std::optional<int>> failureOf(const std::string& path) {
  try {
    openFileByteSource(path, budgetFileUnit);
  } catch (const RunFailure& failure) {
    return {failure.what(), failure.systemError()};
  }
  // Reached when the open succeeds, so that a test expecting a failure shows this text in its
  // comparison. Exceptions other than RunFailure pass through to the test framework.
  return {"no failure", std::nullopt};
}

TEST(FileByteSource, MissingFileNamesTheUnitAndTheFile) {
  const std::string path = testing::scratchPath("no_such_dir/M2.BUD");
  EXPECT_EQ(failureOf(path),
            std::pair(std::string("cannot open the budget file: No such file or directory (unit "
                                  "12, file ") +
                          path + ")",
                      std::optional<int>(ENOENT)));
}

// failureOf() only opens and never reads, so the directory has to be refused by the open itself,
// not at the first nextBytes().
TEST(FileByteSource, DirectoryIsNotABudgetFile) {
  const std::string path = testing::scratchDirectory().string();
  EXPECT_EQ(failureOf(path),
            std::pair("cannot open the budget file: Is a directory (unit 12, file " + path + ")",
                      std::optional<int>(EISDIR)));
}

// The system call would open the file whose name ends at the zero byte.
TEST(FileByteSource, ANameHoldingAZeroByteIsRefused) {
  // The file named by the part before the zero byte has to exist: a name cut short there would
  // then open, and failureOf() would return "no failure".
  BudgetFileWriter writer({1, 1, 1});
  writer.appendBytes("0123456789");
  const std::string path = testing::scratchPath("byte_source_zero.bud");
  writer.save(path);
  // The zero byte is added as a counted string, because appending a literal would stop at it.
  const std::string named = path + std::string(1, '\0') + "x";
  EXPECT_EQ(
      failureOf(named).first,
      "cannot open the budget file: its name holds a zero byte (unit 12, file " + path + "\\x00x)");
  std::remove(path.c_str());
}

TEST(FileByteSource, ReadsToTheEndAndRewinds) {
  BudgetFileWriter writer({1, 1, 1});
  writer.appendBytes("0123456789");
  const std::string path = testing::scratchPath("byte_source_reads.bud");
  writer.save(path);
  auto source = openFileByteSource(path, budgetFileUnit);
  EXPECT_EQ(source->name(), path);
  EXPECT_EQ(nextText(*source), "0123456789");
  EXPECT_EQ(nextText(*source), "");
  source->rewind();
  EXPECT_EQ(nextText(*source), "0123456789");
  std::remove(path.c_str());
}

TEST(MemoryByteSource, ReadsToTheEndAndRewinds) {
  // Views hold at most 5 bytes here, so the 6 bytes come as "abcde", then "f", then the empty
  // view.
  auto source = makeMemoryByteSource("abcdef", "in memory", 5);
  EXPECT_EQ(source->name(), "in memory");
  EXPECT_EQ(nextText(*source), "abcde");
  EXPECT_EQ(nextText(*source), "f");
  EXPECT_EQ(nextText(*source), "");
  source->rewind();
  EXPECT_EQ(nextText(*source), "abcde");
}

std::string readAt(const ByteSource& source, std::uint64_t offset, std::size_t count) {
  std::string bytes(count, '\0');
  // Cut to the count that was read, so a short read shows as a shorter string and not as trailing
  // zero bytes.
  bytes.resize(source.readAt(offset, reinterpret_cast<std::byte*>(bytes.data()), count));
  return bytes;
}

// Reads at offsets leave the position of sequential reading where it was.
void expectReadsAtOffsets(ByteSource& source) {
  // This first view has to hold all ten bytes: sequential reading then stands at the end, and a
  // position moved by the reads below would make the last view non-empty.
  EXPECT_EQ(nextText(source), "0123456789");
  EXPECT_EQ(readAt(source, 7, 2), "78");
  // Five bytes are asked for at offset 8 of 10, and the two that remain are given.
  EXPECT_EQ(readAt(source, 8, 5), "89");
  EXPECT_EQ(readAt(source, 10, 5), "");
  // As a signed 64-bit number this offset would be -16; it has to count as past the end, like
  // offset 10 above.
  EXPECT_EQ(readAt(source, 0xFFFFFFFFFFFFFFF0u, 5), "");
  EXPECT_EQ(nextText(source), "");
}

TEST(FileByteSource, ReadsAtOffsets) {
  BudgetFileWriter writer({1, 1, 1});
  writer.appendBytes("0123456789");
  const std::string path = ::testing::TempDir() + "byte_source_reads_at.bud";
  writer.save(path);
  // The temporary source lives until the call returns and is gone before the file is removed.
  expectReadsAtOffsets(*openFileByteSource(path, budgetFileUnit));
  std::remove(path.c_str());
}

TEST(MemoryByteSource, ReadsAtOffsets) {
  expectReadsAtOffsets(*makeMemoryByteSource("0123456789", "in memory"));
}

}  // namespace
}  // namespace varnostelk
