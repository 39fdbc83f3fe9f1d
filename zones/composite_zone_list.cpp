#include "zones/composite_zone_list.h"
#include "common/run_failure.h"

namespace varnostelk {
char compositeZoneName(int) { return 65; }
}  // namespace varnostelk
