// Runs the built program itself in a scratch directory, as a modeller does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/command_line.h"
#include "driver/run_test_support.h"
#include "program_in_scratch_directory.h"
#include "tests/example/bundled_example.h"

namespace varnostelk::testing {
namespace {

namespace fs = std::filesystem;

using ProgramRun = ProgramInScratchDirectory;

// The expected text comes from runProgram on the same bytes, not from a stored file, so this test
// holds the process and the in-memory run to each other. A change that alters both alike passes
// here.
TEST_F(ProgramRun, WritesTheSameListingAsTheRunInMemoryAndNothingElse) {
  const std::string budget = smallBudget().bytes();
  put("M2.BUD", budget);
  put("M2.ZON", twoZoneFile);
  put("M2.BAL", std::string(100000, 'o'));  // an earlier listing is replaced whole

  EXPECT_EQ(run(), 0);
  EXPECT_EQ(get("stdout.txt"), "");
  EXPECT_EQ(get("stderr.txt"), "");
  const RunResult inMemory = runProgram(budget, twoZoneFile);
  EXPECT_EQ(inMemory.status, 0) << inMemory.errors;
  // Comparing the whole content also shows that none of the 100000 bytes of the earlier listing
  // remain after the new text.
  EXPECT_EQ(get("M2.BAL"), inMemory.listing);
  // Without this, two listings that were equally empty or cut short would pass the comparison
  // above.
  EXPECT_NE(inMemory.listing.find("Flow Budget for Zone  2"), std::string::npos);
}

// One byte short, the budget file still opens and gives its grid, so the run gets through the zone
// input and fails only when it reads on in the budget data.
TEST_F(ProgramRun, FailuresGoToStandardErrorWithStatusOne) {
  std::string budget = smallBudget().bytes();
  budget.resize(budget.size() - 1);
  put("M2.BUD", budget);
  put("M2.ZON", twoZoneFile);

  EXPECT_EQ(run(), 1);
  EXPECT_EQ(get("stdout.txt"), "");
  const std::string errors = get("stderr.txt");
  EXPECT_NE(errors.find("unit 12"), std::string::npos) << errors;
  EXPECT_NE(errors.find("M2.BUD"), std::string::npos) << errors;
  // One newline means one message: a failure must not be reported a second time on its way out.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  // The listing keeps what was written before the failure: zone input, no page.
  const std::string listing = get("M2.BAL");
  EXPECT_NE(listing.find("Zone Array for layer  1"), std::string::npos);
  EXPECT_EQ(listing.find("Flow Budget"), std::string::npos);
}

// Two streams take part: the console line goes to standard output with CR LF, the error message to
// standard error with a plain LF. The status is 1 all the same.
TEST_F(ProgramRun, EmptyBudgetFile) {
  put("M2.BUD", "");
  put("M2.ZON", twoZoneFile);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(get("stdout.txt"), " CELL-BY-CELL FLOW TERM FILE WAS EMPTY\r\n");
  EXPECT_EQ(get("stderr.txt"), "varnostelk: the budget file is empty (unit 12, file M2.BUD)\n");
}

// Nothing is put in the directory, so M2.ZON is missing too; unit 12 in the message shows that the
// budget file is opened first. With the default names the listing is begun before that open, which
// leaves the banner behind. MessagesNameTheFilesGiven covers the other order, for named files.
TEST_F(ProgramRun, MissingBudgetFile) {
  EXPECT_EQ(run(), 1);
  const std::string errors = get("stderr.txt");
  EXPECT_NE(errors.find("unit 12"), std::string::npos) << errors;
  EXPECT_EQ(get("M2.BAL"), bannerLines());
}

TEST_F(ProgramRun, AListingThatCannotBeWrittenIsAFailureOfUnit13) {
  put("M2.BUD", smallBudget().bytes());
  put("M2.ZON", twoZoneFile);
  // A directory in the listing's place makes the open for writing fail for every user, root
  // included, which a read-only file would not.
  fs::create_directory(directory_ / "M2.BAL");
  EXPECT_EQ(run(), 1);
  const std::string errors = get("stderr.txt");
  EXPECT_NE(errors.find("unit 13"), std::string::npos) << errors;
  EXPECT_NE(errors.find("M2.BAL"), std::string::npos) << errors;
}

// The names in the directory, sorted.
std::vector<std::string> entries(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no fixed order, so only the sorted names can be compared with a
  // literal list. Subdirectories are listed by name but not entered.
  std::sort(names.begin(), names.end());
  return names;
}

// A marker text: tests put it in M2.BAL and compare it after the run to show that the run left the
// file alone.
const std::string earlierListing = "an earlier listing\r\n";

TEST_F(ProgramRun, HelpAndVersionWriteOnStandardOutputAndTouchNoFile) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--help", helpText()},
      {"-h", helpText()},
      {"--version", versionText()},
      {"--listing new.bal --help", helpText()},
  };
  for (const auto& [arguments, output] : cases) {
    SCOPED_TRACE(arguments);
    put("M2.BUD", smallBudget().bytes());
    put("M2.ZON", twoZoneFile);
    put("M2.BAL", earlierListing);
    EXPECT_EQ(run(arguments), 0);
    EXPECT_EQ(get("stdout.txt"), output);
    EXPECT_EQ(get("stderr.txt"), "");
    EXPECT_EQ(get("M2.BAL"), earlierListing);
    // The exact list also catches a file that should not exist, such as new.bal from the case that
    // names a listing before --help.
    EXPECT_EQ(entries(directory_),
              (std::vector<std::string>{"M2.BAL", "M2.BUD", "M2.ZON", "stderr.txt", "stdout.txt"}));
  }
}

TEST_F(ProgramRun, AUsageErrorIsStatusTwoAndTouchesNoFile) {
  // Some cases lie just past a limit: 2147483648 is one more than the largest signed 32-bit
  // integer. Several name new.bal before or after the faulty argument, so the check of the
  // directory shows that the whole command line is judged before a file is created.
  for (const std::string arguments :
       {"--bogus", "--budget", "M2.BUD", "--listing= ", "--help=yes", "--listing new.bal -x",
        "--listing=new.bal --zones=M2.ZON stray", "--max-cells=0", "--max-zones 1000",
        "--max-terms=1000 --listing=new.bal", "--max-cells 2147483648",
        "--grid=M2.BUD --real-bytes 4 --listing new.bal"}) {
    SCOPED_TRACE(arguments);
    put("M2.BUD", smallBudget().bytes());
    put("M2.ZON", twoZoneFile);
    put("M2.BAL", earlierListing);
    EXPECT_EQ(run(arguments), 2);
    EXPECT_EQ(get("stdout.txt"), "");
    const std::string errors = get("stderr.txt");
    EXPECT_TRUE(errors.starts_with("varnostelk: ")) << errors;
    EXPECT_TRUE(errors.ends_with("\nTry 'varnostelk --help' for more information.\n")) << errors;
    // Two newlines: one for the message, one for the hint that follows it.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
    EXPECT_EQ(get("M2.BAL"), earlierListing);
    EXPECT_EQ(entries(directory_),
              (std::vector<std::string>{"M2.BAL", "M2.BUD", "M2.ZON", "stderr.txt", "stdout.txt"}));
  }
}

// The sanitizers reserve more address space than any such limit leaves.
#if !defined(__SANITIZE_ADDRESS__)
TEST_F(ProgramRun, AGridTooLargeForTheMemoryFailsAtTheStart) {
  // 100,000,000 cells under a limit of 400 MB of address space: the grid's tables do not fit.
  BudgetFileWriter budget(BudgetFileWriter::Grid{100000, 1000, 1});
  // Only a header is appended, with no cell values behind it, so the file stays small and the run
  // has to fail on the sizes alone.
  budget.appendHeader(1, 1, "         STORAGE", 100000, 1000, 1);
  put("M2.BUD", budget.bytes());
  put("M2.ZON", "1 1000 100000\n");
  // The limit is set in the shell that std::system starts, so the test process keeps its own. It
  // counts units of 1024 bytes: 400000 * 1024 = 409,600,000 bytes, which a single table of 4 bytes
  // per cell would nearly fill. --max-cells equals the grid's 100000 * 1000 * 1 cells, so that
  // memory and not the cell limit stops the run.
  const std::string command = "cd '" + directory_.string() + "' && ulimit -v 400000 && '" +
                              VARNOSTELK_BINARY +
                              "' --max-cells 100000000 >stdout.txt 2>stderr.txt </dev/null";
  const int status = std::system(command.c_str());
  // WEXITSTATUS has a meaning only after a normal exit, so this check must come first and end the
  // test.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(get("stderr.txt"),
            "varnostelk: not enough memory for a grid of 100000000 cells: the first record gives "
            "100000 columns, 1000 rows and 1 layers (unit 12, file M2.BUD, byte offset 24)\n");
  // The listing ends with the grid-size line; the zone file was not read.
  EXPECT_TRUE(get("M2.BAL").ends_with("   1 layers      1000 rows    100000 columns\r\n"));
}
#endif

TEST_F(ProgramRun, TheFileOptionsNameTheFilesOfTheRun) {
  const std::string budget = smallBudget().bytes();
  put("run7.cbc", budget);
  put("model.zon", twoZoneFile);
  fs::create_directory(directory_ / "out");

  EXPECT_EQ(run("--budget run7.cbc --zones=model.zon --listing out/run7.bal"), 0);
  EXPECT_EQ(get("stdout.txt"), "");
  EXPECT_EQ(get("stderr.txt"), "");
  EXPECT_FALSE(has("M2.BAL"));
  // The listing quotes the names of its input files, so the reference run needs the same names.
  // The settings leave the listing's name at its default, so the comparison also requires that the
  // listing's text does not depend on its own name.
  MemoryEnvironment environment;
  environment.files["run7.cbc"] = budget;
  environment.files["model.zon"] = twoZoneFile;
  std::ostringstream errors;
  RunSettings settings;
  settings.budgetFile = "run7.cbc";
  settings.zoneFile = "model.zon";
  EXPECT_EQ(VARNOS(environment, errors, settings), 0) << errors.str();
  EXPECT_EQ(get("out/run7.bal"), environment.listing());
  EXPECT_NE(environment.listing().find(" run7.cbc  "), std::string::npos);
  EXPECT_NE(environment.listing().find(" model.zon  "), std::string::npos);
}

TEST_F(ProgramRun, MessagesNameTheFilesGiven) {
  put("model.zon", twoZoneFile);
  EXPECT_EQ(run("--budget=none.cbc --zones=model.zon --listing=x.bal"), 1);
  std::string errors = get("stderr.txt");
  EXPECT_NE(errors.find("(unit 12, file none.cbc)"), std::string::npos) << errors;
  // Named files: a missing input is found before the listing is touched.
  EXPECT_FALSE(has("x.bal"));

  // Each run repairs the fault of the one before: with the budget file present the zone file is
  // the one missing, and in the last run only the listing's folder is.
  put("run7.cbc", smallBudget().bytes());
  EXPECT_EQ(run("--budget=run7.cbc --zones=none.zon --listing=x.bal"), 1);
  errors = get("stderr.txt");
  EXPECT_NE(errors.find("(unit 10, file none.zon)"), std::string::npos) << errors;

  EXPECT_EQ(run("--budget=run7.cbc --zones=model.zon --listing=no/such/folder/x.bal"), 1);
  errors = get("stderr.txt");
  EXPECT_NE(errors.find("(unit 13, file no/such/folder/x.bal)"), std::string::npos) << errors;
}

// A directory named as a text file fails at the open, exactly as a missing file does: the listing
// holds no line that follows a successful open.
TEST_F(ProgramRun, ADirectoryNamedAsATextFileFailsAtTheOpen) {
  const std::string budget = smallBudget().bytes();
  const std::string beforeZones = bannerLines() +
                                  fileNameLines(" The cell-by-cell budget file is:", "M2.BUD") +
                                  gridLines("   1 layers         2 rows         3 columns");
  put("M2.BUD", budget);
  // On POSIX systems a directory can be opened for reading and fails only at the first read, so a
  // plain open would not report it in time.
  fs::create_directory(directory_ / "M2.ZON");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(get("M2.BAL"), beforeZones);
  EXPECT_EQ(get("stderr.txt"),
            "varnostelk: cannot open the zone file: Is a directory (unit 10, file M2.ZON)\n");

  // The empty directory has to go before a file can take its name. The new zone file opens, so the
  // failure moves to the file named on its third line, and from unit 10 to unit 11.
  fs::remove(directory_ / "M2.ZON");
  put("M2.ZON", "1 2 3\nEXTERNAL\nrows\n");
  fs::create_directory(directory_ / "rows");
  EXPECT_EQ(run(), 1);
  // The name is padded to 80 characters after one leading blank: "rows" has 4, and 76 blanks
  // follow.
  EXPECT_EQ(get("M2.BAL"), beforeZones + fileNameLines(" The zone file is:", "M2.ZON") +
                               crlfLines({" ", " Zone Array for layer  1 will be read from file:",
                                          " rows" + std::string(76, ' ')}));
  EXPECT_EQ(get("stderr.txt"),
            "varnostelk: cannot open the zone-array file: Is a directory; the name is given for "
            "layer 1 on line 3 of M2.ZON, and zone-array names are found from the working "
            "directory, " +
                directory_.string() + " (unit 11, file rows)\n");
}

// The bundled example, its compact budget file, in the scratch directory.
class ProgramRunOnTheExample : public ProgramInScratchDirectory {
 protected:
  void SetUp() override {
    // The base class goes first, because put writes into the scratch directory.
    ProgramInScratchDirectory::SetUp();
    put("M2.BUD", readFile(exampleDirectory + "compact/M2.BUD"));
    put("M2.ZON", readFile(exampleDirectory + "M2.ZON"));
    put("layer3.zon", readFile(exampleDirectory + "layer3.zon"));
  }
  static std::string tableInMemory() {
    RunSettings settings;
    settings.csvFile = "budgets.csv";
    return runExampleVariant("compact", settings).table;
  }
};

TEST_F(ProgramRunOnTheExample, WritesTheBudgetTableBesideAnUnchangedListing) {
  EXPECT_EQ(run("--csv budgets.csv"), 0);
  EXPECT_EQ(get("stdout.txt"), "");
  EXPECT_EQ(get("stderr.txt"), "");
  // EXPECT_TRUE with == instead of EXPECT_EQ keeps a failure from printing both files in full.
  EXPECT_TRUE(get("M2.BAL") == readFile(exampleDirectory + "expected/M2.BAL"));
  const std::string table = get("budgets.csv");
  EXPECT_TRUE(
      table.starts_with("stress_period,time_step,total_time,kind,zone,direction,term,"
                        "partner,value\n1,1,1,zone,1,in,STORAGE,,0\n"))
      << table.substr(0, 200);
  EXPECT_TRUE(table == tableInMemory());
}

// The table is created before the listing, so an earlier listing stays as it was.
TEST_F(ProgramRunOnTheExample, ATableThatCannotBeCreatedOrWrittenStopsTheRun) {
  // The first path fails when the file is created. /dev/full opens normally and refuses the bytes
  // written, so that failure too has to come out before the earlier listing is replaced.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--csv no/such/folder/budgets.csv",
       "varnostelk: cannot create the CSV file: No such file or directory (file "
       "no/such/folder/budgets.csv)\n"},
      {"--csv=/dev/full",
       "varnostelk: cannot write the CSV file: No space left on device (file /dev/full)\n"},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(arguments);
    put("M2.BAL", earlierListing);
    EXPECT_EQ(run(arguments), 1);
    EXPECT_EQ(get("stdout.txt"), "");
    EXPECT_EQ(get("stderr.txt"), message);
    EXPECT_EQ(get("M2.BAL"), earlierListing);
  }
}

// Under a file size limit of 10240 bytes, the table ends with the last time step whose rows
// fitted whole, and the run says why it stopped.
TEST_F(ProgramRunOnTheExample, ATableCutShortByAFileSizeLimitEndsWithWholeRows) {
  // POSIX sh counts this limit in blocks of 512 bytes: 20 * 512 = 10240.
  const std::string command = "cd '" + directory_.string() + "' && ulimit -f 20 && '" +
                              VARNOSTELK_BINARY +
                              "' --csv budgets.csv >stdout.txt 2>stderr.txt </dev/null";
  const int status = std::system(command.c_str());
  // Writing past the limit raises SIGXFSZ, which by default ends the process. The run has to
  // outlive it to report "File too large" and exit with 1.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string errors = get("stderr.txt");
  EXPECT_NE(errors.find("cannot write the CSV file: File too large (file budgets.csv)"),
            std::string::npos)
      << errors;

  const std::string table = get("budgets.csv");
  const std::string complete = tableInMemory();
  // If the complete table fitted under the limit, nothing would be cut and the checks below would
  // prove nothing. It also guarantees that a next row exists.
  ASSERT_GT(complete.size(), 10240u);
  ASSERT_FALSE(table.empty());
  EXPECT_LE(table.size(), 10240u);
  EXPECT_TRUE(complete.starts_with(table));
  // The next row begins a time step of its own.
  const std::string lastRow = table.substr(table.rfind('\n', table.size() - 2) + 1);
  const std::string nextRow =
      complete.substr(table.size(), complete.find('\n', table.size()) - table.size() + 1);
  EXPECT_TRUE(table.ends_with("\n"));
  // A row starts with its stress period and time step, so "1,1,1,zone" gives "1,1,". Different
  // first four characters mean that the cut falls between two time steps, not inside one.
  EXPECT_NE(lastRow.substr(0, 4), nextRow.substr(0, 4)) << lastRow << nextRow;
}

}  // namespace
}  // namespace varnostelk::testing
