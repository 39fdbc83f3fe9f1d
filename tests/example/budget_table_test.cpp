// The budget table (--csv) of the bundled example, read back and held against its listing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "listing/number_format.h"
#include "report/budget_page.h"
#include "tests/example/bundled_example.h"

namespace varnostelk::testing {
namespace {

using Row = std::vector<std::string>;

enum Column { stressPeriod, timeStep, totalTime, kind, zone, direction, term, partner, value };

// Reads CSV as RFC 4180 has it: fields separated by commas, records ended by LF, quoted fields
// with doubled quotes. Fails the test on text that is not well-formed or does not end in LF.
std::vector<Row> parseCsv(const std::string& text) {
  std::vector<Row> rows;
  Row row;
  std::string field;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '"') {
      for (++at;; ++at) {
        if (at >= text.size()) {
          ADD_FAILURE() << "a quoted field does not end";
          return rows;
        }
        if (text[at] == '"') {
          if (at + 1 < text.size() && text[at + 1] == '"') {
            field += '"';
            ++at;
            continue;
          }
          ++at;
          break;
        }
        field += text[at];
      }
      if (at < text.size() && text[at] != ',' && text[at] != '\n') {
        ADD_FAILURE() << "text after a quoted field at byte " << at;
        return rows;
      }
    }
    const char c = at < text.size() ? text[at] : '\0';
    if (c == ',') {
      row.push_back(std::move(field));
      field.clear();
    } else if (c == '\n') {
      row.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
    } else {
      EXPECT_NE(c, '\r') << "a CR outside quotes at byte " << at;
      field += c;
    }
    ++at;
  }
  EXPECT_TRUE(row.empty() && field.empty()) << "the last row has no LF";
  return rows;
}

RunSettings withTable() {
  RunSettings settings;
  settings.csvFile = "budgets.csv";
  return settings;
}

const Row header = {"stress_period", "time_step", "total_time", "kind", "zone",
                    "direction",     "term",      "partner",    "value"};

// One line of a page that shows a number, as the table names it.
struct PageNumber {
  std::string direction;
  std::string term;
  std::string partner;
  std::string field;  // the number as the page shows it
  std::string line;
};

struct Page {
  std::string stressPeriod, timeStep, kind, zone;
  std::vector<PageNumber> numbers;
};

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Reads the pages back from the listing by their fixed columns.
std::vector<Page> pagesOf(const std::string& listing) {
  std::vector<Page> pages;
  std::istringstream lines(listing);
  std::string section;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t heading = line.find("Flow Budget for ");
    if (heading != std::string::npos) {
      Page page;
      const std::string rest = line.substr(heading + 16);
      if (rest.starts_with("Composite Zone ")) {
        page.kind = "composite";
        page.zone = rest.substr(15, 1);
      } else {
        page.kind = "zone";
        page.zone = trimmed(rest.substr(4, 3));
      }
      page.timeStep = trimmed(line.substr(line.find("Time Step") + 9, 3));
      page.stressPeriod = trimmed(line.substr(line.find("Stress Period") + 13, 3));
      pages.push_back(page);
      continue;
    }
    if (pages.empty()) continue;
    if (line == "             IN:") section = "in";
    if (line == "             OUT:") section = "out";
    if (line.size() < 50 || line.substr(34, 2) != " =") continue;
    const bool composite = pages.back().kind == "composite";
    PageNumber number{section, "", "", line.substr(36, 14), line};
    if (line.substr(15, 19) == "Percent Discrepancy") {
      number = {"", "PERCENT DISCREPANCY", "", line.substr(36), line};
    } else if (line.substr(26, 8) == "IN - OUT") {
      number.direction = "";
      number.term = "IN - OUT";
    } else if (line.substr(26, 8) == "Total IN" || line.substr(25, 9) == "Total OUT") {
      number.term = "TOTAL";
    } else if (line.substr(composite ? 22 : 21, 4) == "Zone") {
      number.term = "ZONE";
      // The partner is named first in the IN section, second in the OUT section.
      const std::size_t partnerColumn = section == "in" ? (composite ? 26 : 25) : 31;
      number.partner = trimmed(line.substr(partnerColumn, 3));
    } else {
      number.term = trimmed(line.substr(18, 16));
    }
    pages.back().numbers.push_back(number);
  }
  return pages;
}

// A value of the table as the page would show it: G14.5, the percent discrepancy F20.2 of the
// short real.
std::string asOnThePage(const Row& row) {
  std::string field;
  if (row[term] == "PERCENT DISCREPANCY") {
    appendFixed(field, 20, 2, std::strtof(row[value].c_str(), nullptr));
  } else {
    appendGeneral(field, 14, 5, std::strtod(row[value].c_str(), nullptr));
  }
  return field;
}

TEST(BudgetTable, EveryNumberOfEveryPageIsARowThatShowsAsThePageShowsIt) {
  const ExampleRun run = runExampleVariant("compact", withTable());
  const std::vector<Row> rows = parseCsv(run.table);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], header);

  const std::vector<Page> pages = pagesOf(run.listing);
  ASSERT_EQ(pages.size(), 32u);  // 4 time steps, 6 zones and 2 composite zones
  std::size_t next = 1;
  for (const Page& page : pages) {
    for (const PageNumber& number : page.numbers) {
      SCOPED_TRACE(number.line);
      ASSERT_LT(next, rows.size());
      const Row& row = rows[next++];
      ASSERT_EQ(row.size(), header.size());
      EXPECT_EQ(row[stressPeriod], page.stressPeriod);
      EXPECT_EQ(row[timeStep], page.timeStep);
      EXPECT_EQ(row[kind], page.kind);
      EXPECT_EQ(row[zone], page.zone);
      EXPECT_EQ(row[direction], number.direction);
      EXPECT_EQ(row[term], number.term);
      EXPECT_EQ(row[partner], number.partner);
      EXPECT_EQ(asOnThePage(row), number.field) << row[value];
    }
  }
  EXPECT_EQ(next, rows.size()) << "rows beyond the pages";
}

// The rows hold the sums themselves, not the pages' five digits: on a zone page the totals are
// the sums of the rows above them, added in row order, and the last two rows follow from them.
TEST(BudgetTable, ZoneRowsHoldTheExactSums) {
  const std::vector<Row> rows = parseCsv(runExampleVariant("compact", withTable()).table);
  std::map<std::string, double> sums;  // per page and direction
  std::map<std::string, std::pair<double, double>> totals;
  int pagesChecked = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const Row& row = rows[i];
    if (row[kind] != "zone") continue;
    const std::string page = row[stressPeriod] + "/" + row[timeStep] + "/" + row[zone];
    const double number = std::strtod(row[value].c_str(), nullptr);
    EXPECT_EQ(row[value].find_first_not_of("0123456789.e+-"), std::string::npos) << row[value];
    auto& [totalIn, totalOut] = totals[page];
    if (row[term] == "TOTAL") {
      EXPECT_EQ(number, sums[page + row[direction]]) << page << " " << row[direction];
      (row[direction] == "in" ? totalIn : totalOut) = number;
    } else if (row[term] == "IN - OUT") {
      EXPECT_EQ(number, totalIn - totalOut) << page;
    } else if (row[term] == "PERCENT DISCREPANCY") {
      EXPECT_EQ(std::strtof(row[value].c_str(), nullptr), percentDiscrepancy(totalIn, totalOut))
          << page;
      ++pagesChecked;
    } else {
      sums[page + row[direction]] += number;
    }
  }
  EXPECT_EQ(pagesChecked, 24);
}

TEST(BudgetTable, TotalTimeIsTheClockOfTheCompactHeadersAndEmptyWithoutThem) {
  const std::vector<Row> compact = parseCsv(runExampleVariant("compact", withTable()).table);
  const std::vector<Row> plain = parseCsv(runExampleVariant("plain", withTable()).table);
  const std::map<std::pair<std::string, std::string>, std::string> clock = {
      {{"1", "1"}, "1"}, {{"2", "1"}, "5"}, {{"2", "2"}, "13"}, {{"2", "3"}, "29"}};
  ASSERT_EQ(compact.size(), plain.size());
  std::set<std::pair<std::string, std::string>> timeSteps;
  for (std::size_t i = 1; i < compact.size(); ++i) {
    const auto step = std::make_pair(compact[i][stressPeriod], compact[i][timeStep]);
    timeSteps.insert(step);
    ASSERT_TRUE(clock.contains(step)) << step.first << "/" << step.second;
    EXPECT_EQ(compact[i][totalTime], clock.at(step));
    // The plain file holds the same flows and no compact header.
    Row expected = compact[i];
    expected[totalTime] = "";
    EXPECT_EQ(plain[i], expected);
  }
  EXPECT_EQ(timeSteps.size(), 4u);
}

TEST(BudgetTable, LeavesTheListingByteForByteAsItIs) {
  const std::string golden = readFile(exampleDirectory + "expected/M2.BAL");
  for (const std::string variant : {"compact", "plain"}) {
    const ExampleRun run = runExampleVariant(variant, withTable());
    EXPECT_TRUE(run.listing == golden) << variant;
    EXPECT_TRUE(run.listing == runExampleVariant(variant).listing) << variant;
  }
}

// The time steps whose pages a listing holds.
std::set<std::pair<std::string, std::string>> reportedTimeSteps(const std::string& listing) {
  std::set<std::pair<std::string, std::string>> steps;
  for (const Page& page : pagesOf(listing)) steps.insert({page.stressPeriod, page.timeStep});
  return steps;
}

// A budget file cut inside a record stops the run; the table then holds the whole rows of exactly
// the time steps the listing reports, as the complete run wrote them.
TEST(BudgetTable, AFailedRunLeavesTheWholeRowsOfTheTimeStepsReportedBeforeTheStop) {
  const std::string budget = readFile(exampleDirectory + "compact/M2.BUD");
  const std::string complete = runExampleVariant("compact", withTable()).table;
  const std::vector<Row> completeRows = parseCsv(complete);
  std::set<std::size_t> reportedCounts;
  int failedRuns = 0;
  for (int part = 1; part < 32; ++part) {
    const std::size_t cut = budget.size() * part / 32 + part % 3;
    SCOPED_TRACE("budget file cut at byte " + std::to_string(cut));
    const ExampleRun run = runOnExampleZones(budget.substr(0, cut), withTable());
    // A cut inside a record header ends the file there, which is no failure.
    if (run.status != 0) ++failedRuns;
    const auto steps = reportedTimeSteps(run.listing);
    reportedCounts.insert(steps.size());

    std::string expected;
    for (std::size_t at = 0, row = 0; at < complete.size(); ++row) {
      const std::size_t end = complete.find('\n', at) + 1;
      if (row == 0 ||
          steps.contains({completeRows[row][stressPeriod], completeRows[row][timeStep]})) {
        expected += complete.substr(at, end - at);
      }
      at = end;
    }
    EXPECT_TRUE(run.table == expected)
        << run.table.size() << " bytes, expected " << expected.size();
  }
  // The cuts fall in every time step, and nearly all of them inside a record.
  EXPECT_EQ(reportedCounts, (std::set<std::size_t>{0, 1, 2, 3}));
  EXPECT_GE(failedRuns, 25);
}

}  // namespace
}  // namespace varnostelk::testing
