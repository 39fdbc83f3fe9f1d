/*
 * Both factories throw RunFailure whatever their arguments, so callers get the exception and never
 * a source.
 */
#include "driver/budgetfile/byte_source.h"
#include "common/run_failure.h"

namespace varnostelk {
std::unique_ptr<ByteSource> makeMemoryByteSource(std::string, std::string) { throw RunFailure("not built yet"); }
std::unique_ptr<ByteSource> openFileByteSource(const std::string&, int) { throw RunFailure("not built yet"); }
}  // namespace varnostelk
