#include "listing/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/listing/file_test_support.h"
#include "tests/output_lock_probe.h"

namespace varnostelk {
namespace {

namespace fs = std::filesystem;
using testing::isLocked;

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// An open of `path` of its own holding a lock on the whole file, as another run holds it.
class LockOfAnotherRun {
 public:
  explicit LockOfAnotherRun(const std::string& path)
      : descriptor_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    EXPECT_EQ(::fcntl(descriptor_, F_OFD_SETLK, &lock), 0) << path;
  }
  ~LockOfAnotherRun() { ::close(descriptor_); }
  LockOfAnotherRun(const LockOfAnotherRun&) = delete;
  LockOfAnotherRun& operator=(const LockOfAnotherRun&) = delete;

 private:
  int descriptor_;
};

// Until it is released a file keeps its earlier content, however much is held (in memory, in a
// temporary file from the first byte, or from partway); then it holds exactly what was written.
TEST(OutputFile, AHeldFileKeepsItsEarlierContentUntilItIsReleased) {
  for (const std::size_t inMemory : {heldBytesInMemory, std::size_t{0}, std::size_t{5}}) {
    SCOPED_TRACE(inMemory);
    const std::string path = scratchPath("held.txt");
    writeFile(path, "an earlier content, longer than what is held\n");
    OutputFile file(path, "the listing file", 13, true, inMemory);
    ASSERT_TRUE(file.identity());
    file.write("first ");
    file.write("second ");
    file.write(std::string(100000, 'x'));
    EXPECT_EQ(readFile(path), "an earlier content, longer than what is held\n");
    // A block taken back while held (a cut short block of the CSV file).
    file.write("cut");
    EXPECT_TRUE(file.cutBackTo(13 + 100000));
    file.release();
    EXPECT_EQ(readFile(path), "first second " + std::string(100000, 'x'));
    file.write(" after");
    EXPECT_EQ(readFile(path), "first second " + std::string(100000, 'x') + " after");
  }
}

// An abandoned file is left as it was; one that its open created is removed, also where a
// link led to it, and nothing else is.
TEST(OutputFile, AnAbandonedFileIsLeftAsItWasOrRemovedWhenNew) {
  const std::string earlier = scratchPath("earlier.txt");
  writeFile(earlier, "earlier\n");
  const std::string created = scratchPath("created.txt");
  const std::string link = scratchPath("dangling.txt");
  fs::remove(link);
  fs::create_symlink("created-through-link.txt", link);
  for (const std::string& path : {earlier, created, link}) {
    SCOPED_TRACE(path);
    OutputFile file(path, "the CSV file", 0, true, 0);
    file.write("never seen\n");
    file.abandon();
    file.write("nor this\n");
  }
  EXPECT_EQ(readFile(earlier), "earlier\n");
  EXPECT_FALSE(fs::exists(created));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_FALSE(fs::exists(scratchPath("created-through-link.txt")));
}

// A new file gets the mode a created file gets; a replaced one keeps its own.
TEST(OutputFile, FilesKeepTheModeTheyWouldGet) {
  const std::string replaced = scratchPath("replaced.txt");
  writeFile(replaced, "earlier\n");
  fs::permissions(replaced, fs::perms(0604));
  const std::string created = scratchPath("new.txt");
  fs::remove(created);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  for (const std::string& path : {replaced, created}) {
    OutputFile file(path, "the listing file", 13, true);
    file.write("new\n");
    file.release();
  }
  EXPECT_EQ(fs::status(replaced).permissions(), fs::perms(0604));
  EXPECT_EQ(fs::status(created).permissions(), fs::perms(0666 & ~mask));
}

// A FIFO or a device is written to at once and never emptied or removed.
TEST(OutputFile, AFileThatIsNotRegularIsWrittenAtOnce) {
  const std::string fifo = scratchPath("output.fifo");
  fs::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    OutputFile file(fifo, "the CSV file", 0, true);
    EXPECT_FALSE(file.identity());
    EXPECT_FALSE(file.cutBackTo(0));
    file.write("at once\n");
    char bytes[16] = {};
    EXPECT_EQ(::read(reader, bytes, sizeof(bytes)), 8);
    EXPECT_EQ(std::string(bytes, 8), "at once\n");
    file.abandon();
  }
  // Not locked: a FIFO that another open holds a lock on is written all the same.
  {
    LockOfAnotherRun other(fifo);
    OutputFile file(fifo, "the CSV file", 0, true);
    EXPECT_FALSE(file.isLockedElsewhere());
    file.claim();
    file.write("still\n");
    char bytes[16] = {};
    EXPECT_EQ(::read(reader, bytes, sizeof(bytes)), 6);
  }
  ::close(reader);
  EXPECT_TRUE(fs::exists(fifo));
  OutputFile null("/dev/null", "the listing file", 13, true);
  EXPECT_FALSE(null.identity());
  null.write("gone\n");
}

// A regular file is locked from its open to its close, held back or written at once, and
// whether it was created or replaced.
TEST(OutputFile, ARegularFileIsLockedUntilItIsClosed) {
  const std::string replaced = scratchPath("locked.txt");
  writeFile(replaced, "earlier\n");
  const std::string created = scratchPath("locked-new.txt");
  for (const bool holdBack : {true, false}) {
    for (const std::string& path : {replaced, created}) {
      SCOPED_TRACE(path + (holdBack ? ", held back" : ""));
      std::filesystem::remove(created);
      {
        OutputFile file(path, "the CSV file", 0, holdBack);
        EXPECT_TRUE(isLocked(path));
        EXPECT_FALSE(file.isLockedElsewhere());
        file.claim();
        file.write("new\n");
        file.release();
        EXPECT_TRUE(isLocked(path));
      }
      EXPECT_FALSE(isLocked(path));
      EXPECT_EQ(readFile(path), "new\n");
    }
  }
}

// A file another run holds is refused (claimed, released, or opened to be written at once)
// with one message naming it, and left as it was: never emptied, never removed.
TEST(OutputFile, AFileAnotherRunHoldsIsLeftAsItWas) {
  const std::string path = scratchPath("held-elsewhere.txt");
  writeFile(path, "the other run's\n");
  LockOfAnotherRun other(path);
  const std::string message =
      "cannot write the listing file: another run is writing it; wait for that run to end, or "
      "give the listing file a name of its own (unit 13, file " +
      path + ")";
  {
    OutputFile file(path, "the listing file", 13, true);
    EXPECT_TRUE(file.isLockedElsewhere());
    EXPECT_EQ(failureOf([&] { file.claim(); }), message);
    file.write("never seen\n");
    EXPECT_EQ(failureOf([&] { file.release(); }), message);
  }
  {
    OutputFile file(path, "the listing file", 13, true);
    file.write("never seen\n");
    EXPECT_EQ(failureOf([&] { file.release(); }), message);
    file.abandon();
  }
  EXPECT_EQ(failureOf([&] { OutputFile file(path, "the listing file", 13, false); }), message);
  EXPECT_EQ(readFile(path), "the other run's\n");
}

// Where no temporary file can be made, the held bytes stay in memory.
TEST(OutputFile, WithoutATemporaryFileTheHeldBytesStayInMemory) {
  const std::string path = scratchPath("held-on-full.txt");
  writeFile(path, "earlier\n");
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before != nullptr ? before : "";
  // No temporary file can be made there: the bytes stay in memory.
  ::setenv("TMPDIR", scratchPath("no-such-folder").c_str(), 1);
  {
    OutputFile file(path, "the listing file", 13, true, 4);
    file.write("more than four bytes");
    file.release();
  }
  if (before != nullptr) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_EQ(readFile(path), "more than four bytes");
}

}  // namespace
}  // namespace varnostelk
