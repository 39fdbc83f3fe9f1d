#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace varnostelk {

// A file read as a plain stream of bytes, sequentially, with rewind.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `count` bytes; returns fewer only at the end of the file. Throws RunFailure
  // when the read itself fails.
  virtual std::size_t read(std::byte* destination, std::size_t count) = 0;
  virtual void rewind() = 0;
  virtual const std::string& name() const = 0;
};

std::unique_ptr<ByteSource> makeMemoryByteSource(std::string bytes, std::string name);
// Opens an existing file; throws RunFailure naming `unit` and the file when it cannot.
std::unique_ptr<ByteSource> openFileByteSource(const std::string& path, int unit);

}  // namespace varnostelk
