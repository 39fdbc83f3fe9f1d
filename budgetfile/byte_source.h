#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace varnostelk {

// A file read as a plain stream of bytes, sequentially, with rewind. The bytes are handed out
// where the source holds them: a file's pages mapped into memory, a buffer a file is read
// into, or bytes already in memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The bytes that follow those handed out last, as many as the source holds at once; empty at
  // the end of the file. They stay valid until the next call or rewind. When a read fails after
  // some bytes, those bytes are handed out, and the next call, which starts at the failing
  // position, throws RunFailure. A read that fails before any byte throws at once.
  virtual std::span<const std::byte> nextBytes() = 0;
  virtual void rewind() = 0;
  // Throws RunFailure when bytes already handed out turned out to be lost: a mapped file that
  // became shorter while it was read, or a page of it that could not be read, reads as zeros
  // until this is asked. Costs no system call while nothing is lost: the reader asks before
  // every record.
  virtual void checkHandedOutBytes() const {}
  // Throws RunFailure, at the first lost byte, when the file no longer holds all of its first
  // `usedBytes` bytes: a file cut short while it is read hands out zeros for the bytes it lost
  // in its last page, which nothing else reveals. Asks the system for the file's size, so the
  // reader asks only where a report could use lost bytes (at a header of zeros) and before it
  // reports a fault; the source itself checks its size at every window and at the end.
  virtual void confirmBytesUsed(std::uint64_t /*usedBytes*/) const {}
  // Reads up to `count` bytes starting `offset` bytes into the file, without moving the
  // position of nextBytes(); returns fewer only where the file ends. Throws RunFailure when the
  // read fails, or when the source cannot be read at an offset (as this default does).
  virtual std::size_t readAt(std::uint64_t offset, std::byte* destination, std::size_t count) const;
  virtual const std::string& name() const = 0;
};

// Bytes held in memory, handed out at most `viewBytes` at a time (at least 1).
inline constexpr std::size_t defaultMemoryViewBytes = 256 * 1024;
std::unique_ptr<ByteSource> makeMemoryByteSource(std::string bytes, std::string name,
                                                 std::size_t viewBytes = defaultMemoryViewBytes);
// Opens an existing file that can be rewound; throws RunFailure naming `unit` and the file
// when it cannot, without waiting on a FIFO that has no writer. A regular file is mapped into
// memory a window at a time; other files, and files the system cannot map, are read.
std::unique_ptr<ByteSource> openFileByteSource(const std::string& path, int unit);

// The system call that reads from a descriptor, as ::read; tests give one that fails. A file
// opened with one is read through it, never mapped.
using DescriptorRead = std::function<long(int descriptor, void* destination, std::size_t count)>;
std::unique_ptr<ByteSource> openFileByteSource(const std::string& path, int unit,
                                               DescriptorRead readCall);

}  // namespace varnostelk
