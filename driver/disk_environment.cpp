#include "driver/run_environment.h"
#include "common/run_failure.h"

namespace varnostelk {
std::unique_ptr<RunEnvironment> makeDiskEnvironment() { return nullptr; }
}  // namespace varnostelk
