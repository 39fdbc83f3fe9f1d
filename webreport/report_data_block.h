#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "varnostelk/budget_statement.h"

namespace varnostelk {

// The numbers of one finished time step, as the data block holds them: the layout of its rows
// and a value a row.
struct DataBlockStep {
  std::int32_t stressPeriod = 0;
  std::int32_t timeStep = 0;
  std::optional<TotalTime> totalTime;
  std::uint32_t layout = 0;
  std::vector<double> values;
  // The places in `values` of the 32-bit reals (written as the floats they are).
  std::vector<std::uint32_t> singles;
};

// The rows of the budget table (varnostelk/statement_rows.h) as the report's data block, every
// number of the CSV with the texts of its other fields once:
//   {"format":2, "steps":[[stress_period, time_step, total_time, layout, [value, ...]], ...],
//    "columns":[the CSV's columns], "keys":[[kind, zone, direction, term, partner], ...],
//    "layouts":[[key, ...], ...]}
// A key holds the CSV's texts of those fields; a layout the keys of a time step's rows in
// order; a step its numbers as JSON numbers (the CSV's texts), "nan", "inf" and "-inf" as
// strings, a missing total time null. Steps are streamed as the run goes (DataBlockStepText),
// the keys and layouts written after them, when they are all known.
class ReportDataBlock {
 public:
  static constexpr std::string_view opening = R"({"format":2,"steps":[)";

  void startTimeStep(const TimeStepIdentity& step);
  void statement(const BudgetStatement& statement);
  // The finished time step: its layout found or added.
  DataBlockStep finishTimeStep();

  // What follows the steps: ],"columns":...,"keys":...,"layouts":...} ("<" written \u003c, so
  // that the text can stand inside a script element).
  void appendClosing(std::string& out) const;

 private:
  // The keys of a page's rows, kept while its terms and partners stay as they were.
  struct PageKeys {
    std::vector<std::string> labels;  // the budget file's bytes
    std::vector<std::int32_t> partners;
    std::vector<std::uint32_t> keys;
    std::uint64_t version = 0;  // counts the times the keys were found
  };
  struct PageVersion {
    const PageKeys* page = nullptr;
    std::uint64_t version = 0;
    bool operator==(const PageVersion&) const = default;
  };
  bool sameRows(const PageKeys& page, const BudgetStatement& statement) const;
  void findKeys(PageKeys& page, const BudgetStatement& statement);
  std::uint32_t keyOf(const std::string& text);

  DataBlockStep open_;
  std::vector<std::uint32_t> layout_;  // of the open time step
  std::map<std::pair<PageKind, std::int32_t>, PageKeys> pages_;
  std::map<std::string, std::uint32_t> keyIndex_;
  std::string keys_;  // the JSON of every key, comma separated
  std::map<std::vector<std::uint32_t>, std::uint32_t> layoutIndex_;
  std::vector<const std::vector<std::uint32_t>*> layouts_;  // in index order
  const std::vector<std::uint32_t>* lastLayout_ = nullptr;
  std::uint32_t lastLayoutIndex_ = 0;
  std::string key_;  // the key being made
  // The pages of the open and of the last finished time step, in the order of their
  // statements: the open step's layout is the last one's when each page comes at its place
  // with the keys it had.
  std::vector<PageVersion> openPages_;
  std::vector<PageVersion> lastPages_;
  bool sameLayout_ = false;
  std::size_t lastValues_ = 0;
  std::size_t lastSingles_ = 0;
};

// A finished step as the data block writes it: [stress_period,time_step,total_time,layout,
// [value,...]].
void appendDataBlockStep(std::string& out, const DataBlockStep& step);

}  // namespace varnostelk
