/*
 * Exercises the two line sinks of the listing, one writing to a named file and one to an already
 * open C stream. Lines go in through writeLine or the layout and free-form writers, are buffered,
 * and reach the system on flush, on a full buffer or, for the file, on destruction. The tests read
 * back exact bytes, and use /dev/full, where each write fails for lack of space, to see when and
 * how errors surface.
 */
#include "listing/listing_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "common/run_failure.h"
#include "listing/write_statement.h"
#include "tests/listing/file_test_support.h"

namespace varnostelk {
namespace {

TEST(ListingFile, ReplacesEarlierContentAndEndsLinesInCrLf) {
  std::string path = scratchPath("listing_file_test.bal");
  {
    std::ofstream old(path, std::ios::binary);
    old << "content of an earlier run, longer than the new one\n";
  }
  {
    ListingFile listing(path);
    // The slash ends the first line after "1"; 1X then gives the blank in front of M2.
    writeLayout(listing, EditLayout::parse("(\"1\"/1X,A)"), {"M2"});
    // A free-form write without items still produces a line, holding a single blank.
    writeFree(listing, {});
    listing.flush();
    EXPECT_EQ(readFile(path), "1\r\n M2\r\n \r\n");
    listing.writeLine("last");
  }
  // The destructor pushes out what is still buffered.
  EXPECT_EQ(readFile(path), "1\r\n M2\r\n \r\nlast\r\n");
  std::remove(path.c_str());
}

TEST(ListingFile, FailedWriteNamesUnit13AndTheFile) {
  ListingFile listing("/dev/full");
  // Must not throw: one short line stays in the buffer, and the error appears only at the flush.
  listing.writeLine("a line that cannot reach the disk");
  std::string message = failureOf([&] { listing.flush(); });
  EXPECT_EQ(message,
            "cannot write the listing file: No space left on device (unit 13, file /dev/full)");
}

TEST(ListingFile, WriteFailsOnceTheBufferMustGoOut) {
  ListingFile listing("/dev/full");
  std::string line(100, 'x');
  std::string message = failureOf([&] {
    // 100000 lines of 102 bytes with their CR LF come to about 10 MB, more than the buffer holds,
    // so writeLine itself has to fail without a flush.
    for (int i = 0; i < 100000; ++i) listing.writeLine(line);
  });
  EXPECT_NE(message.find("(unit 13, file /dev/full)"), std::string::npos) << message;
}

TEST(ListingFile, FailedOpenNamesUnit13AndTheFile) {
  std::string path = scratchPath("no-such-directory/M2.BAL");
  std::string message = failureOf([&] { ListingFile listing(path); });
  EXPECT_EQ(message, "cannot create the listing file: No such file or directory (unit 13, file " +
                         path + ")");
}

// The leading blank of a free-form line counts towards the 79 columns. With 79 letters, 78 fit on
// the first line and the last moves to a second one, which begins with its own blank.
TEST(ConsoleSink, WritesLinesWithCrLfAt79Columns) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ConsoleSink console(out);
  std::string text(79, 'c');
  writeFree(console, {text});
  console.flush();
  std::rewind(out);
  std::string bytes(200, '\0');
  // Cutting the buffer to the count read makes surplus output show up as a mismatch.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), out));
  std::fclose(out);
  EXPECT_EQ(bytes, " " + std::string(78, 'c') + "\r\n c\r\n");
}

TEST(ConsoleSink, FailedWriteIsReported) {
  std::FILE* out = std::fopen("/dev/full", "wb");
  ASSERT_NE(out, nullptr);
  {
    // The inner block destroys the sink while the stream it writes to is still open.
    ConsoleSink console(out);
    console.writeLine("message");
    EXPECT_EQ(failureOf([&] { console.flush(); }),
              "cannot write to standard output: No space left on device");
  }
  std::fclose(out);
}

}  // namespace
}  // namespace varnostelk
