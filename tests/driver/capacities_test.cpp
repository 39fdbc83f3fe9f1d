// Runs just above each default capacity: refused without the option that raises it, complete
// with it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/run_test_support.h"

namespace varnostelk::testing {
namespace {

// The files are stored under the names that RunSettings has by default, so the capacities are the
// only setting a test varies. Errors go to a stream of their own, apart from the listing.
RunResult runWith(const std::string& budgetFile, const std::string& zoneFile,
                  const RunCapacities& capacities) {
  MemoryEnvironment environment;
  environment.files["M2.BUD"] = budgetFile;
  environment.files["M2.ZON"] = zoneFile;
  RunSettings settings;
  settings.capacities = capacities;
  std::ostringstream errors;
  RunResult result;
  result.status = VARNOS(environment, errors, settings);
  result.listing = environment.listing();
  result.errors = errors.str();
  return result;
}

// A zone file of one layer read in free format without echo.
std::string zoneFileOf(std::int32_t rows, std::int32_t columns, const std::string& rowsText) {
  return "1 " + std::to_string(rows) + " " + std::to_string(columns) + "\n" + "INTERNAL" +
         std::string(40, ' ') + "-1\n" + rowsText;
}

std::size_t countOf(const std::string& text, const std::string& part) {
  return positionsOf(text, part).size();
}

// The last value sits in cell 1000001, the one beyond the limit, so its 3.0000 in the listing
// shows that the raised capacity covers the cell to the end. The inflow 2 and the outflow -3 are
// both printed without a sign. In the zone file one repeated item, 1000001*1, puts all cells in
// zone 1.
TEST(Capacities, AGridOfOneCellMoreThanTheLimitNeedsMaxCells) {
  constexpr std::int32_t cells = maxCells + 1;
  BudgetFileWriter budget({cells, 1, 1});
  std::vector<float> values(cells, 0.0f);
  values.front() = 2.0f;
  values.back() = -3.0f;
  budget.writeCompactGrid(1, 1, "         STORAGE", values);
  const std::string zones = zoneFileOf(1, cells, std::to_string(cells) + "*1\n");

  const RunResult refused = runWith(budget.bytes(), zones, {});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.errors,
            "varnostelk: grid of 1000001 cells exceeds the limit of 1000000 cells (use "
            "--max-cells to raise it): the first record gives 1000001 columns, 1 rows and 1 "
            "layers (unit 12, file M2.BUD, byte offset 24)\n");
  // The sizes are listed before they are refused, so the listing ends with the grid line.
  EXPECT_TRUE(refused.listing.ends_with("   1 layers         1 rows   1000001 columns\r\n"));

  const RunResult complete = runWith(budget.bytes(), zones, {cells, maxZoneNumber, maxTermSlots});
  EXPECT_EQ(complete.status, 0) << complete.errors;
  EXPECT_NE(complete.listing.find("                           STORAGE =    2.0000    \r\n"),
            std::string::npos);
  EXPECT_NE(complete.listing.find("                           STORAGE =    3.0000    \r\n"),
            std::string::npos);
}

TEST(Capacities, AZoneNumberAboveTheLimitNeedsMaxZones) {
  BudgetFileWriter budget({3, 1, 1});
  budget.writeCompactGrid(1, 1, "         STORAGE", std::vector<float>{1.0f, 2.0f, 4.0f});
  budget.writeCompactGrid(1, 1, "FLOW RIGHT FACE ", std::vector<float>{0.5f, -0.25f, 0.0f});
  struct ZoneCase {
    std::string row;
    std::int32_t maxZones;
    std::string refusal;  // empty when the run completes
  };
  // Each limit is tried with a number just above it and with one it admits. At 999 the option can
  // go no higher, so the message gives that bound instead of advising to raise it.
  const std::vector<ZoneCase> cases = {
      {"1 26 0", maxZoneNumber,
       "the highest zone number, 26 in layer 1, row 1, column 2, exceeds the limit of 25 (use "
       "--max-zones to raise it); the row is read from line 3 on (unit 10, file M2.ZON)"},
      {"1 26 0", 26, ""},
      {"11 2 3", 10,
       "the highest zone number, 11 in layer 1, row 1, column 1, exceeds the limit of 10 (use "
       "--max-zones to raise it); the row is read from line 3 on (unit 10, file M2.ZON)"},
      {"999 300 1", 999, ""},
      {"1000 1 2", 999,
       "the highest zone number, 1000 in layer 1, row 1, column 1, exceeds the limit of 999 "
       "(--max-zones takes at most 999); the row is read from line 3 on (unit 10, file M2.ZON)"},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.row + " with --max-zones " + std::to_string(c.maxZones));
    const RunResult result =
        runWith(budget.bytes(), zoneFileOf(1, 3, c.row + "\n"), {maxCells, c.maxZones, 50});
    if (!c.refusal.empty()) {
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.errors, "varnostelk: " + c.refusal + "\n");
      // A refused zone number must stop the run before any budget page is written.
      EXPECT_EQ(result.listing.find("Flow Budget"), std::string::npos);
      continue;
    }
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
  }
  // Zones 26 and 300 have pages of the usual layout, their numbers in the 3-column fields.
  const RunResult zone26 =
      runWith(budget.bytes(), zoneFileOf(1, 3, "1 26 0\n"), {maxCells, 26, 50});
  // The face flow of 0.5 goes from cell 1 to cell 2, here from zone 1 to zone 26. The -0.25
  // between cells 2 and 3 runs the other way, so with zones 999, 300 and 1 zone 300 receives 0.5
  // from 999 and 0.25 from 1.
  EXPECT_NE(zone26.listing.find("     Flow Budget for Zone 26 at Time Step  1 of Stress Period  1"),
            std::string::npos);
  EXPECT_NE(zone26.listing.find("                     Zone  1 to 26 =   0.50000    \r\n"),
            std::string::npos);
  const RunResult zone300 =
      runWith(budget.bytes(), zoneFileOf(1, 3, "999 300 1\n"), {maxCells, 999, 50});
  EXPECT_NE(
      zone300.listing.find("     Flow Budget for Zone300 at Time Step  1 of Stress Period  1"),
      std::string::npos);
  EXPECT_NE(zone300.listing.find("                     Zone999 to300 =   0.50000    \r\n"),
            std::string::npos);
  EXPECT_NE(zone300.listing.find("                     Zone  1 to300 =   0.25000    \r\n"),
            std::string::npos);
}

// Writes 51 terms, one above the default of 50. Adding 100 gives them numbers of equal width,
// TERM101 to TERM151, which keeps each name at 16 characters. Each term's value is its own number,
// so TERM151 must show 51.
TEST(Capacities, MoreTermsThanTheLimitNeedMaxTerms) {
  BudgetFileWriter budget({2, 1, 1});
  for (int term = 1; term <= maxTermSlots + 1; ++term) {
    budget.writeCompactGrid(1, 1, "         TERM" + std::to_string(100 + term),
                            std::vector<float>{static_cast<float>(term), 0.0f});
  }
  const std::string zones = zoneFileOf(1, 2, "1 0\n");

  const RunResult refused = runWith(budget.bytes(), zones, {});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.errors.find("more than 50 budget terms in time step 1 of stress period 1 "
                                "(record \"         TERM151\") (use --max-terms to raise it)"),
            std::string::npos)
      << refused.errors;
  EXPECT_EQ(refused.listing.find("Flow Budget"), std::string::npos);

  const RunResult complete = runWith(budget.bytes(), zones, {maxCells, maxZoneNumber, 51});
  EXPECT_EQ(complete.status, 0) << complete.errors;
  // Cell 2 is in zone 0, so only zone 1 has a page; it lists each of the 51 terms twice, once for
  // inflow and once for outflow.
  EXPECT_EQ(countOf(complete.listing, "         TERM1"), 2u * 51u);
  EXPECT_NE(complete.listing.find("                           TERM151 =    51.000    \r\n"),
            std::string::npos);

  // Slots beyond those needed must leave no trace in the listing.
  const RunResult roomToSpare = runWith(budget.bytes(), zones, {maxCells, maxZoneNumber, 999});
  EXPECT_EQ(roomToSpare.status, 0) << roomToSpare.errors;
  EXPECT_EQ(roomToSpare.listing, complete.listing);
}

}  // namespace
}  // namespace varnostelk::testing
