// The report (--report) written by the program itself, on the disk.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "driver/command_line.h"
#include "program_in_scratch_directory.h"
#include "tests/example/bundled_example.h"

namespace varnostelk::testing {
namespace {

const std::string earlierFile = "an earlier file\n";

class ProgramReport : public ProgramInScratchDirectory {
 protected:
  void SetUp() override {
    ProgramInScratchDirectory::SetUp();
    put("M2.BUD", readFile(exampleDirectory + "compact/M2.BUD"));
    put("M2.ZON", readFile(exampleDirectory + "M2.ZON"));
    put("layer3.zon", readFile(exampleDirectory + "layer3.zon"));
    put("names.txt", readFile(exampleDirectory + "zone-names.txt"));
  }
};

TEST_F(ProgramReport, IsWrittenBesideAnUnchangedListing) {
  EXPECT_EQ(run("--report report.html --zone-names names.txt"), 0);
  EXPECT_EQ(get("stdout.txt"), "");
  EXPECT_EQ(get("stderr.txt"), "");
  EXPECT_TRUE(get("M2.BAL") == readFile(exampleDirectory + "expected/M2.BAL"));
  const std::string page = get("report.html");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
  EXPECT_TRUE(page.ends_with("</html>\n"));
  EXPECT_NE(page.find("Zone 3 <span class=\"zn\">drain corridor</span>"), std::string::npos);
}

// The report is created before the listing, so an earlier listing stays as it was.
TEST_F(ProgramReport, AReportThatCannotBeCreatedOrWrittenStopsTheRun) {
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
    if (arguments.find("no/such") != std::string::npos) {
      EXPECT_EQ(get("M2.BAL"), earlierFile);
    }
  }
}

TEST_F(ProgramReport, ABadNamesFileLeavesEveryFileAsItWas) {
  put("names.txt", "1 river\nriver 2\n");
  put("M2.BAL", earlierFile);
  put("report.html", earlierFile);
  EXPECT_EQ(run("--report report.html --zone-names names.txt"), 1);
  EXPECT_EQ(get("stderr.txt"),
            "varnostelk: the line does not start with a zone number: \"river 2\"; a line holds a "
            "zone number and a name (file names.txt, line 2)\n");
  EXPECT_EQ(get("M2.BAL"), earlierFile);
  EXPECT_EQ(get("report.html"), earlierFile);
}

// A report named like a file of the run would destroy it, and names that an output would
// replace likewise: a usage error, and no file touched.
TEST_F(ProgramReport, AnOutputNamedLikeAnotherFileOfTheRunIsRefused) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--report M2.BUD",
       "option --report: \"M2.BUD\" is the budget file; the report needs a "
       "name of its own"},
      {"--report ./M2.ZON",
       "option --report: \"./M2.ZON\" is the zone file; the report needs a "
       "name of its own"},
      {"--report=M2.BAL",
       "option --report: \"M2.BAL\" is the listing; the report needs a name "
       "of its own"},
      {"--csv t.csv --report t.csv",
       "option --report: \"t.csv\" is the CSV file; the report needs a name of its own"},
      {"--report names.txt --zone-names names.txt",
       "option --report: \"names.txt\" is the zone names file; the report needs a name of its "
       "own"},
      {"--report r.html --zone-names names.txt --listing names.txt",
       "option --listing: \"names.txt\" is the zone names file; it needs a name of its own"},
      {"--report r.html --zone-names names.txt --csv names.txt",
       "option --csv: \"names.txt\" is the zone names file; it needs a name of its own"},
  };
  const std::string names = get("names.txt");
  for (const auto& [arguments, clash] : cases) {
    SCOPED_TRACE(arguments);
    put("M2.BAL", earlierFile);
    EXPECT_EQ(run(arguments), 2);
    EXPECT_EQ(get("stderr.txt"), usageErrorText(clash));
    EXPECT_EQ(get("M2.BAL"), earlierFile);
    EXPECT_EQ(get("names.txt"), names);
    EXPECT_FALSE(has("r.html"));
    EXPECT_FALSE(has("t.csv"));
  }
}

}  // namespace
}  // namespace varnostelk::testing
