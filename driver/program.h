#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace varnostelk {

// The program from its arguments (those after the program name) to its exit status: help,
// version and usage errors touch no file; a run uses the working directory's files.
int runFromCommandLine(std::span<const std::string_view> arguments, std::ostream& out,
                       std::ostream& errors);

}  // namespace varnostelk
