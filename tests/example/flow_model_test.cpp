// The bundled example: a solved flow problem whose water balances close, run end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/example/bundled_example.h"
#include "tests/scratch_directory.h"

namespace varnostelk::testing {
namespace {

std::string runExample(const std::string& variant) { return runExampleVariant(variant).listing; }

// The value written in the G14.5 field that begins in column 37 of a page line.
double fieldValue(const std::string& line) {
  std::string field = line.substr(36, 14);
  // The exponent form drops the "E" for three-digit exponents; none occur here.
  return std::strtod(field.c_str(), nullptr);
}

struct PageTotals {
  std::string heading;
  double totalIn = 0.0;
  double totalOut = 0.0;
  double inMinusOut = 0.0;
  std::string discrepancy;
};

std::vector<PageTotals> pageTotals(const std::string& listing) {
  std::vector<PageTotals> pages;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("Flow Budget for") != std::string::npos) {
      pages.emplace_back();
      pages.back().heading = line;
    }
    if (pages.empty()) continue;
    if (line.find("Total IN =") != std::string::npos) pages.back().totalIn = fieldValue(line);
    if (line.find("Total OUT =") != std::string::npos) pages.back().totalOut = fieldValue(line);
    if (line.find("IN - OUT =") != std::string::npos) pages.back().inMinusOut = fieldValue(line);
    if (line.find("Percent Discrepancy =") != std::string::npos) {
      pages.back().discrepancy = line.substr(36);
    }
  }
  return pages;
}

TEST(BundledExample, EveryZoneAndCompositeZoneBalances) {
  const std::vector<PageTotals> pages = pageTotals(runExample("compact"));
  // 4 time steps, 6 zones and 2 composite zones.
  ASSERT_EQ(pages.size(), 32u);
  for (const PageTotals& page : pages) {
    EXPECT_GT(page.totalIn, 1.0) << page.heading;
    EXPECT_LT(std::fabs(page.inMinusOut), 1e-6 * (page.totalIn + page.totalOut)) << page.heading;
    EXPECT_LT(std::fabs(page.totalIn - page.totalOut), 1e-4 * page.totalIn) << page.heading;
    EXPECT_EQ(page.discrepancy, "                0.00") << page.heading;
  }
}

TEST(BundledExample, ListingMatchesTheGoldenCopyForEveryBudgetFile) {
  const std::string golden = readFile(exampleDirectory + "expected/M2.BAL");
  // The plain full grids, the compact forms and the compact forms in double precision hold the
  // same flows.
  EXPECT_EQ(runExample("compact"), golden);
  EXPECT_EQ(runExample("plain"), golden);
  EXPECT_EQ(runExample("double"), golden);
}

#ifdef VARNOSTELK_MAKE_EXAMPLE
// The committed files are what the generator writes, so the example can be rebuilt.
TEST(BundledExample, GeneratorWritesTheCommittedFiles) {
  const std::string output = scratchPath("generated-example");
  const std::string command = "'" VARNOSTELK_MAKE_EXAMPLE "' '" + output + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const std::string file :
       {"plain/M2.BUD", "compact/M2.BUD", "double/M2.BUD", "M2.ZON", "layer3.zon"}) {
    EXPECT_TRUE(readFile(output + "/" + file) == readFile(exampleDirectory + file)) << file;
  }
}
#endif

}  // namespace
}  // namespace varnostelk::testing
