#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "varnostelk/budget_statement.h"

namespace varnostelk {

// A statement that holds what its views show, for tests that make one by hand.
struct OwnedStatement {
  explicit OwnedStatement(PageKind pageKind = PageKind::zone, std::int32_t pageZone = 1,
                          std::string name = {})
      : kind(pageKind), zone(pageZone), compositeName(std::move(name)) {}

  PageKind kind = PageKind::zone;
  std::int32_t zone = 1;
  std::string compositeName;
  struct Term {
    std::string label;
    double in = 0.0;
    double out = 0.0;
  };
  std::vector<Term> terms;
  std::vector<ZoneExchange> exchanges;
  double totalIn = 0.0;
  double totalOut = 0.0;
  double inMinusOut = 0.0;
  float percentDiscrepancy = 0.0F;

  // The statement, its views on this value's storage (valid while it is unchanged).
  const BudgetStatement& statement() {
    flows_.clear();
    for (const Term& term : terms) flows_.push_back({term.label, term.in, term.out});
    made_ = BudgetStatement{};
    made_.kind = kind;
    made_.zone = zone;
    made_.compositeName = compositeName;
    made_.terms = flows_;
    made_.exchanges = exchanges;
    made_.totalIn = totalIn;
    made_.totalOut = totalOut;
    made_.inMinusOut = inMinusOut;
    made_.percentDiscrepancy = percentDiscrepancy;
    return made_;
  }

 private:
  std::vector<TermFlow> flows_;
  BudgetStatement made_;
};

// A time step, with a total time stored as 4-byte or 8-byte real.
inline TimeStepIdentity timeStepOf(std::int32_t stressPeriod, std::int32_t timeStep,
                                   std::optional<TotalTime> time = std::nullopt) {
  return TimeStepIdentity{stressPeriod, timeStep, time};
}

}  // namespace varnostelk
