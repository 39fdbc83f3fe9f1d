#pragma once

#include <span>
#include <string>
#include <string_view>

#include "driver/run_settings.h"

namespace varnostelk {

// What the arguments ask for. `run` carries the settings; `usageError` carries one line
// saying what is wrong with the arguments; nothing has been opened in any case.
struct CommandLine {
  enum class Action { run, help, version, usageError };
  Action action = Action::run;
  RunSettings settings;
  std::string error;
};

// Reads the arguments after the program name, left to right, GNU style: `--name VALUE`,
// `--name=VALUE`, `-h`, `--help`, `--version`, and `--` ending the options. `--help` and
// `--version` take effect where they stand; the first mistake ends the reading.
CommandLine parseCommandLine(std::span<const std::string_view> arguments);

// The text of --help and --version, each ending in a line end.
std::string helpText();
std::string versionText();

// The lines a usage error writes on standard error.
std::string usageErrorText(std::string_view error);

}  // namespace varnostelk
