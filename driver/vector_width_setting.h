#pragma once

#include <ostream>

namespace varnostelk {

// Takes the vector width that the environment variable VARNOSTELK_VECTOR_WIDTH names (scalar,
// sse2, avx or avx512) for the inner loops of the whole run; unset or empty, the widest that
// the processor runs. Returns 0, or 2 after a message on `errors` when the variable names no
// width or one that this build or processor cannot run.
int chooseVectorWidth(const char* setting, std::ostream& errors);

}  // namespace varnostelk
