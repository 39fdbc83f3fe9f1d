#include "driver/program.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "common/message_text.h"
#include "driver/command_line.h"
#include "driver/run_environment.h"
#include "driver/varnos.h"

namespace varnostelk {

namespace {

// Help and version are the whole output; one that cannot be written is a failure.
int writeAll(std::ostream& out, std::ostream& errors, const std::string& text) {
  out << text << std::flush;
  if (out) return 0;
  errors << "varnostelk: cannot write to standard output\n";
  return 1;
}

bool sameFile(const std::string& one, const std::string& other) {
  std::error_code error;
  return one == other || std::filesystem::equivalent(one, other, error);
}

// An output named like a file that the run reads or writes would destroy it (the outputs are
// created before the inputs are read); what is wrong, or an empty text. The listing is checked
// only when a file option was given, so the run with the fixed names stays as it always was.
std::string outputNameClash(const RunSettings& settings) {
  const RunSettings fixedNames;
  const bool namesGiven = settings.budgetFile != fixedNames.budgetFile ||
                          settings.zoneFile != fixedNames.zoneFile ||
                          settings.listingFile != fixedNames.listingFile;
  if (namesGiven) {
    for (const auto& [role, file] : {std::pair{"the budget file", &settings.budgetFile},
                                     std::pair{"the zone file", &settings.zoneFile}}) {
      if (sameFile(*file, settings.listingFile)) {
        return "option --listing: " + quotedForMessage(settings.listingFile, 80) + " is " + role +
               "; the listing needs a name of its own";
      }
    }
  }
  if (settings.csvFile.empty()) return {};
  for (const auto& [role, file] : {std::pair{"the budget file", &settings.budgetFile},
                                   std::pair{"the zone file", &settings.zoneFile},
                                   std::pair{"the listing", &settings.listingFile}}) {
    if (sameFile(*file, settings.csvFile)) {
      return "option --csv: " + quotedForMessage(settings.csvFile, 80) + " is " + role +
             "; the CSV file needs a name of its own";
    }
  }
  return {};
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
  if (const std::string clash = outputNameClash(commandLine.settings); !clash.empty()) {
    errors << usageErrorText(clash) << std::flush;
    return 2;
  }
  auto environment = makeDiskEnvironment();
  return VARNOS(*environment, errors, commandLine.settings);
}

}  // namespace varnostelk
