#include "driver/program.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "common/message_text.h"
#include "driver/command_line.h"
#include "driver/run_environment.h"
#include "driver/varnos.h"

namespace varnostelk {

namespace {

// Help and version are the whole output; one that cannot be written is a failure, reported
// with the system's reason (the stream keeps none of its own, but the failed write leaves it).
int writeAll(std::ostream& out, std::ostream& errors, const std::string& text) {
  errno = 0;
  out << text << std::flush;
  if (out) return 0;
  const int error = errno;
  errors << "varnostelk: cannot write to standard output"
         << (error != 0 ? ": " + std::string(std::strerror(error)) : std::string()) << '\n';
  return 1;
}

}  // namespace

int runFromCommandLine(std::span<const std::string_view> arguments, std::ostream& out,
                       std::ostream& errors) {
  const CommandLine commandLine = parseCommandLine(arguments);
  switch (commandLine.action) {
    case CommandLine::Action::help:
      return writeAll(out, errors, helpText());
    case CommandLine::Action::version:
      return writeAll(out, errors, versionText());
    case CommandLine::Action::usageError:
      errors << usageErrorText(commandLine.error) << std::flush;
      return 2;
    case CommandLine::Action::run:
      break;
  }
  auto environment = makeDiskEnvironment();
  return VARNOS(*environment, errors, commandLine.settings);
}

}  // namespace varnostelk
