// A budget file mapped into memory: read in windows, followed when it grows, and reported, not
// crashed on, when it becomes shorter while it is read.
#include "budgetfile/mapped_file_source.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "budgetfile/budget_reader.h"
#include "budgetfile/byte_source.h"
#include "common/limits.h"
#include "common/run_failure.h"
#include "reader_test_support.h"
#include "tests/scratch_directory.h"
#include "tools/budget_writer/budget_file_writer.h"

namespace varnostelk::testing {
namespace {

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string viewText(std::span<const std::byte> view) {
  return std::string(reinterpret_cast<const char*>(view.data()), view.size());
}

std::string failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunFailure& failure) {
    return failure.what();
  }
  return "no failure";
}

TEST(MappedFile, ReadsAFileLongerThanAWindowInWindowsAndAgainAfterRewind) {
  ASSERT_TRUE(guardMappedReads());
  std::string bytes(mappedWindowBytes + 5000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
  const std::string path = scratchPath("mapped_windows.bud");
  writeFile(path, bytes);
  auto source = openFileByteSource(path, budgetFileUnit);
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    std::string read;
    std::size_t views = 0;
    while (true) {
      const auto view = source->nextBytes();
      if (view.empty()) break;
      EXPECT_LE(view.size(), mappedWindowBytes);
      read += viewText(view);
      ++views;
    }
    EXPECT_EQ(views, 2u);
    EXPECT_TRUE(read == bytes);
    source->rewind();
  }
  std::remove(path.c_str());
}

TEST(MappedFile, AFileThatGrowsIsReadToItsNewEnd) {
  ASSERT_TRUE(guardMappedReads());
  const std::string path = scratchPath("mapped_growing.bud");
  writeFile(path, "0123456789");
  auto source = openFileByteSource(path, budgetFileUnit);
  EXPECT_EQ(viewText(source->nextBytes()), "0123456789");
  EXPECT_EQ(viewText(source->nextBytes()), "");
  std::ofstream(path, std::ios::binary | std::ios::app) << "abc";
  EXPECT_EQ(viewText(source->nextBytes()), "abc");
  EXPECT_EQ(viewText(source->nextBytes()), "");
  std::remove(path.c_str());
}

// Another program cuts the file short after its first record is read: the pages it lost read
// as zeros, and so do the lost bytes of the page the cut falls in, and the run stops at the
// next record (or at the first fault found in the zeros) with the offset of the first lost
// byte, instead of ending by a bus error.
TEST(MappedFile, AFileCutShortWhileItIsReadFailsAtTheFirstLostByte) {
  ASSERT_TRUE(guardMappedReads());
  const long page = ::sysconf(_SC_PAGESIZE);
  ASSERT_GT(page, 0);
  const GridSize grid = gridOf(3000, 1, 1);
  BudgetFileWriter writer({3000, 1, 1});
  writer.writeCompactGrid(1, 1, "         STORAGE", std::vector<float>(3000, 1.0f));
  writer.writeCompactGrid(1, 1, "        RECHARGE", std::vector<float>(3000, 2.0f));
  writer.writeCompactGrid(2, 1, "         STORAGE", std::vector<float>(3000, 3.0f));
  const std::string path = scratchPath("mapped_cut_short.bud");
  // Inside the second record's values, past its headers: on a page boundary, and off one.
  const auto pageBytes = static_cast<std::uint64_t>(page);
  const std::uint64_t secondValues = 2 * (36 + 16) + 3000 * 4;
  const std::uint64_t onPage = (secondValues / pageBytes + 1) * pageBytes;
  ASSERT_LT(onPage, secondValues + 3000 * 4);
  ASSERT_GT(writer.bytes().size(), onPage + pageBytes);

  for (const std::uint64_t cut : {onPage, onPage - 100, secondValues + 3000 * 4 - 6}) {
    const std::string message = "the budget file became shorter during the run (unit 12, file " +
                                path + ", byte offset " + std::to_string(cut) + ")";
    for (const bool throughAFault : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "cut " << cut << ", through a fault " << throughAFault);
      writer.save(path);
      auto source = openFileByteSource(path, budgetFileUnit);
      BudgetReader reader(*source);
      reader.setGrid(grid);
      RecordForm form;
      auto header = reader.readRecordHeader();
      ASSERT_TRUE(header.has_value());
      reader.readRecordForm(*header, form);
      EXPECT_EQ(readGrid(reader, grid, form.storageForm), std::vector<float>(3000, 1.0f));

      ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(cut)), 0);
      header = reader.readRecordHeader();
      ASSERT_TRUE(header.has_value());
      reader.readRecordForm(*header, form);
      const std::vector<float> values = readGrid(reader, grid, form.storageForm);
      EXPECT_EQ(values.back(), 0.0f);
      if (throughAFault) {
        EXPECT_EQ(failureOf([&] { reader.fail("a fault of the zeros", reader.offset()); }),
                  message);
      } else {
        EXPECT_EQ(failureOf([&] { reader.readRecordHeader(); }), message);
      }
    }
  }
  std::remove(path.c_str());
}

// A file cut at a record of the same time step, before the source maps that part: the run
// meets the end of the file early, and reports it as the loss it is, not as a file that ends.
TEST(MappedFile, AFileCutBeforeItsEndIsReachedIsNotComplete) {
  BudgetFileWriter writer({3, 1, 1});
  writer.writeCompactGrid(1, 1, "         STORAGE", std::vector<float>(3, 1.0f));
  const std::uint64_t firstEnd = writer.bytes().size();
  writer.writeCompactGrid(1, 1, "        RECHARGE", std::vector<float>(3, 2.0f));
  const std::string path = scratchPath("mapped_cut_before.bud");
  // Mapped, and read with system calls as a file the system cannot map is.
  for (const bool mapped : {true, false}) {
    SCOPED_TRACE(mapped);
    writer.save(path);
    auto source =
        mapped ? openFileByteSource(path, budgetFileUnit)
               : openFileByteSource(path, budgetFileUnit,
                                    [](int file, void* destination, std::size_t count) {
                                      return static_cast<long>(::read(file, destination, count));
                                    });
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(firstEnd)), 0);
    BudgetReader reader(*source);
    reader.setGrid(gridOf(3, 1, 1));
    RecordForm form;
    auto header = reader.readRecordHeader();
    ASSERT_TRUE(header.has_value());
    reader.readRecordForm(*header, form);
    readGrid(reader, gridOf(3, 1, 1), form.storageForm);
    EXPECT_EQ(failureOf([&] { reader.readRecordHeader(); }),
              "the budget file became shorter during the run (unit 12, file " + path +
                  ", byte offset " + std::to_string(firstEnd) + ")");
  }
  std::remove(path.c_str());
}

// Until the bus-error handler is asked for, a file is read, and the process's handling of bus
// errors stays as it was.
TEST(MappedFile, NothingIsMappedUntilMappedReadsAreGuarded) {
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGBUS, nullptr, &before), 0);
  if (before.sa_handler != SIG_DFL) GTEST_SKIP() << "an earlier test of this process guarded them";
  const std::string bytes(mappedWindowBytes + 5000, 'x');
  const std::string path = scratchPath("unguarded.bud");
  writeFile(path, bytes);
  auto source = openFileByteSource(path, budgetFileUnit);
  std::size_t views = 0;
  std::size_t read = 0;
  for (auto view = source->nextBytes(); !view.empty(); view = source->nextBytes()) {
    ++views;
    read += view.size();
  }
  EXPECT_EQ(read, bytes.size());
  EXPECT_GT(views, 2u);  // read a buffer at a time, not in two windows
  struct sigaction after {};
  ASSERT_EQ(::sigaction(SIGBUS, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, SIG_DFL);
  std::remove(path.c_str());
}

TEST(MappedFile, AnEmptyFileIsReadAsEmpty) {
  const std::string path = scratchPath("mapped_empty.bud");
  writeFile(path, "");
  auto source = openFileByteSource(path, budgetFileUnit);
  EXPECT_TRUE(source->nextBytes().empty());
  std::remove(path.c_str());
}

}  // namespace
}  // namespace varnostelk::testing
