// Maps a file into memory in windows of the budget reader's size, one at a time, and loads one
// word of every 64-byte line of it: the floor under any run that reads the file in place, as
// the program reads a budget file.
//
//   map_floor FILE [WINDOW_MIB]
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: map_floor FILE [WINDOW_MIB]\n");
    return 2;
  }
  const long mebibytes = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 4;
  if (mebibytes < 1 || mebibytes > 1024) {
    std::fprintf(stderr, "map_floor: WINDOW_MIB must be 1 to 1024\n");
    return 2;
  }
  const auto window = static_cast<std::uint64_t>(mebibytes) << 20;
  const int descriptor = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (descriptor < 0 || ::fstat(descriptor, &status) != 0) {
    std::fprintf(stderr, "map_floor: cannot open %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  const auto size = static_cast<std::uint64_t>(status.st_size);
  std::uint64_t sum = 0;
  for (std::uint64_t start = 0; start < size; start += window) {
    const auto length = static_cast<std::size_t>(std::min(window, size - start));
    void* mapped =
        ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, descriptor, static_cast<off_t>(start));
    if (mapped == MAP_FAILED) {
      std::fprintf(stderr, "map_floor: cannot map %s: %s\n", argv[1], std::strerror(errno));
      return 1;
    }
    const auto* bytes = static_cast<const unsigned char*>(mapped);
    for (std::size_t line = 0; line < length; line += 64) sum += bytes[line];
    ::munmap(mapped, length);
  }
  ::close(descriptor);
  // The loads must not be left out.
  return sum == 1 ? 3 : 0;
}
