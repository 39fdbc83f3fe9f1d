#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace varnostelk {

// A file read as a plain stream of bytes, sequentially, with rewind.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `count` bytes; returns fewer at the end of the file, and when a read fails
  // after some bytes: those bytes are handed out, and the next call, which starts at the
  // failing position, throws RunFailure. A read that fails before any byte throws at once.
  virtual std::size_t read(std::byte* destination, std::size_t count) = 0;
  virtual void rewind() = 0;
  // Reads up to `count` bytes starting `offset` bytes into the file, without moving the
  // position of read(); returns fewer only where the file ends. Throws RunFailure when the read
  // fails, or when the source cannot be read at an offset (as this default does).
  virtual std::size_t readAt(std::uint64_t offset, std::byte* destination, std::size_t count) const;
  virtual const std::string& name() const = 0;
};

std::unique_ptr<ByteSource> makeMemoryByteSource(std::string bytes, std::string name);
// Opens an existing file that can be rewound; throws RunFailure naming `unit` and the file
// when it cannot, without waiting on a FIFO that has no writer.
std::unique_ptr<ByteSource> openFileByteSource(const std::string& path, int unit);

// The system call that reads from a descriptor, as ::read; tests give one that fails.
using DescriptorRead = std::function<long(int descriptor, void* destination, std::size_t count)>;
std::unique_ptr<ByteSource> openFileByteSource(const std::string& path, int unit,
                                               DescriptorRead readCall);

}  // namespace varnostelk
