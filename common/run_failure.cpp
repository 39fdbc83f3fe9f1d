#include "common/run_failure.h"

#include "common/message_text.h"

namespace varnostelk {

namespace {

std::string describe(std::string_view what, int unit, std::string_view file) {
  return std::string(what) + " (unit " + std::to_string(unit) + ", file " +
         fileNameForMessage(file);
}

}  // namespace

RunFailure fileFailureAtOffset(std::string_view what, int unit, std::string_view file,
                               std::uint64_t byteOffset) {
  return RunFailure(describe(what, unit, file) + ", byte offset " + std::to_string(byteOffset) +
                    ")");
}

RunFailure fileFailureAtLine(std::string_view what, int unit, std::string_view file,
                             std::int64_t lineNumber) {
  return RunFailure(describe(what, unit, file) + ", line " + std::to_string(lineNumber) + ")");
}

RunFailure fileFailure(std::string_view what, int unit, std::string_view file) {
  return RunFailure(describe(what, unit, file) + ")");
}

RunFailure fileFailure(std::string_view what, std::string_view file) {
  return RunFailure(std::string(what) + " (file " + fileNameForMessage(file) + ")");
}

}  // namespace varnostelk
