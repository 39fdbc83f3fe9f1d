#include "textin/free_format.h"
#include "common/run_failure.h"

namespace varnostelk {
void readFreeFormat(LineSource&, std::span<std::int32_t>) {}
}  // namespace varnostelk
