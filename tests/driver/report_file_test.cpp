// The report (--report) written by the program itself, on the disk.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "program_in_scratch_directory.h"
#include "tests/example/bundled_example.h"

namespace varnostelk::testing {
namespace {

// Tests put this text where an output file would go before a run; reading it back afterwards shows
// that the run neither emptied nor replaced the file.
const std::string earlierFile = "an earlier file\n";

// Runs the program on copies of the bundled example, so a run that damages an input harms only its
// copy, while the originals stay available for comparison.
class ProgramReport : public ProgramInScratchDirectory {
 protected:
  void SetUp() override {
    // An overriding SetUp replaces the base class's, so that one has to be called explicitly, and
    // before the first put.
    ProgramInScratchDirectory::SetUp();
    put("M2.BUD", readFile(exampleDirectory + "compact/M2.BUD"));
    put("M2.ZON", readFile(exampleDirectory + "M2.ZON"));
    put("layer3.zon", readFile(exampleDirectory + "layer3.zon"));
    // The copy gets a shorter name, the one that the command lines and expected messages below
    // use.
    put("names.txt", readFile(exampleDirectory + "zone-names.txt"));
  }
};

TEST_F(ProgramReport, IsWrittenBesideAnUnchangedListing) {
  EXPECT_EQ(run("--report report.html --zone-names names.txt"), 0);
  EXPECT_EQ(get("stdout.txt"), "");
  EXPECT_EQ(get("stderr.txt"), "");
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole listings.
  EXPECT_TRUE(get("M2.BAL") == readFile(exampleDirectory + "expected/M2.BAL"));
  const std::string page = get("report.html");
  // Checking both ends of the page also catches one that was cut short; the zone name below can
  // only be found if the names file reached the page.
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
  EXPECT_TRUE(page.ends_with("</html>\n"));
  EXPECT_NE(page.find("<td class=\"name\">drain corridor</td>"), std::string::npos);
}

// The report is created before the listing, so an earlier listing stays as it was.
TEST_F(ProgramReport, AReportThatCannotBeCreatedOrWrittenStopsTheRun) {
  // The two cases fail at different moments: a missing folder stops the file from being created,
  // whereas /dev/full, a Linux device, opens normally and refuses the data with "No space left on
  // device".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--report no/such/folder/report.html",
       "varnostelk: cannot create the report: No such file or directory (file "
       "no/such/folder/report.html)\n"},
      {"--report=/dev/full",
       "varnostelk: cannot write the report: No space left on device (file /dev/full)\n"},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(arguments);
    put("M2.BAL", earlierFile);
    EXPECT_EQ(run(arguments), 1);
    EXPECT_EQ(get("stderr.txt"), message);
    // Only the creation failure promises an untouched listing. With /dev/full the report opens, so
    // the listing's contents are left unchecked.
    if (arguments.find("no/such") != std::string::npos) {
      EXPECT_EQ(get("M2.BAL"), earlierFile);
    }
  }
}

TEST_F(ProgramReport, ABadNamesFileLeavesEveryFileAsItWas) {
  // An overlong line is quoted by its first 60 characters: "2 " and 58 of the 100000 letters, then
  // "...".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1 river\nriver 2\n",
       "the line does not start with a zone number: \"river 2\"; a line holds a zone number and a "
       "name (file names.txt, line 2)"},
      // Five such names made a page of 9 MB.
      {"1 river\n2 " + std::string(100000, 'w') + "\n",
       "the name of zone 2 has 100000 characters; a name has at most 200: \"2 " +
           std::string(58, 'w') +
           "\"...; a line holds a zone number and a name (file names.txt, "
           "line 2)"},
      {"\xEF\xBB\xBF# names\n1 river\n",
       "the file begins with a UTF-8 byte-order mark (the bytes EF BB BF), which is no part of a "
       "number: save it as plain text without the mark (file names.txt, line 1)"},
  };
  for (const auto& [names, message] : cases) {
    // The message labels the case, because the names text itself can be 100000 characters long.
    SCOPED_TRACE(message);
    put("names.txt", names);
    put("M2.BAL", earlierFile);
    put("report.html", earlierFile);
    EXPECT_EQ(run("--report report.html --zone-names names.txt"), 1);
    // The whole error stream is compared, so a second message or a missing line end fails too.
    EXPECT_EQ(get("stderr.txt"), "varnostelk: " + message + "\n");
    EXPECT_EQ(get("M2.BAL"), earlierFile);
    EXPECT_EQ(get("report.html"), earlierFile);
  }
}

// A report named like a file of the run, or an output named like the zone names file, would
// destroy it: the run stops before any output is touched.
TEST_F(ProgramReport, AnOutputThatIsAnotherFileOfTheRunIsRefused) {
  // "./M2.ZON" and "M2.ZON" are spelled differently but are one file, so comparing the names as
  // text would not be enough. Clashes with an input and clashes between two outputs have different
  // messages.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--report M2.BUD",
       "the report \"M2.BUD\" is the budget file \"M2.BUD\": the run never writes a file it reads; "
       "give the report a name of its own (file M2.BUD)"},
      {"--report ./M2.ZON",
       "the report \"./M2.ZON\" is the zone file \"M2.ZON\": the run never writes a file it reads; "
       "give the report a name of its own (file ./M2.ZON)"},
      {"--report=M2.BAL",
       "the listing file \"M2.BAL\" is the report \"M2.BAL\": give each output a file of its own "
       "(unit 13, file M2.BAL)"},
      {"--csv t.csv --report t.csv",
       "the CSV file \"t.csv\" is the report \"t.csv\": give each output a file of its own (file "
       "t.csv)"},
      {"--report names.txt --zone-names names.txt",
       "the report \"names.txt\" is the zone names file \"names.txt\": the run never writes a file "
       "it reads; give the report a name of its own (file names.txt)"},
      {"--report r.html --zone-names names.txt --listing names.txt",
       "the listing file \"names.txt\" is the zone names file \"names.txt\": the run never writes "
       "a "
       "file it reads; give the listing file a name of its own (unit 13, file names.txt)"},
      {"--report r.html --zone-names names.txt --csv names.txt",
       "the CSV file \"names.txt\" is the zone names file \"names.txt\": the run never writes a "
       "file it reads; give the CSV file a name of its own (file names.txt)"},
  };
  // Read once before the loop and never put back, so damage done by one case also shows in those
  // after it.
  const std::string names = get("names.txt");
  const std::string budget = get("M2.BUD");
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(arguments);
    put("M2.BAL", earlierFile);
    EXPECT_EQ(run(arguments), 1);
    EXPECT_EQ(get("stderr.txt"), "varnostelk: " + message + "\n");
    EXPECT_EQ(get("M2.BAL"), earlierFile);
    EXPECT_EQ(get("names.txt"), names);
    EXPECT_TRUE(get("M2.BUD") == budget);
    // No case puts these two files in place, so finding one means that an output was created
    // before the refusal. In the r.html cases the report's own name is acceptable and another
    // output clashes, which shows that the outputs are checked before the report is created.
    EXPECT_FALSE(has("r.html"));
    EXPECT_FALSE(has("t.csv"));
  }
}

}  // namespace
}  // namespace varnostelk::testing
