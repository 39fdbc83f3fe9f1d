/*
 * Checks what parseCommandLine makes of argument lists, and the texts of usageErrorText, helpText
 * and versionText. The tests hand a list to parse and read the CommandLine that comes back: its
 * action first, then its settings for a run or its error for a mistake. Larger sets of inputs are
 * tables walked by one loop, so another spelling or message is one more row. The tests share no
 * state, and an empty list stands for the defaults wherever a setting is checked without its
 * option.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace varnostelk::testing {
namespace {

using Action = CommandLine::Action;

// The vector parameter gives a braced list at the call its type, as in parse({"--grid", "a.grb"}).
// The list has no program name: its first element is already the first option. The vector holds
// views only, so the characters stay the caller's and must last through the call.
CommandLine parse(std::vector<std::string_view> arguments) { return parseCommandLine(arguments); }

// Arguments that must parse to a run, with the file names expected of it. Every row states all
// three names, so an option that also changed another option's file would fail its row.
struct RunCase {
  std::vector<std::string_view> arguments;
  std::string budget;
  std::string zones;
  std::string listing;
};

TEST(CommandLine, FileOptionsInBothSpellings) {
  // The names stand in the order budget, zones, listing, whatever the order of the arguments:
  // "--listing=a", "--budget", "b", "--zones=c" is expected as "b", "c", "a". A name of M2 is the
  // default of an option the row leaves out.
  const std::vector<RunCase> cases = {
      {{}, "M2.BUD", "M2.ZON", "M2.BAL"},
      {{"--budget", "run7.cbc"}, "run7.cbc", "M2.ZON", "M2.BAL"},
      {{"--budget=run7.cbc"}, "run7.cbc", "M2.ZON", "M2.BAL"},
      {{"--zones", "model.zon"}, "M2.BUD", "model.zon", "M2.BAL"},
      {{"--zones=model.zon"}, "M2.BUD", "model.zon", "M2.BAL"},
      {{"--listing", "out/run7.bal"}, "M2.BUD", "M2.ZON", "out/run7.bal"},
      {{"--listing=out/run7.bal"}, "M2.BUD", "M2.ZON", "out/run7.bal"},
      {{"--listing=a", "--budget", "b", "--zones=c"}, "b", "c", "a"},
      // The value after "=" is taken whole: another "=", blanks, a leading hyphen.
      {{"--budget=a=b"}, "a=b", "M2.ZON", "M2.BAL"},
      {{"--zones=my zones.txt"}, "M2.BUD", "my zones.txt", "M2.BAL"},
      {{"--budget=-odd.cbc"}, "-odd.cbc", "M2.ZON", "M2.BAL"},
      // The last of a repeated option counts, as with other GNU programs.
      {{"--budget", "first", "--budget=second"}, "second", "M2.ZON", "M2.BAL"},
      // "--" ends the options; nothing needs to follow it.
      {{"--budget", "b", "--"}, "b", "M2.ZON", "M2.BAL"},
  };
  for (const RunCase& test : cases) {
    // Names the row in a failure message, since the loop runs every row through the same lines.
    std::string shown;
    for (const auto argument : test.arguments) shown += " " + std::string(argument);
    SCOPED_TRACE("arguments:" + shown);
    const CommandLine commandLine = parse(test.arguments);
    // Ends the test at the first row that is no run: its settings would only add failures that
    // hide the message printed here.
    ASSERT_EQ(commandLine.action, Action::run) << commandLine.error;
    EXPECT_EQ(commandLine.settings.budgetFile, test.budget);
    EXPECT_EQ(commandLine.settings.zoneFile, test.zones);
    EXPECT_EQ(commandLine.settings.listingFile, test.listing);
  }
}

// Without --grid the budget file is read in the older layouts.
TEST(CommandLine, GridNamesTheBinaryGridFile) {
  EXPECT_EQ(parse({}).settings.gridFile, "");
  EXPECT_EQ(parse({"--grid", "model.dis.grb"}).settings.gridFile, "model.dis.grb");
  EXPECT_EQ(parse({"--budget=model.cbc", "--grid=a.grb"}).settings.gridFile, "a.grb");
  // A missing value and an empty one are told apart: "--grid" at the end has nothing to take,
  // while "--grid=" has a value of no characters.
  EXPECT_EQ(parse({"--grid"}).error, "option --grid needs a value: --grid FILE");
  EXPECT_EQ(parse({"--grid="}).error, "option --grid: the file name is empty");
}

// Without --csv the run keeps no budget table.
TEST(CommandLine, CsvNamesTheBudgetTable) {
  EXPECT_EQ(parse({}).settings.csvFile, "");
  EXPECT_EQ(parse({"--csv", "out/run7.csv"}).settings.csvFile, "out/run7.csv");
  EXPECT_EQ(parse({"--csv=run7.csv", "--listing", "run7.bal"}).settings.csvFile, "run7.csv");
  EXPECT_EQ(parse({"--csv"}).error, "option --csv needs a value: --csv FILE");
  EXPECT_EQ(parse({"--csv="}).error, "option --csv: the file name is empty");
}

// The report and the names it shows; names without a report would show nowhere.
TEST(CommandLine, ReportAndZoneNamesNameTheirFiles) {
  EXPECT_EQ(parse({}).settings.reportFile, "");
  EXPECT_EQ(parse({}).settings.zoneNamesFile, "");
  const CommandLine both = parse({"--report", "out/run7.html", "--zone-names=zones.txt"});
  ASSERT_EQ(both.action, Action::run) << both.error;
  EXPECT_EQ(both.settings.reportFile, "out/run7.html");
  EXPECT_EQ(both.settings.zoneNamesFile, "zones.txt");
  EXPECT_EQ(parse({"--report="}).error, "option --report: the file name is empty");
  // With --report given, the missing value is the only mistake on this line.
  EXPECT_EQ(parse({"--report", "r.html", "--zone-names"}).error,
            "option --zone-names needs a value: --zone-names FILE");
  // Here --zone-names is well formed in itself; the mistake is that no --report stands anywhere on
  // the line.
  EXPECT_EQ(parse({"--zone-names", "zones.txt"}).error,
            "option --zone-names: the names are shown in the report only; give --report FILE as "
            "well");
}

// Arguments count from left to right, and the first one that asks for help or the version, or is a
// mistake, settles the action. In "--budget", "b", "--help" the first two make a complete option,
// so reading goes on to --help.
TEST(CommandLine, HelpAndVersionTakeEffectWhereTheyStand) {
  const std::vector<std::pair<std::vector<std::string_view>, Action>> cases = {
      {{"-h"}, Action::help},
      {{"--help"}, Action::help},
      {{"--version"}, Action::version},
      {{"--budget", "b", "--help"}, Action::help},
      {{"--help", "--bogus"}, Action::help},  // read no further
      {{"--version", "--help"}, Action::version},
      {{"--bogus", "--help"}, Action::usageError},  // the mistake comes first
  };
  for (const auto& [arguments, action] : cases) {
    // front() needs a row of at least one argument; an empty list may not be added to this table.
    EXPECT_EQ(parse(arguments).action, action) << arguments.front();
  }
}

// The messages are compared whole, so a change of wording in the parser has to be made here too.
TEST(CommandLine, EachMistakeIsOneUsageError) {
  // A separate argument that begins with "-" is not taken as a value, so "--budget", "--zones",
  // "z" lacks the budget's value. An empty separate argument is a value, so "--zones", "" has an
  // empty name. A lone "-" and whatever follows "--" are plain arguments, not options. Short
  // options are not bundled: "-hv" is one unknown option.
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--bogus=1"}, "unknown option \"--bogus=1\""},
      {{"-x"}, "unknown option \"-x\""},
      {{"-hv"}, "unknown option \"-hv\""},
      {{"--Budget=b"}, "unknown option \"--Budget=b\""},  // names are written in full, exactly
      {{"--bud=b"}, "unknown option \"--bud=b\""},
      {{"---budget=b"}, "unknown option \"---budget=b\""},
      {{"--=b"}, "unknown option \"--=b\""},
      {{"--budget"}, "option --budget needs a value: --budget FILE"},
      {{"--zones"}, "option --zones needs a value: --zones FILE"},
      {{"--listing"}, "option --listing needs a value: --listing FILE"},
      {{"--budget", "--zones", "z"},
       "option --budget needs a value: --budget FILE (a FILE that begins with \"-\" is written "
       "--budget=FILE)"},
      {{"--budget="}, "option --budget: the file name is empty"},
      {{"--zones", ""}, "option --zones: the file name is empty"},
      {{"--listing="}, "option --listing: the file name is empty"},
      {{"--help=yes"}, "option --help takes no value"},
      {{"--version="}, "option --version takes no value"},
      {{"run7.cbc"},
       "unexpected argument \"run7.cbc\"; the files are named with --budget, --zones and "
       "--listing"},
      {{"-"},
       "unexpected argument \"-\"; the files are named with --budget, --zones and --listing"},
      {{""}, "unexpected argument \"\"; the files are named with --budget, --zones and --listing"},
      {{"--", "--help"},
       "unexpected argument \"--help\"; the files are named with --budget, --zones and "
       "--listing"},
      {{"--budget", "b", "stray"},
       "unexpected argument \"stray\"; the files are named with --budget, --zones and "
       "--listing"},
      // A control byte typed into an argument is shown escaped.
      {{"--bogus\x1b[2J"}, "unknown option \"--bogus\\x1B[2J\""},
  };
  for (const auto& [arguments, error] : cases) {
    const CommandLine commandLine = parse(arguments);
    EXPECT_EQ(commandLine.action, Action::usageError) << arguments.front();
    EXPECT_EQ(commandLine.error, error);
  }
}

TEST(CommandLine, CapacitiesInBothSpellingsUpToTheirLargest) {
  // The capacities stand in the order cells, zones, terms: "--max-terms=1", "--max-zones", "200",
  // "--max-cells=1" is expected as {1, 200, 1}. The first row holds the defaults, which the other
  // rows repeat for each option they leave out.
  struct CapacityCase {
    std::vector<std::string_view> arguments;
    RunCapacities capacities;
  };
  const std::vector<CapacityCase> cases = {
      {{}, {1000000, 25, 50}},
      {{"--max-cells", "10000000"}, {10000000, 25, 50}},
      {{"--max-cells=2147483647"}, {2147483647, 25, 50}},
      {{"--max-zones", "999"}, {1000000, 999, 50}},
      {{"--max-zones=1"}, {1000000, 1, 50}},
      {{"--max-terms", "60"}, {1000000, 25, 60}},
      {{"--max-terms=999"}, {1000000, 25, 999}},
      {{"--max-terms=1", "--max-zones", "200", "--max-cells=1"}, {1, 200, 1}},
      {{"--max-zones=0000000026"}, {1000000, 26, 50}},  // leading zeros, ten digits
  };
  for (const CapacityCase& test : cases) {
    const CommandLine commandLine = parse(test.arguments);
    ASSERT_EQ(commandLine.action, Action::run) << commandLine.error;
    // Compared one by one, so that a failure names the capacity that differs.
    EXPECT_EQ(commandLine.settings.capacities.maxCells, test.capacities.maxCells);
    EXPECT_EQ(commandLine.settings.capacities.maxZoneNumber, test.capacities.maxZoneNumber);
    EXPECT_EQ(commandLine.settings.capacities.maxTermSlots, test.capacities.maxTermSlots);
  }
}

TEST(CommandLine, ACapacityOutOfRangeIsAUsageError) {
  // Both ends of the ranges are tried: 0 below, 2147483648 and 1000 one above. 99999999999 does
  // not fit in 32 bits and must be refused, not wrapped into the range. Digits alone are accepted,
  // so a sign, a blank or an exponent fails. "--max-zones=-5" has a value that is no valid number,
  // but in "--max-zones", "-5" the second argument is not taken as a value at all. An empty value
  // gets the message for numbers, unlike an empty file name.
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
      {{"--max-cells=0"}, "option --max-cells: \"0\" is not a whole number from 1 to 2147483647"},
      {{"--max-cells", "2147483648"},
       "option --max-cells: \"2147483648\" is not a whole number from 1 to 2147483647"},
      {{"--max-cells=99999999999"},
       "option --max-cells: \"99999999999\" is not a whole number from 1 to 2147483647"},
      {{"--max-zones=1000"}, "option --max-zones: \"1000\" is not a whole number from 1 to 999"},
      {{"--max-zones=0"}, "option --max-zones: \"0\" is not a whole number from 1 to 999"},
      {{"--max-zones=-5"}, "option --max-zones: \"-5\" is not a whole number from 1 to 999"},
      {{"--max-terms=1000"}, "option --max-terms: \"1000\" is not a whole number from 1 to 999"},
      {{"--max-terms=+60"}, "option --max-terms: \"+60\" is not a whole number from 1 to 999"},
      {{"--max-terms=6e1"}, "option --max-terms: \"6e1\" is not a whole number from 1 to 999"},
      {{"--max-terms= 60"}, "option --max-terms: \" 60\" is not a whole number from 1 to 999"},
      {{"--max-terms="}, "option --max-terms: \"\" is not a whole number from 1 to 999"},
      {{"--max-cells"}, "option --max-cells needs a value: --max-cells N"},
      {{"--max-zones", "-5"},
       "option --max-zones needs a value: --max-zones N (a N that begins with \"-\" is written "
       "--max-zones=N)"},
  };
  for (const auto& [arguments, error] : cases) {
    const CommandLine commandLine = parse(arguments);
    EXPECT_EQ(commandLine.action, Action::usageError) << arguments.front();
    // The message quotes the value as it was typed, blanks included.
    EXPECT_EQ(commandLine.error, error);
  }
}

// Without the option the precision is decided from the budget file (0).
TEST(CommandLine, RealBytesNamesThePrecisionOfTheBudgetFile) {
  EXPECT_EQ(parse({}).settings.realBytes, 0);
  EXPECT_EQ(parse({"--real-bytes", "8"}).settings.realBytes, 8);
  EXPECT_EQ(parse({"--real-bytes=4"}).settings.realBytes, 4);
  // The last of a repeated option counts here too, across both spellings.
  EXPECT_EQ(parse({"--real-bytes=8", "--real-bytes", "4"}).settings.realBytes, 4);
  // Only the exact texts "4" and "8" are accepted: "08" fails, though the capacities take leading
  // zeros. The values are passed as separate arguments, so the empty one is a value that is wrong,
  // not a missing one.
  for (const std::string_view value : {"2", "16", "08", " 8", "", "eight"}) {
    const CommandLine commandLine = parse({"--real-bytes", value});
    EXPECT_EQ(commandLine.action, Action::usageError) << value;
    EXPECT_EQ(commandLine.error,
              "option --real-bytes: \"" + std::string(value) + "\" is not 4 or 8");
  }
}

// A budget file read with --grid has 8-byte reals: --real-bytes 8 says so, 4 is a mistake, in
// either order of the two options.
TEST(CommandLine, RealBytesWithAGridFileIsEightOrAUsageError) {
  EXPECT_EQ(parse({"--grid", "m.grb", "--real-bytes", "8"}).settings.realBytes, 8);
  // The first list spells out its type because the loop takes its element type from it; the second
  // is converted to that type. In the second list --real-bytes=4 comes before --grid, so a check
  // made only while reading --real-bytes would miss the conflict.
  for (const std::vector<std::string_view>& arguments :
       {std::vector<std::string_view>{"--grid", "m.grb", "--real-bytes", "4"},
        {"--real-bytes=4", "--budget", "m.cbc", "--grid=m.grb"}}) {
    const CommandLine commandLine = parse(arguments);
    EXPECT_EQ(commandLine.action, Action::usageError);
    EXPECT_EQ(commandLine.error,
              "option --real-bytes: a budget file read with --grid (the newer layout) has 8-byte "
              "reals only, so 4 cannot be; leave out --real-bytes");
  }
}

TEST(CommandLine, UsageErrorPointsToTheHelp) {
  // The error of a CommandLine is the bare message; the program's name, the line ends and the
  // pointer to the help are added here.
  EXPECT_EQ(usageErrorText("unknown option \"-x\""),
            "varnostelk: unknown option \"-x\"\nTry 'varnostelk --help' for more information.\n");
}

TEST(CommandLine, HelpNamesEveryOptionAndVersionTheRelease) {
  const std::string help = helpText();
  EXPECT_TRUE(help.starts_with("Usage: varnostelk [OPTION]...\n"));
  // These are the beginnings of lines, up to some words of the description, so the column where
  // descriptions start is checked as well while the rest of the wording stays free.
  for (const char* line : {"      --budget FILE     the cell-by-cell budget file to read",
                           "      --zones FILE      the zone file to read",
                           "      --grid FILE       the grid file of a budget file of the newer",
                           "      --listing FILE    the listing to write",
                           "      --csv FILE        also write the budgets to FILE as a CSV",
                           "      --report FILE     also write the budgets to FILE as a web page",
                           "      --zone-names FILE names for the zones in the report",
                           "      --max-cells N     take grids of up to N cells",
                           "      --max-zones N     take zone numbers up to N",
                           "      --max-terms N     take up to N budget terms",
                           "      --real-bytes N    read reals of N bytes, 4 or 8",
                           "  -h, --help            ", "      --version         "}) {
    // The line end put in front makes the text match only at the start of a line, not in the
    // middle of a description.
    EXPECT_NE(help.find(std::string("\n") + line), std::string::npos) << line;
  }
  // Walks the text line by line, with start at a line's first character and end at its line end.
  // The usage line has 29 characters: start is 0 and end 29, and the next line starts at 30. Text
  // after the last line end would not be measured.
  for (std::size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos;
       start = end + 1) {
    // A line of 79 characters passes and one of 80 fails, which keeps the help within a terminal
    // of 80 columns.
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
  }
  // Compared whole, so a new version number has to be entered here as well.
  EXPECT_EQ(versionText(), "varnostelk 2.1\n");
}

}  // namespace
}  // namespace varnostelk::testing
