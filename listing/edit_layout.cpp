#include "listing/edit_layout.h"
#include "common/run_failure.h"

namespace varnostelk {
EditLayout EditLayout::parse(std::string_view) { throw RunFailure("layout parser not built yet"); }
}  // namespace varnostelk
