#include "listing/number_format.h"
#include "common/run_failure.h"

namespace varnostelk {
void appendInteger(std::string&, int, std::int64_t) {}
void appendFixed(std::string&, int, int, double) {}
void appendGeneral(std::string&, int, int, double) {}
}  // namespace varnostelk
