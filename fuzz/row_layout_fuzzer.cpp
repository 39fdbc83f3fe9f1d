// The edit notation as row layouts use it, and the reader of zone-array rows by a layout. The
// input's first line is the layout, its second the number of columns and of rows to read
// ("30 2"), the rest the lines they are read from.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/limits.h"
#include "common/run_failure.h"
#include "fuzz/finding.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/naive_layout_reader.h"
#include "listing/edit_layout.h"
#include "textin/layout_reader.h"
#include "textin/line_source.h"

namespace {

using namespace varnostelk;

constexpr std::int64_t maxColumns = 1000;
constexpr std::int64_t maxRows = 20;
constexpr std::int64_t naiveStepLimit = 100000;

std::pair<std::string_view, std::string_view> splitFirstLine(std::string_view text) {
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return {text, {}};
  return {text.substr(0, end), text.substr(end + 1)};
}

// The next whole number of `text` from `position` on, clamped to 1..limit; `fallback` when
// there is none.
std::int64_t countFrom(std::string_view text, std::size_t& position, std::int64_t fallback,
                       std::int64_t limit) {
  while (position < text.size() && text[position] == ' ') ++position;
  std::int64_t value = 0;
  const auto [end, error] =
      std::from_chars(text.data() + position, text.data() + text.size(), value);
  if (error != std::errc()) return fallback;
  position = static_cast<std::size_t>(end - text.data());
  return std::clamp<std::int64_t>(value, 1, limit);
}

// What reading the rows by a layout gave: the layout's syntax error or the values of every row,
// the lines taken and the read failure that ended it.
struct LayoutReadOutcome {
  bool parsed = false;
  std::size_t errorColumn = 0;
  std::vector<std::vector<std::int32_t>> rows;
  std::int64_t linesTaken = 0;
  std::string failure;

  bool operator==(const LayoutReadOutcome&) const = default;
};

// The reader works out huge repeat counts and runs of moves at once; where the layout is small
// enough to be walked item by item, both ways must read the same.
void checkAgainstNaiveReading(const EditLayout& layout, std::int64_t columns, std::int64_t rows,
                              std::string_view rowText, const LayoutReadOutcome& outcome) {
  std::vector<std::string> lines;
  auto source = makeStringLineSource(std::string(rowText), zoneFileUnit, "M2.ZON");
  while (const std::optional<std::string_view> line = source->nextLine()) {
    lines.emplace_back(*line);
  }
  const std::optional<fuzz::NaiveRowRead> naive =
      fuzz::readRowsNaively(layout, lines, columns, rows, naiveStepLimit);
  if (!naive) return;
  if (naive->failed != !outcome.failure.empty() || naive->rows != outcome.rows ||
      naive->linesTaken != outcome.linesTaken) {
    fuzz::reportFinding("the row-layout reader reads otherwise than the layout item by item",
                        outcome.failure);
  }
}

LayoutReadOutcome readRows(std::string_view layoutText, std::int64_t columns, std::int64_t rows,
                           std::string_view rowText) {
  LayoutReadOutcome outcome;
  EditLayout layout;
  try {
    layout = EditLayout::parse(layoutText);
  } catch (const LayoutSyntaxError& error) {
    if (error.column() < 1 || error.column() > layoutText.size() + 1) {
      fuzz::reportFinding("a layout error names a column outside the layout", error.what());
    }
    outcome.errorColumn = error.column();
    return outcome;
  }
  outcome.parsed = true;
  auto source = makeStringLineSource(std::string(rowText), zoneFileUnit, "M2.ZON");
  std::vector<std::int32_t> values(static_cast<std::size_t>(columns), 0);
  try {
    for (std::int64_t row = 1; row <= rows; ++row) {
      const std::int64_t linesBefore = source->lineNumber();
      readWithLayout(*source, layout, values);
      // Every row begins on a line of its own.
      if (source->lineNumber() <= linesBefore) {
        fuzz::reportFinding("a row was read without taking a line");
      }
      outcome.rows.push_back(values);
    }
  } catch (const RunFailure& failure) {
    outcome.failure = failure.what();
    if (outcome.failure.find("(unit 10, file M2.ZON, line ") == std::string::npos) {
      fuzz::reportFinding("a read failure must name the unit, the file and the line",
                          outcome.failure);
    }
  }
  outcome.linesTaken = source->lineNumber();
  checkAgainstNaiveReading(layout, columns, rows, rowText, outcome);
  return outcome;
}

std::string withLetterCaseSwapped(std::string_view text) {
  std::string swapped(text);
  for (char& c : swapped) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return swapped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto [layoutText, afterLayout] = splitFirstLine(input);
  const auto [sizeLine, rowText] = splitFirstLine(afterLayout);
  std::size_t position = 0;
  const std::int64_t columns = countFrom(sizeLine, position, 5, maxColumns);
  const std::int64_t rows = countFrom(sizeLine, position, 2, maxRows);

  const LayoutReadOutcome outcome = readRows(layoutText, columns, rows, rowText);
  // Letters of a layout may be of either case; outside quoted text nothing else changes.
  if (layoutText.find_first_of("'\"") == std::string_view::npos) {
    const std::string swapped = withLetterCaseSwapped(layoutText);
    if (!(readRows(swapped, columns, rows, rowText) == outcome)) {
      fuzz::reportFinding("a row layout reads otherwise with its letters in the other case");
    }
  }
  return 0;
}
