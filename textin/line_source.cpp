#include "textin/line_source.h"
#include "common/run_failure.h"

namespace varnostelk {
std::unique_ptr<LineSource> makeStringLineSource(std::string, int, std::string) { throw RunFailure("not built yet"); }
std::unique_ptr<LineSource> openFileLineSource(const std::string&, int) { throw RunFailure("not built yet"); }
}  // namespace varnostelk
