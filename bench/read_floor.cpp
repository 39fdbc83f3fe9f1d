// Reads a file to its end through one buffer with plain read(2) calls and does nothing with
// the bytes: the floor under any run that reads the file the same way.
//
//   read_floor FILE [BUFFER_KIB]
//
// The buffer (default 256 KiB, the budget reader's) starts on a page boundary, as the
// reader's does.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: read_floor FILE [BUFFER_KIB]\n");
    return 2;
  }
  const long kibibytes = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 256;
  if (kibibytes < 1 || kibibytes > 1024 * 1024) {
    std::fprintf(stderr, "read_floor: BUFFER_KIB must be 1 to 1048576\n");
    return 2;
  }
  const auto size = static_cast<std::size_t>(kibibytes) * 1024;
  void* memory = nullptr;
  if (posix_memalign(&memory, 4096, size) != 0) {
    std::fprintf(stderr, "read_floor: no memory for the buffer\n");
    return 2;
  }
  const std::unique_ptr<void, decltype(&std::free)> buffer(memory, &std::free);
  const int descriptor = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    std::fprintf(stderr, "read_floor: cannot open %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  for (;;) {
    const ssize_t got = ::read(descriptor, memory, size);
    if (got == 0) break;
    if (got < 0 && errno != EINTR) {
      std::fprintf(stderr, "read_floor: cannot read %s: %s\n", argv[1], std::strerror(errno));
      return 1;
    }
  }
  ::close(descriptor);
  return 0;
}
