#include "driver/varnos.h"
#include "common/run_failure.h"

namespace varnostelk {
int VARNOS(RunEnvironment&, std::ostream&) { return 0; }
}  // namespace varnostelk
