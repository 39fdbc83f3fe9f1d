// A front end that knows the library by its public header alone: it works out the budgets of
// a model from a zone file, then from the same zones held in memory, and checks that both give
// the same statements, number for number.
//
//   zone_array_front_end DIRECTORY BUDGET_FILE ZONE_FILE
//
// Runs in DIRECTORY (where the zone file's EXTERNAL arrays lie). Exits 0 when the statements
// agree, 1 with a line on standard error saying where they differ.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "varnostelk/varnostelk.h"

namespace {

// A statement with copies of what its views show.
struct Kept {
  varnostelk::TimeStepIdentity step;
  varnostelk::PageKind kind;
  std::int32_t zone;
  std::string compositeName;
  std::vector<std::int32_t> members;
  std::vector<std::string> labels;
  std::vector<double> termIn, termOut;
  std::vector<varnostelk::ZoneExchange> exchanges;
  double totalIn, totalOut, inMinusOut;
  float percentDiscrepancy;

  bool operator==(const Kept&) const = default;
};

class Keeper final : public varnostelk::StatementSink {
 public:
  void startTimeStep(const varnostelk::TimeStepIdentity&) override { ++timeSteps; }
  void statement(const varnostelk::BudgetStatement& s) override {
    Kept kept{s.step,
              s.kind,
              s.zone,
              std::string(s.compositeName),
              {s.members.begin(), s.members.end()},
              {},
              {},
              {},
              {s.exchanges.begin(), s.exchanges.end()},
              s.totalIn,
              s.totalOut,
              s.inMinusOut,
              s.percentDiscrepancy};
    for (const varnostelk::TermFlow& term : s.terms) {
      kept.labels.emplace_back(term.label);
      kept.termIn.push_back(term.in);
      kept.termOut.push_back(term.out);
    }
    statements.push_back(std::move(kept));
  }
  void finishRun(const varnostelk::RunEnd& end) override { complete = end.complete; }

  std::vector<Kept> statements;
  int timeSteps = 0;
  bool complete = false;
};

Keeper run(const std::string& budgetFile, const varnostelk::ZoneInput& zones) {
  Keeper keeper;
  varnostelk::StatementSink* const sinks[] = {&keeper};
  varnostelk::runBudget(varnostelk::BudgetInput{budgetFile}, zones, varnostelk::RunOptions{},
                        sinks);
  return keeper;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: zone_array_front_end DIRECTORY BUDGET_FILE ZONE_FILE\n");
    return 2;
  }
  if (::chdir(argv[1]) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  try {
    const Keeper fromFile = run(argv[2], varnostelk::ZoneInput::fromFile(argv[3]));
    const varnostelk::ZoneArray zones = varnostelk::readZoneFile(argv[3]);
    const Keeper fromArray = run(argv[2], varnostelk::ZoneInput::fromArray(zones));
    if (!fromFile.complete || !fromArray.complete || fromFile.statements.empty()) {
      std::fprintf(stderr, "a run did not report a complete budget\n");
      return 1;
    }
    if (fromArray.timeSteps != fromFile.timeSteps ||
        fromArray.statements.size() != fromFile.statements.size()) {
      std::fprintf(stderr,
                   "%zu statements in %d time steps from the array, %zu in %d from the file\n",
                   fromArray.statements.size(), fromArray.timeSteps, fromFile.statements.size(),
                   fromFile.timeSteps);
      return 1;
    }
    for (std::size_t i = 0; i < fromFile.statements.size(); ++i) {
      if (!(fromArray.statements[i] == fromFile.statements[i])) {
        std::fprintf(stderr, "statement %zu differs\n", i + 1);
        return 1;
      }
    }
    std::printf("%zu statements of %d time steps agree (library %s, %d layers of %d x %d cells)\n",
                fromFile.statements.size(), fromFile.timeSteps,
                std::string(varnostelk::libraryVersion()).c_str(), zones.layers, zones.rows,
                zones.columns);
  } catch (const varnostelk::Error& failure) {
    std::fprintf(stderr, "zone_array_front_end: %s\n", failure.what());
    return 1;
  }
  return 0;
}
