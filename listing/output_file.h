#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/file_identity.h"

namespace varnostelk {

// What a held-back file keeps in memory before it goes on in a temporary file.
inline constexpr std::size_t heldBytesInMemory = std::size_t{2} << 20;

// A file the run writes (the listing, the CSV file), opened at once: created when it does not
// exist, otherwise opened as it is. A regular file opened to be held back is left as it was until
// release(): the bytes written until then are held, in memory and beyond `heldInMemory` bytes in
// an unnamed temporary file (in $TMPDIR, else /tmp), so that a file that turns out to be one the
// run reads is never changed. release() empties the file and writes the held bytes into it; from
// then on bytes go straight to the file. abandon() leaves the file as it was, and removes it
// when the open created it. A FIFO or a device is written to at once and never emptied. A wait
// to open or to write (a FIFO that no one reads) ends at a stop signal.
// A regular file is locked from the open until the file is closed (an open file description
// lock on the whole file, which network file systems honour as well), so that two runs never
// write one file at once. A file another run holds is never written, emptied or removed: claim()
// refuses it. On a file system that has no locks the file is written without one.
// Failures throw RunFailure "cannot create (or write) <description>: <reason>" naming the unit
// (none when 0) and the file. After a failed write nothing more is written, or reported.
class OutputFile {
 public:
  OutputFile(std::string path, std::string description, int unit, bool holdBack,
             std::size_t heldInMemory = heldBytesInMemory);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& path() const { return path_; }
  // "the listing file", "the CSV file"
  const std::string& description() const { return description_; }
  // The file's identity when it is a regular file, the only kind a run could lose.
  const std::optional<FileIdentity>& identity() const { return identity_; }
  bool isHeldBack() const { return held_; }
  // Another run (another open of the file, in this process or any other) holds its lock.
  bool isLockedElsewhere() const { return lock_ == Lock::heldElsewhere; }
  // Throws RunFailure "cannot write <description>: another run is writing it; ..." when the
  // file is locked elsewhere. release() claims the file first; a run claims each output as it
  // opens it, so that one held elsewhere stops the run before any output is emptied.
  void claim();

  void write(std::string_view bytes);
  // Cuts what the file holds back to its first `size` bytes and goes on writing there; false
  // when the file cannot be cut (a FIFO, a device).
  bool cutBackTo(std::uint64_t size);
  void release();
  void abandon();

 private:
  enum class Lock { none, own, heldElsewhere, unsupported };

  void open();
  [[noreturn]] void fail(std::string_view verb, int error, std::string_view where = {});
  void hold(std::string_view bytes);
  bool startTemporaryFile();
  void dropHeldBytes();

  std::string path_;
  std::string description_;
  int unit_;
  int descriptor_ = -1;
  std::optional<FileIdentity> identity_;
  bool created_ = false;
  Lock lock_ = Lock::none;
  bool held_ = false;
  bool failed_ = false;
  std::size_t heldInMemory_;
  std::string heldBytes_;
  int temporary_ = -1;  // the held bytes beyond heldInMemory_, when there are
  std::string temporaryFolder_;
};

}  // namespace varnostelk
