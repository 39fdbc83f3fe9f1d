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

// A budget table named like a file that the run reads or writes would destroy it (the table is
// created first); what is wrong, or an empty text.
std::string tableNameClash(const RunSettings& settings) {
  if (settings.csvFile.empty()) return {};
  const std::pair<const char*, const std::string*> files[] = {
      {"the budget file", &settings.budgetFile},
      {"the zone file", &settings.zoneFile},
      {"the listing", &settings.listingFile}};
  for (const auto& [role, file] : files) {
    std::error_code error;
    if (*file == settings.csvFile || std::filesystem::equivalent(*file, settings.csvFile, error)) {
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
  if (const std::string clash = tableNameClash(commandLine.settings); !clash.empty()) {
    errors << usageErrorText(clash) << std::flush;
    return 2;
  }
  auto environment = makeDiskEnvironment();
  return VARNOS(*environment, errors, commandLine.settings);
}

}  // namespace varnostelk
