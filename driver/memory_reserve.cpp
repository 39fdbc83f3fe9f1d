#include "driver/memory_reserve.h"

#include <unistd.h>

#include <cstdlib>
#include <new>

namespace varnostelk {

namespace {

constexpr std::size_t reserveBytes = 256 * 1024;
void* reserve = nullptr;
bool reserveHeld = false;

void onAllocationFailure() {
  if (reserve != nullptr) {
    std::free(reserve);
    reserve = nullptr;
    return;  // the allocation is tried again
  }
  if (!reserveHeld) {
    // Too little memory to throw anything: say so without allocating.
    static const char message[] = "varnostelk: not enough memory\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(1);
  }
  // The allocation fails as usual, with the reserve's room to report it.
  std::set_new_handler(nullptr);
}

}  // namespace

void reserveMemoryForFailures() {
  reserve = std::malloc(reserveBytes);
  reserveHeld = reserve != nullptr;
  std::set_new_handler(onAllocationFailure);
}

}  // namespace varnostelk
