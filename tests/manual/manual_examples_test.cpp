// The worked examples of the manual in docs/ are what the program does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "driver/memory_environment.h"
#include "driver/run_settings.h"
#include "driver/varnos.h"
#include "tests/example/bundled_example.h"
#include "tools/budget_writer/budget_file_writer.h"
#include "tools/budget_writer/newer_budget_writer.h"

namespace varnostelk {
namespace {

// Reads the page in binary, so its line ends arrive as they are stored. A page that cannot be
// opened records a failure but gives an empty string, after which blockAfter fails too and names
// the marker it was looking for.
std::string manualPage(const std::string& name) {
  const std::string path = std::string(VARNOSTELK_SOURCE_DIR) + "/docs/" + name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of the first ```text block after `marker` in the page.
std::vector<std::string> blockAfter(const std::string& page, const std::string& marker) {
  std::vector<std::string> lines;
  const std::size_t at = page.find(marker);
  EXPECT_NE(at, std::string::npos) << marker;
  // EXPECT_NE records the failure without leaving the function, so this return keeps a missing
  // marker from being used as a search position. Callers that index the result check its size
  // first.
  if (at == std::string::npos) return lines;
  const std::string opening = "```text\n";
  const std::size_t start = page.find(opening, at) + opening.size();
  // The newline before the closing fence is left out of the block; getline still gives the last
  // line without it.
  const std::size_t end = page.find("\n```", start);
  std::istringstream block(page.substr(start, end - start));
  for (std::string line; std::getline(block, line);) lines.push_back(line);
  return lines;
}

// The last line gets the line end as well. Tests join with "\n" for zone files and with "\r\n" for
// text looked up in a listing as the program wrote it.
std::string joined(const std::vector<std::string>& lines, const std::string& lineEnd) {
  std::string text;
  for (const auto& line : lines) text += line + lineEnd;
  return text;
}

// The model of the manual's small example: 1 layer, 2 rows, 3 columns, one time step.
std::string smallExampleBudget() {
  // The grid is given as columns, rows, layers, and each term has six values, row by row. Every
  // cell balances: cell 5 loses 20 to storage and receives 5 from cell 2, 10 from cell 4 and 5
  // from cell 6, the last being the -5 on its right face. Changing one value therefore unbalances
  // a cell and the manual's figures with it.
  BudgetFileWriter budget(BudgetFileWriter::Grid{3, 2, 1});
  budget.writePlainGrid(1, 1, "         STORAGE", std::vector<float>{0, 0, 0, 0, -20, 5});
  budget.writePlainGrid(1, 1, "   CONSTANT HEAD", std::vector<float>{30, 0, 0, 0, 0, 0});
  budget.writePlainGrid(1, 1, "FLOW RIGHT FACE ", std::vector<float>{20, 15, 0, 10, -5, 0});
  budget.writePlainGrid(1, 1, "FLOW FRONT FACE ", std::vector<float>{10, 5, 0, 0, 0, 0});
  budget.writePlainGrid(1, 1, "           WELLS", std::vector<float>{0, 0, -15, 0, 0, 0});
  return budget.bytes();
}

// Runs the whole program on files held in memory, with no settings passed, so the two names used
// here must be the ones it reads by default. A failed run is reported with its error text, and
// whatever listing there is still goes back to the caller.
std::string listingOf(const std::string& budget, const std::string& zones) {
  MemoryEnvironment environment;
  environment.files["M2.BUD"] = budget;
  environment.files["M2.ZON"] = zones;
  std::ostringstream errors;
  EXPECT_EQ(VARNOS(environment, errors), 0) << errors.str();
  return environment.listing();
}

TEST(Manual, TheSmallExampleOfReadingTheListing) {
  const std::string page = manualPage("listing.md");
  // The zone file is itself taken from the manual, so an edit to that block changes the input of
  // the run as well as the text a reader sees.
  const std::string zones = joined(blockAfter(page, "## A small example"), "\n");
  const std::string listing = listingOf(smallExampleBudget(), zones);

  const std::string zonePage = joined(blockAfter(page, "The page of zone 2"), "\r\n");
  EXPECT_NE(listing.find(zonePage), std::string::npos) << listing;
  const std::string compositeHeading = joined(blockAfter(page, "## Composite zone pages"), "\r\n");
  // The line end put in front makes the block match only from the start of a line.
  EXPECT_NE(listing.find("\r\n" + compositeHeading), std::string::npos) << listing;
  const std::string opening = joined(blockAfter(page, "## The lines before the pages"), "\r\n");
  // The opening lines must be the very first bytes of the listing, not merely occur in it.
  EXPECT_TRUE(listing.starts_with(opening)) << listing;
}

TEST(Manual, TheFirstExampleOfTheZoneFile) {
  const std::string page = manualPage("zone-file.md");
  const std::string zones = joined(blockAfter(page, "## A first example"), "\n");
  const std::string listing = listingOf(smallExampleBudget(), zones);
  // This marker runs over a line break of the page, so wrapping that paragraph differently in the
  // manual makes the search fail.
  const std::string zoneInput = joined(blockAfter(page, "The listing then\nshows:"), "\r\n");
  EXPECT_NE(listing.find(zoneInput), std::string::npos) << listing;
}

TEST(Manual, TheFreeFormatExampleOfTheZoneFile) {
  const std::string page = manualPage("zone-file.md");
  const std::string rows = joined(blockAfter(page, "An empty value between two commas"), "\n");
  BudgetFileWriter budget(BudgetFileWriter::Grid{4, 3, 1});
  budget.writePlainGrid(1, 1, "         STORAGE", std::vector<float>(12, 1.0f));
  // The page shows only the rows of zone numbers, so the size line and the INTERNAL line are added
  // here. They must agree with the budget's grid: 1 layer, 3 rows, 4 columns, hence the 12 values
  // above.
  const std::string listing = listingOf(budget.bytes(), "1 3 4\nINTERNAL\n" + rows);
  // "rows 1 1 2 2, 1 1 2 2 and 3 3 3 3"
  EXPECT_NE(listing.find("   1   1  1  2  2\r\n   2   1  1  2  2\r\n   3   3  3  3  3\r\n"),
            std::string::npos)
      << listing;
}

// The byte dump of a list-form record: every byte it shows is where the program reads it.
TEST(Manual, TheRecordOfTheBudgetFileChapterIsReadAsItSays) {
  const std::string page = manualPage("budget-file.md");
  BudgetFileWriter budget(BudgetFileWriter::Grid{3, 2, 1});
  budget.writeList(1, 1, "           WELLS", std::vector<BudgetFileWriter::Entry>{{3, {-15.0f}}});
  const std::string& bytes = budget.bytes();

  // Counts the bytes compared, so that a line dropped from the dump is noticed even when all the
  // remaining ones are right.
  std::size_t shown = 0;
  for (const std::string& line : blockAfter(page, "with one well of")) {
    std::istringstream fields(line);
    std::string token;
    fields >> token;
    // The heading line of the dump starts with this word and has no bytes to compare.
    if (token == "offset") continue;
    std::size_t offset = std::stoul(token);
    // Bytes are read until a token that is not exactly two hex digits, which is where a line's
    // explanation begins. An explanation must not open with a word such as "be", which would be
    // taken for a byte.
    while (fields >> token && token.size() == 2 && std::isxdigit(token[0]) &&
           std::isxdigit(token[1])) {
      // Stops the test before a dump longer than the record would index past its end.
      ASSERT_LT(offset, bytes.size()) << line;
      EXPECT_EQ(static_cast<unsigned char>(bytes[offset]), std::stoul(token, nullptr, 16))
          << "offset " << offset << " in: " << line;
      ++offset;
      ++shown;
    }
  }
  EXPECT_EQ(shown, bytes.size() - 12);  // all but the three time values

  // The well is in cell 3, the last of the first row, which this zone file puts in zone 2. Its
  // flow of -15 is listed as 15.000.
  const std::string listing = listingOf(bytes, "1 2 3\nINTERNAL\n1 1 2\n1 2 0\n");
  EXPECT_NE(listing.find("                             WELLS =    15.000    "), std::string::npos);
}

// The rows and the page that the budget table chapter shows are the bundled example's.
TEST(Manual, TheRowsOfTheBudgetTableChapterAreTheExamplesTable) {
  const std::string page = manualPage("budget-table.md");
  RunSettings settings;
  settings.csvFile = "budgets.csv";
  const testing::ExampleRun run = testing::runExampleVariant("compact", settings);

  std::size_t searchFrom = 0;
  const std::vector<std::string> rows = blockAfter(page, "The start of the table");
  // The next check reads rows[0], so an empty block has to end the test here.
  ASSERT_FALSE(rows.empty());
  EXPECT_TRUE(run.table.starts_with(rows[0] + "\n"));
  for (const std::string& row : rows) {
    if (row == "...") continue;
    const std::size_t at = run.table.find(row + "\n", searchFrom);
    EXPECT_NE(at, std::string::npos) << row;
    // The search moves past each row found, so the rows must occur in the manual's order, with any
    // number of others between them. A row that is missing leaves the position alone, and the rows
    // after it are still checked.
    if (at != std::string::npos) searchFrom = at + row.size();
  }

  // The listing's lines without the blanks that end them.
  std::string listing;
  std::istringstream lines(run.listing);
  for (std::string line; std::getline(lines, line);) {
    // For a line of nothing but blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so
    // the whole line is erased and an empty one remains.
    line.erase(line.find_last_not_of(" \r") + 1);
    listing += line + "\n";
  }
  const std::string zonePage =
      joined(blockAfter(page, "They come from this page of the listing"), "\n");
  EXPECT_NE(listing.find(zonePage), std::string::npos) << zonePage;
}

}  // namespace
}  // namespace varnostelk

namespace varnostelk {
namespace {

// The small example with some of its values replaced.
std::string smallExampleBudgetWith(float storage, float rightFace, float wells) {
  // The replaced values belong to cell 1 (storage), the face between cells 2 and 3, and cell 3
  // (wells). With 0, 15 and -15 this is the budget of smallExampleBudget.
  BudgetFileWriter budget(BudgetFileWriter::Grid{3, 2, 1});
  budget.writePlainGrid(1, 1, "         STORAGE", std::vector<float>{storage, 0, 0, 0, -20, 5});
  budget.writePlainGrid(1, 1, "   CONSTANT HEAD", std::vector<float>{30, 0, 0, 0, 0, 0});
  budget.writePlainGrid(1, 1, "FLOW RIGHT FACE ", std::vector<float>{20, rightFace, 0, 10, -5, 0});
  budget.writePlainGrid(1, 1, "FLOW FRONT FACE ", std::vector<float>{10, 5, 0, 0, 0, 0});
  budget.writePlainGrid(1, 1, "           WELLS", std::vector<float>{0, 0, wells, 0, 0, 0});
  return budget.bytes();
}

// Cells 1, 2 and 4 are in zone 1, cells 3 and 5 in zone 2, and cell 6 in zone 0. The face between
// cells 2 and 3 thus lies between two zones, so a value replaced there is a flow from one zone to
// another.
const std::string smallExampleZones = "1 2 3\nINTERNAL\n1 1 2\n1 2 0\n   1   2\n";

// As "Reading the listing" says: a value that is not a number is neither inflow nor outflow,
// so it adds to no sum and the page is the page of a 0 there; an infinite value makes its sums
// infinite and the percent discrepancy not a number.
TEST(Manual, AValueThatIsNotANumberIsLeftOutOfTheSums) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Whole listings are compared, so a NaN in storage, in a face flow or in the wells must leave no
  // trace anywhere.
  EXPECT_EQ(listingOf(smallExampleBudgetWith(nan, nan, nan), smallExampleZones),
            listingOf(smallExampleBudgetWith(0, 0, 0), smallExampleZones));

  // Only the well differs from the small example. A finite IN less an infinite OUT gives
  // -Infinity.
  const std::string listing = listingOf(smallExampleBudgetWith(0, 15, -inf), smallExampleZones);
  for (const std::string line : {"                         Total OUT = Infinity     \r\n",
                                 "                          IN - OUT = -Infinity    \r\n",
                                 "               Percent Discrepancy = NaN                \r\n"}) {
    EXPECT_NE(listing.find(line), std::string::npos) << line << listing;
  }
}

// The newer layout's chapter shows the message of connection flows of another count: the shared
// example's budget file with a grid file that lacks the connection of cells 1 and 2.
TEST(Manual, ConnectionFlowsOfAnotherCountAreNamedAsTheNewerLayoutChapterShows) {
  const std::string page = manualPage("newer-budget-files.md");
  const std::vector<std::string> shown =
      blockAfter(page, "file, naming the grid file and its NJA:");
  // The message is compared as a single line below, so the manual must show it unwrapped.
  ASSERT_EQ(shown.size(), 1u);
  GridFileContents grid = structuredGrid(3, 20, 30);
  // A connection is stored once in the row of each of its two cells, so both entries go, and the
  // grid file has two positions fewer than the budget has flows.
  removeFromRow(grid, 1, 2);
  removeFromRow(grid, 2, 1);
  std::ifstream budget(
      std::string(VARNOSTELK_SOURCE_DIR) + "/tests/data/newer-layout-example/model.cbc",
      std::ios::binary);
  MemoryEnvironment environment;
  environment.files["model.cbc"] = {std::istreambuf_iterator<char>(budget),
                                    std::istreambuf_iterator<char>()};
  environment.files["model.dis.grb"] = gridFileBytes(grid);
  environment.files["model.zon"] =
      "3 20 30\nCONSTANT           1\nCONSTANT           1\n"
      "CONSTANT           1\n";
  RunSettings settings;
  settings.budgetFile = "model.cbc";
  settings.gridFile = "model.dis.grb";
  settings.zoneFile = "model.zon";
  std::ostringstream errors;
  EXPECT_EQ(VARNOS(environment, errors, settings), 1);
  // The error text must be this message and nothing more, its line end included.
  EXPECT_EQ(errors.str(), shown[0] + "\n");
}

std::string unstructuredExampleFile(const std::string& name) {
  std::ifstream file(
      std::string(VARNOSTELK_SOURCE_DIR) + "/tests/data/newer-layout-examples/disu_refined/" + name,
      std::ios::binary);
  EXPECT_TRUE(file) << name;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The lines of a listing with their line ends and trailing blanks taken off.
std::vector<std::string> shownLines(const std::string& listing) {
  // Only the ends of lines are trimmed: leading blanks stay, and a blank line stays as an empty
  // entry, so a page keeps its line count when compared with the manual.
  std::vector<std::string> lines;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The chapter's grid line and page of the shared unstructured example are the listing's.
TEST(Manual, TheUnstructuredExampleOfTheNewerLayoutChapterIsTheListing) {
  const std::string page = manualPage("newer-budget-files.md");
  const std::vector<std::string> gridLine =
      blockAfter(page, "one layer of one row of all its nodes: the listing's grid line is");
  const std::vector<std::string> shownPage =
      blockAfter(page, "its second stress period's first step:");
  ASSERT_EQ(gridLine.size(), 1u);
  ASSERT_FALSE(shownPage.empty());
  MemoryEnvironment environment;
  environment.files["disu.cbc"] = unstructuredExampleFile("disu.cbc");
  environment.files["disu.disu.grb"] = unstructuredExampleFile("disu.disu.grb");
  environment.files["disu.all.zon"] = unstructuredExampleFile("disu.all.zon");
  RunSettings settings;
  settings.budgetFile = "disu.cbc";
  settings.gridFile = "disu.disu.grb";
  settings.zoneFile = "disu.all.zon";
  std::ostringstream errors;
  ASSERT_EQ(VARNOS(environment, errors, settings), 0) << errors.str();
  const std::vector<std::string> listing = shownLines(environment.listing());
  EXPECT_NE(std::find(listing.begin(), listing.end(), gridLine[0]), listing.end());
  // Finds the first line equal to the page's first line, so that line has to be one that no
  // earlier page of the listing has.
  const auto start = std::find(listing.begin(), listing.end(), shownPage[0]);
  ASSERT_NE(start, listing.end());
  // Without this check a page cut off at the end of the listing would make the range below run
  // past the last line.
  ASSERT_LE(shownPage.size(), static_cast<std::size_t>(listing.end() - start));
  EXPECT_EQ(std::vector<std::string>(start, start + static_cast<std::ptrdiff_t>(shownPage.size())),
            shownPage);
}

}  // namespace
}  // namespace varnostelk
