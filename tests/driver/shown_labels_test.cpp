// Labels that are not plain text through a whole run: the listing keeps the budget file's
// bytes; the CSV table, the report's pages and its data block show one and the same ASCII text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/utf8_text.h"
#include "driver/run_test_support.h"
#include "tests/data_block_of_table.h"
#include "tests/report_page_parts.h"
#include "webreport/html_text.h"

namespace varnostelk::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct OddLabel {
  std::string bytes;  // as the budget file holds it, right-aligned in 16 bytes
  std::string shown;  // as the table, the report and the frame show it
};

std::string escapes(int first, int last) {
  std::string text;
  for (int code = first; code <= last; ++code) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", code);
    text += escape;
  }
  return text;
}

std::string byteRun(int first, int last) {
  std::string bytes;
  for (int code = first; code <= last; ++code) bytes += static_cast<char>(code);
  return bytes;
}

std::vector<OddLabel> oddLabels() {
  std::vector<OddLabel> labels = {
      {byteRun(0x00, 0x0F), escapes(0x00, 0x0F)},
      {byteRun(0x10, 0x1F), escapes(0x10, 0x1F)},
      {"DEL\x7F END", "DEL\\x7F END"},
      {"C:\\TEMP\\x41", "C:\\x5CTEMP\\x5Cx41"},
      {"RIVER, \"N\" ", "RIVER, \"N\""},
      {"\r\nNEXT LINE", "\\x0D\\x0ANEXT LINE"},
      {"\xC3\x89TANG 2", "\\xC3\\x89TANG 2"},
  };
  // Right-aligned, as the flow model writes labels.
  for (OddLabel& label : labels) label.bytes.insert(0, 16 - label.bytes.size(), ' ');
  for (int first = 0x80; first < 0x100; first += 16) {
    labels.push_back({byteRun(first, first + 15), escapes(first, first + 15)});
  }
  return labels;
}

bool isValidUtf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = utf8SequenceLength(std::string_view(text).substr(at));
    if (length == 0) return false;
    at += length;
  }
  return true;
}

TEST(ShownLabels, EveryOutputButTheListingShowsTheSameText) {
  const std::vector<OddLabel> labels = oddLabels();
  BudgetFileWriter budget(BudgetFileWriter::Grid{3, 2, 1});
  for (const OddLabel& label : labels) {
    ASSERT_EQ(label.bytes.size(), 16u) << label.shown;
    budget.writeCompactGrid(1, 1, label.bytes, std::vector<float>{1, -2, 3, 0, 0, 5});
  }
  MemoryEnvironment environment;
  environment.files["M2.BUD"] = budget.bytes();
  environment.files["M2.ZON"] = twoZoneFile;
  RunSettings settings;
  settings.csvFile = "budgets.csv";
  settings.reportFile = "report.html";
  std::ostringstream errors;
  ASSERT_EQ(VARNOS(environment, errors, settings), 0) << errors.str();
  const std::string& table = environment.table();
  const std::string& page = environment.report();

  // The listing keeps the file's bytes.
  for (const OddLabel& label : labels) {
    EXPECT_THAT(environment.listing(), HasSubstr(label.bytes + " =")) << label.shown;
  }
  // The table is printable ASCII in lines; its term column holds the shown labels, zone 1's
  // inflows first.
  for (const char c : table) ASSERT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7E)) << int(c);
  const std::vector<std::vector<std::string>> rows = csvRows(table);
  ASSERT_GT(rows.size(), labels.size());
  for (std::size_t t = 0; t < labels.size(); ++t) {
    EXPECT_EQ(rows[1 + t].size(), 9u);
    EXPECT_EQ(rows[1 + t][6], labels[t].shown);
  }
  EXPECT_THAT(table, HasSubstr(",in,\"RIVER, \"\"N\"\"\",,"));
  // The report's data block holds the table's rows, and its charts' legends the same labels.
  EXPECT_EQ(dataBlockOf(page), dataBlockOfTable(table));
  EXPECT_TRUE(isValidUtf8(page));
  for (const OddLabel& label : labels) {
    EXPECT_THAT(page, HasSubstr("></i>" + html(label.shown) + "</li>")) << label.shown;
  }
  EXPECT_THAT(page, Not(HasSubstr("&#255;")));
}

}  // namespace
}  // namespace varnostelk::testing
