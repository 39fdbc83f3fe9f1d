#include "textin/fixed_fields.h"
#include "common/run_failure.h"

namespace varnostelk {
std::int32_t readIntegerField(std::string_view, std::size_t, std::size_t, const LineSource&) { return 0; }
std::string readTextField(std::string_view, std::size_t, std::size_t w) { return std::string(w, 32); }
}  // namespace varnostelk
