#include "textin/layout_reader.h"
#include "common/run_failure.h"

namespace varnostelk {
void readWithLayout(LineSource&, const EditLayout&, std::span<std::int32_t>) {}
}  // namespace varnostelk
