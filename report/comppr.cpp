#include "report/comppr.h"

#include <algorithm>
#include <span>
#include <vector>

#include "report/listing_pages.h"
#include "report/percent_discrepancy.h"
#include "report/statement_fan_out.h"

namespace varnostelk {

namespace {

// The member zones of one composite zone, in list order; a zone listed twice counts twice.
struct Members {
  std::span<const std::int32_t> zones;

  bool contains(std::int32_t zone) const {
    for (const std::int32_t member : zones) {
      if (member == zone) return true;
    }
    return false;
  }
  // Sums in member order, starting from zero.
  FlowPair termSum(const ZoneFlowTally& tally, std::int32_t slot) const {
    FlowPair sum;
    for (const std::int32_t member : zones) {
      sum.in += tally.zoneTermFlows[member][slot].in;
      sum.out += tally.zoneTermFlows[member][slot].out;
    }
    return sum;
  }
};

// One member's exchange with a zone outside the composite.
struct MemberExchange {
  std::int32_t partner = 0;
  std::uint32_t member = 0;  // its place in the member list
  FlowPair flow;
};

// The exchanges of the members with the zones outside the composite in the order of the sums:
// partner by partner, ascending, and for each the members in list order. Where the partners of
// every zone are known only theirs are here: every other exchange is +0.0, and adding it
// changes no sum.
void gatherMemberExchanges(const ZoneFlowTally& tally, std::int32_t highestZone,
                           const Members& members, std::vector<MemberExchange>& exchanges) {
  exchanges.clear();
  for (std::size_t k = 0; k < members.zones.size(); ++k) {
    tally.forEachExchange(members.zones[k], highestZone,
                          [&](std::int32_t partner, const FlowPair& flow) {
                            if (members.contains(partner)) return;
                            exchanges.push_back({partner, static_cast<std::uint32_t>(k), flow});
                          });
  }
  std::sort(exchanges.begin(), exchanges.end(),
            [](const MemberExchange& a, const MemberExchange& b) {
              return a.partner != b.partner ? a.partner < b.partner : a.member < b.member;
            });
}

}  // namespace

void COMPPR(const TimeStepIdentity& step, const ZoneFlowTally& tally, std::int32_t highestZone,
            const CompositeZoneList& composites, StatementSink& pages) {
  std::vector<TermFlow> terms;
  for (std::int32_t slot = 1; slot < tally.nextTermSlot; ++slot) {
    terms.push_back({labelText(tally.termLabelList[slot]), 0.0, 0.0});
  }
  std::vector<ZoneExchange> exchanges;
  std::vector<MemberExchange> memberExchanges;
  BudgetStatement statement;
  statement.step = step;
  statement.kind = PageKind::composite;
  for (std::int32_t composite = 1; composite <= composites.compositeCount; ++composite) {
    const Members members{
        std::span<const std::int32_t>(composites.members[composite].data() + 1,
                                      static_cast<std::size_t>(composites.memberCount[composite]))};
    double totalIn = 0.0;
    double totalOut = 0.0;
    for (std::int32_t slot = 1; slot < tally.nextTermSlot; ++slot) {
      for (const std::int32_t member : members.zones) {
        totalIn += tally.zoneTermFlows[member][slot].in;
        totalOut += tally.zoneTermFlows[member][slot].out;
      }
    }
    gatherMemberExchanges(tally, highestZone, members, memberExchanges);
    for (const MemberExchange& exchange : memberExchanges) {
      totalIn += exchange.flow.in;
      totalOut += exchange.flow.out;
    }
    if (totalIn == 0.0 && totalOut == 0.0) continue;

    // Every line's sum is formed afresh from zero, apart from the totals.
    for (std::size_t term = 0; term < terms.size(); ++term) {
      const FlowPair sum = members.termSum(tally, static_cast<std::int32_t>(term) + 1);
      terms[term].in = sum.in;
      terms[term].out = sum.out;
    }
    // Each partner's line sums its members' exchanges from zero.
    exchanges.clear();
    for (auto exchange = memberExchanges.begin(); exchange != memberExchanges.end();) {
      const std::int32_t partner = exchange->partner;
      FlowPair sum;
      for (; exchange != memberExchanges.end() && exchange->partner == partner; ++exchange) {
        sum.in += exchange->flow.in;
        sum.out += exchange->flow.out;
      }
      if (sum.in == 0.0 && sum.out == 0.0) continue;
      exchanges.push_back({partner, sum.in, sum.out});
    }
    const char nameCharacter = compositeZoneName(composite);
    statement.zone = composite;
    statement.compositeName = std::string_view(&nameCharacter, 1);
    statement.members = members.zones;
    statement.terms = terms;
    statement.exchanges = exchanges;
    statement.totalIn = totalIn;
    statement.totalOut = totalOut;
    statement.inMinusOut = totalIn - totalOut;
    statement.percentDiscrepancy = percentDiscrepancy(totalIn, totalOut);
    pages.statement(statement);
  }
}

void COMPPR(std::int32_t timeStep, std::int32_t stressPeriod, const ZoneFlowTally& tally,
            std::int32_t highestZone, LineSink& listing, std::string_view reportTitle,
            const CompositeZoneList& composites, BudgetCsv* table) {
  ListingPages listingPages(listing, reportTitle);
  StatementFanOut pages;
  pages.add(listingPages);
  if (table != nullptr) pages.add(*table);
  COMPPR(TimeStepIdentity{stressPeriod, timeStep, std::nullopt}, tally, highestZone, composites,
         pages);
}

}  // namespace varnostelk
