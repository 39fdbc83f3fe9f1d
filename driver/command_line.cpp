/*
 * Turns the program's arguments into a CommandLine in one pass, and builds the texts for help,
 * version and usage errors. Two constant tables drive both jobs: the parser looks names up in
 * them, and the help lists them in table order. A value option hands its text to the store
 * function of its entry, which checks it and writes the settings; a non-empty text coming back
 * becomes the usage error. Rules that tie two options together are checked after the loop, so they
 * hold in whatever order the options are typed. Nothing here prints or opens a file.
 */
#include "driver/command_line.h"

#include <cstdint>
#include <string>

#include "common/message_text.h"
#include "common/run_capacities.h"
#include "driver/program_version.h"

namespace varnostelk {

namespace {

// Stores an option's value in the settings; returns what is wrong with the value, or an
// empty text when it is good.
using StoreValue = std::string (*)(RunSettings&, std::string_view value);

// The views refer to string literals in the table, so they stay valid for the whole run. `store`
// is a plain function pointer, so the lambdas in the table can capture nothing and get the
// settings as an argument.
struct ValueOption {
  std::string_view name;       // as typed after "--"
  std::string_view valueName;  // as the help and the messages show the value
  std::string_view help;
  StoreValue store;
};

std::string storeFileName(RunSettings& settings, std::string& field, std::string_view value) {
  if (value.empty()) return "the file name is empty";
  // Copies the characters, so the settings do not depend on the arguments staying alive.
  field = value;
  // Set by every option that names a file, outputs such as --csv included, and left alone when the
  // name is refused.
  settings.filesNamed = true;
  return {};
}

// A capacity: a whole number from 1 to `largest`, in decimal digits.
std::string storeCapacity(std::int32_t& field, std::string_view value, std::int32_t largest) {
  // Built before the checks because each refusal below returns this same text.
  const std::string problem =
      quotedForMessage(value, 80) + " is not a whole number from 1 to " + std::to_string(largest);
  std::int64_t number = 0;
  // Ten digits are enough for 2147483647, and the largest ten-digit number, 9999999999, still fits
  // the 64-bit sum, so the loop cannot overflow. Leading zeros count towards the ten.
  if (value.empty() || value.size() > 10) return problem;
  for (const char c : value) {
    // Signs, spaces and points are refused too: "+5", "1e6" and "2.0" all end here.
    if (c < '0' || c > '9') return problem;
    number = number * 10 + (c - '0');
  }
  // The range is checked before narrowing: 4294967297 has ten digits and passes the loop, but is
  // refused here instead of wrapping to 1 in the 32-bit field.
  if (number < 1 || number > largest) return problem;
  field = static_cast<std::int32_t>(number);
  return {};
}

// Every option that takes a value. Adding one is one entry here (and its field in
// RunSettings); the parser, the help and the messages take it from this table.
constexpr ValueOption valueOptions[] = {
    {"budget", "FILE", "the cell-by-cell budget file to read (default M2.BUD)",
     [](RunSettings& settings, std::string_view value) {
       return storeFileName(settings, settings.budgetFile, value);
     }},
    {"grid", "FILE", "the grid file of a budget file of the newer layout",
     [](RunSettings& settings, std::string_view value) {
       return storeFileName(settings, settings.gridFile, value);
     }},
    {"zones", "FILE", "the zone file to read (default M2.ZON)",
     [](RunSettings& settings, std::string_view value) {
       return storeFileName(settings, settings.zoneFile, value);
     }},
    {"listing", "FILE", "the listing to write or replace (default M2.BAL)",
     [](RunSettings& settings, std::string_view value) {
       return storeFileName(settings, settings.listingFile, value);
     }},
    {"csv", "FILE", "also write the budgets to FILE as a CSV table",
     [](RunSettings& settings, std::string_view value) {
       return storeFileName(settings, settings.csvFile, value);
     }},
    {"report", "FILE", "also write the budgets to FILE as a web page",
     [](RunSettings& settings, std::string_view value) {
       return storeFileName(settings, settings.reportFile, value);
     }},
    {"zone-names", "FILE", "names for the zones in the report: lines NUMBER NAME",
     [](RunSettings& settings, std::string_view value) {
       return storeFileName(settings, settings.zoneNamesFile, value);
     }},
    {"real-bytes", "N", "read reals of N bytes, 4 or 8 (default: from the file)",
     [](RunSettings& settings, std::string_view value) -> std::string {
       // The text itself is compared, so "08" is refused although its number would be 8.
       if (value != "4" && value != "8") return quotedForMessage(value, 80) + " is not 4 or 8";
       settings.realBytes = value == "4" ? 4 : 8;
       return {};
     }},
    {"max-cells", "N", "take grids of up to N cells (default 1000000)",
     [](RunSettings& settings, std::string_view value) {
       return storeCapacity(settings.capacities.maxCells, value, largestMaxCells);
     }},
    {"max-zones", "N", "take zone numbers up to N (default 25)",
     [](RunSettings& settings, std::string_view value) {
       return storeCapacity(settings.capacities.maxZoneNumber, value, largestMaxZoneNumber);
     }},
    {"max-terms", "N", "take up to N budget terms a time step (default 50)",
     [](RunSettings& settings, std::string_view value) {
       return storeCapacity(settings.capacities.maxTermSlots, value, largestMaxTermSlots);
     }},
};

// A flag carries an action where a value option has a store function. The parser matches "-h" by
// itself and reads `shortName` nowhere, so another short name needs a branch there as well as an
// entry here.
struct FlagOption {
  std::string_view shortName;  // "-h", or empty
  std::string_view name;
  std::string_view help;
  CommandLine::Action action;
};

constexpr FlagOption flagOptions[] = {
    {"-h", "help", "show this help and stop", CommandLine::Action::help},
    {"", "version", "show the version and stop", CommandLine::Action::version},
};

// Compares whole names, so an abbreviation such as "bud" is not found, nor is the empty name of
// "--=x". The pointer leads into the constant table and needs no release.
const ValueOption* findValueOption(std::string_view name) {
  for (const ValueOption& option : valueOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

const FlagOption* findFlagOption(std::string_view name) {
  for (const FlagOption& option : flagOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

std::string quoted(std::string_view argument) { return quotedForMessage(argument, 80); }

// Starts from a fresh CommandLine, so settings stored from earlier arguments are dropped and the
// caller gets the defaults beside the error.
CommandLine usageError(std::string error) {
  CommandLine commandLine;
  commandLine.action = CommandLine::Action::usageError;
  commandLine.error = std::move(error);
  return commandLine;
}

}  // namespace

// `--help --bogus` shows the help, while `--bogus --help` is an error. An option given twice keeps
// its last value, since each store overwrites the field. No arguments at all give the run action
// with default settings.
CommandLine parseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine commandLine;
  bool optionsEnded = false;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index];
    // No argument stands alone in this program, so anything after "--" is a mistake, even a second
    // "--". The size test comes before the indexing: it catches an empty argument and a lone "-",
    // and makes `argument[1]` below valid.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      return usageError("unexpected argument " + quoted(argument) +
                        "; the files are named with --budget, --zones and --listing");
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "-h") {
      commandLine.action = CommandLine::Action::help;
      return commandLine;
    }
    // "-help" and "-hv" end here, as "-h" was matched whole.
    if (argument[1] != '-') return usageError("unknown option " + quoted(argument));

    const std::string_view nameAndValue = argument.substr(2);
    // The first "=" splits, so `--csv=a=b.csv` names the file "a=b.csv". Without one, `equals` is
    // npos and the name is the whole rest.
    const std::size_t equals = nameAndValue.find('=');
    const std::string_view name = nameAndValue.substr(0, equals);
    const std::string shownName = "--" + std::string(name);

    if (const FlagOption* flag = findFlagOption(name)) {
      // Tests for the sign, not for a value, so `--help=` is refused as well.
      if (equals != std::string_view::npos) {
        return usageError("option " + shownName + " takes no value");
      }
      commandLine.action = flag->action;
      return commandLine;
    }
    const ValueOption* option = findValueOption(name);
    if (option == nullptr) return usageError("unknown option " + quoted(argument));

    std::string_view value;
    if (equals != std::string_view::npos) {
      // May be empty, as in `--csv=`; the store function then refuses it.
      value = nameAndValue.substr(equals + 1);
    } else {
      const std::string form = shownName + " " + std::string(option->valueName);
      // Must come before the look at the next argument, which would otherwise read past the end of
      // the span.
      if (index + 1 == arguments.size()) {
        return usageError("option " + shownName + " needs a value: " + form);
      }
      // The next argument is an option, not the value (a value that begins with "-" is
      // written with "=").
      if (arguments[index + 1].starts_with('-')) {
        return usageError("option " + shownName + " needs a value: " + form + " (a " +
                          std::string(option->valueName) + " that begins with \"-\" is written " +
                          shownName + "=" + std::string(option->valueName) + ")");
      }
      // Moves the index on as well, so the loop does not meet the value again as an argument.
      value = arguments[++index];
    }
    const std::string problem = option->store(commandLine.settings, value);
    if (!problem.empty()) return usageError("option " + shownName + ": " + problem);
  }
  // The reals of the newer layout are 8 bytes wide: 8 says what --grid reads, 4 cannot be.
  if (!commandLine.settings.gridFile.empty() && commandLine.settings.realBytes == 4) {
    return usageError(
        "option --real-bytes: a budget file read with --grid (the newer layout) has 8-byte reals "
        "only, so 4 cannot be; leave out --real-bytes");
  }
  // The names show nowhere but in the report.
  if (!commandLine.settings.zoneNamesFile.empty() && commandLine.settings.reportFile.empty()) {
    return usageError(
        "option --zone-names: the names are shown in the report only; give "
        "--report FILE as well");
  }
  return commandLine;
}

// The option lines follow the tables, but the limits in the closing paragraphs and the defaults in
// the help strings are typed by hand and must be changed along with the constants.
std::string helpText() {
  std::string text =
      "Usage: varnostelk [OPTION]...\n"
      "Compute the water budget of every zone of a ground-water flow model grid from\n"
      "the cell-by-cell budget file the model wrote, and write it as a listing: one\n"
      "page per zone and composite zone for every time step.\n"
      "\n"
      "With no options the files are M2.BUD, M2.ZON and M2.BAL in the working\n"
      "directory. Zone-array files named inside the zone file are found from the\n"
      "working directory.\n"
      "\n";
  const auto addLine = [&text](std::string_view shortName, std::string invocation,
                               std::string_view help) {
    std::string line = "  ";
    // Four spaces take the room of "-h, ", so the long names line up.
    line += shortName.empty() ? "    " : std::string(shortName) + ", ";
    line += invocation;
    // The help starts after 24 characters: "--zone-names FILE" makes a line of 23 and gets one
    // space. A line of 24 or more gets one space too, so the two texts never touch.
    line.resize(line.size() < 24 ? 24 : line.size() + 1, ' ');
    text += line + std::string(help) + "\n";
  };
  for (const ValueOption& option : valueOptions) {
    addLine("", "--" + std::string(option.name) + " " + std::string(option.valueName), option.help);
  }
  for (const FlagOption& option : flagOptions) {
    addLine(option.shortName, "--" + std::string(option.name), option.help);
  }
  text +=
      "\n"
      "A value may also be written --name=VALUE.\n"
      "\n"
      "--max-cells takes up to 2147483647, --max-zones and --max-terms up to 999.\n"
      "A run holds about one byte per cell of the grid, and up to five more while a\n"
      "record must be held whole; a grid the machine cannot hold stops the run at\n"
      "its start.\n"
      "\n"
      "Exit status: 0 when the run is complete, 1 when it stopped early (a message on\n"
      "standard error says why; the listing keeps what was written), 2 for a mistake\n"
      "in the arguments (then no file is opened).\n"
      "\n"
      "Manual page: varnostelk(1). The manual: docs/ in the sources, and\n"
      "share/doc/varnostelk/ under the prefix the program is installed in.\n";
  return text;
}

std::string versionText() { return "varnostelk " + std::string(programVersion) + "\n"; }

std::string usageErrorText(std::string_view error) {
  return "varnostelk: " + std::string(error) + "\nTry 'varnostelk --help' for more information.\n";
}

}  // namespace varnostelk
