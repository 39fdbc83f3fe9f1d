#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "budget/crossing_connections.h"
#include "budget/exchange_partners.h"
#include "budget/flow_table.h"
#include "budget/zone_flow_tally.h"
#include "budget/zone_runs.h"
#include "budget/zone_term_sums.h"
#include "budgetfile/binary_grid.h"
#include "budgetfile/newer_budget_reader.h"
#include "common/large_table.h"
#include "common/zone_grid.h"

namespace varnostelk {

// What a record of the newer layout is, from its label and storage form.
enum class NewerTermKind {
  cellValues,       // form 1, one value per cell (storage): summed by sign into a slot
  connectionFlows,  // form 1 "FLOW-JA-FACE": flows between zones, and constant-head flow
  notFlow,          // "DATA-...": read and passed over
  packageList,      // form 6 of a package: summed by sign into a slot
  constantHead,     // form 6 "CHD": gives the constant-head cells and takes a slot
  exchange,         // form 6 "FLOW-JA-FACE": flow to another model, then "FLOW-JA-FACE-CHD"
};
NewerTermKind classifyNewerRecord(const NewerRecord& record);
// Term slots the record takes: 0, 1, or 2 for an exchange.
int slotsTakenBy(NewerTermKind kind);
// The record's trimmed label, or for a package its trimmed package name, right-justified in 16
// characters as the pages show labels. A package writing several record texts in a step is
// labelled by each text once the step is complete, by textAndPackageLabel where that is
// another label of the page.
TermLabel newerTermLabel(const NewerRecord& record, NewerTermKind kind);
// "TEXT PACKAGE" right-justified in 16 characters; where longer, the text cut at its end so that
// the package name stays whole (when it leaves room for a character of the text).
TermLabel textAndPackageLabel(std::string_view text, std::string_view package);

// Adds the records of a budget file of the newer layout into the tally of their time step,
// each record its own term in record order:
// - values per cell, each into its cell's zone, inflow when positive, outflow when negative;
// - connection flows: for every cell in increasing order and every neighbour in row order,
//   when the two zones differ and the two cells are not both constant-head, the flow into the
//   cell is inflow of its zone from the neighbour's zone, or outflow to it when negative. Each
//   zone counts its own side, so the tally holds both halves of the exchange matrix;
// - package lists, each entry's flow into its cell's zone by sign;
// - constant head: for every constant-head cell in increasing order and each of its
//   connections to a cell that is not constant-head, the flow q into the constant-head cell
//   adds -q to the inflow of the package's slot in its zone when q < 0, q to the outflow when
//   q > 0; the package's own values are not summed;
// - an exchange: each entry by sign, then a "FLOW-JA-FACE-CHD" term where the entries of
//   constant-head cells count with the opposite sense (added once the step ends, so that a
//   CHD record after the exchange counts too).
// The constant-head cells are those of every "CHD" record of the time step, known only once
// the step is complete: connection flows are added with the constant-head cells of the step
// before, and added again from the budget file at the end of the step where those differ.
// Cells that are removed or pass-through are in no zone.
class ConnectionBudget {
 public:
  // Puts the removed and pass-through cells of `grid` in zone 0 of `zones`.
  ConnectionBudget(const BinaryGrid& grid, ZoneGrid& zones, std::int32_t highestZone);

  // Adds one record (the caller has checked that its slots are free), reading its data part.
  // Rejects a record whose sizes do not fit the grid file, and entries naming no cell of it.
  void add(ZoneFlowTally& tally, const NewerRecord& record, NewerBudgetReader& reader);
  // Completes the time step's tally: connection flows again where the constant-head cells
  // changed, and the constant-head slots. Then starts the next step.
  void finishTimeStep(ZoneFlowTally& tally, const NewerBudgetReader& reader);
  // The pairs of zones that share a connection, when few enough to be worth knowing.
  const std::optional<ExchangePartners>& exchangePartners() const { return crossings_->partners(); }

 private:
  void checkSizes(const NewerRecord& record, NewerTermKind kind,
                  const NewerBudgetReader& reader) const;
  void addCellValues(ZoneFlowTally& tally, NewerBudgetReader& reader, std::int32_t slot);
  // Constant-head cells, ascending, and the crossing connections between two of them (by
  // their index among all crossing connections, ascending): those add nothing.
  struct ConstantHeadSet {
    std::vector<std::uint32_t> cells;
    std::vector<std::uint32_t> bothEnds;
  };
  // The set of `cells`, each constant-head where `ordinals` is not 0.
  ConstantHeadSet constantHeadSetOf(std::vector<std::uint32_t> cells,
                                    const std::uint8_t* ordinals) const;
  void addConnectionFlows(ZoneFlowTally& tally, NewerBudgetReader& reader);
  // Adds a record of connection flows whose values from position p on nextPiece(p) hands out
  // (at least one), with the constant-head cells of `constantHead` and their ordinals: into
  // the exchanges held in pairSums_ and the constant-head sums.
  template <typename NextPiece>
  void addFlows(NextPiece&& nextPiece, const std::uint8_t* ordinals,
                const ConstantHeadSet& constantHead);
  // The tally's exchanges of the zone pairs of crossings_ into pairSums_, and back.
  void takeExchanges(const ZoneFlowTally& tally);
  void putExchanges(ZoneFlowTally& tally) const;
  void addAllConnections(ZoneFlowTally& tally, const NewerBudgetReader& reader,
                         const ConstantHeadSet& constantHead);
  // Calls use(cell index, entry, entry index) for every entry, checking its cell.
  template <typename Use>
  void forEachEntry(NewerBudgetReader& reader, Use&& use);
  void markConstantHead(NewerBudgetReader& reader, std::int32_t slot);
  // Each entry's flow into the slot of its cell's zone by sign, then alsoAdd(cell, zone, entry).
  // hold(cell, zone, entry) first for every entry, in no zone too.
  template <typename AlsoAdd, typename Hold>
  void addListEntries(ZoneFlowTally& tally, NewerBudgetReader& reader, std::int32_t slot,
                      AlsoAdd&& alsoAdd, Hold&& hold);
  // A package's list: "UZF-GWD" held until its package's "UZF-GWD TO-MVR", which books it
  // again net.
  void addPackageList(ZoneFlowTally& tally, const NewerRecord& record, NewerBudgetReader& reader,
                      std::int32_t slot);
  // The labels of the step's package records, once all are known.
  void labelPackageRecords(ZoneFlowTally& tally) const;
  void addExchange(ZoneFlowTally& tally, NewerBudgetReader& reader, std::int32_t slot);
  bool constantHeadCellsChanged() const;
  // At least `records` rows of constant-head sums.
  void keepConstantHeadSums(std::size_t records);

  const BinaryGrid& grid_;
  const ZoneGrid& zones_;
  std::size_t zoneCount_;
  // The runs of cells of one zone, for the sums of values per cell.
  std::vector<ZoneRun> zoneRuns_;
  std::optional<ZoneTermSums> termSums_;
  // The connections between zones, and the exchanges of their zone pairs while a record of
  // connection flows is added.
  std::optional<CrossingConnections> crossings_;
  std::vector<FlowPair> pairSums_;
  // The constant-head cells of the step before (used while connection flows are read) and of
  // the current step: the ordinal of their CHD record in the step, from 1; 0 for other cells.
  LargeTable<std::uint8_t> expectedConstantHead_;
  std::vector<std::uint32_t> expectedCells_;
  ConstantHeadSet expected_;
  std::size_t expectedRecords_ = 0;
  LargeTable<std::uint8_t> constantHead_;
  std::vector<std::uint32_t> constantHeadCells_;
  // The slot of each CHD record of the step, and its sums per zone (rows by ordinal from 1).
  std::vector<std::int32_t> constantHeadSlots_;
  std::vector<std::vector<FlowPair>> constantHeadSums_;
  // The entries of the step's exchanges in zones, in file order, and the slot of each one's
  // "FLOW-JA-FACE-CHD" term.
  struct ExchangeEntry {
    std::uint32_t cell;
    std::int32_t slot;
    std::size_t zone;
    double flow;
  };
  std::vector<ExchangeEntry> exchangeEntries_;
  // The package lists of the step: their slot, package name and record text.
  struct PackageRecord {
    std::int32_t slot;
    std::string package;
    std::string text;
  };
  std::vector<PackageRecord> packageRecords_;
  // The entries of each "UZF-GWD" of the step not yet netted, in file order.
  struct HeldEntry {
    std::uint32_t cell;
    std::size_t zone;
    double flow;
  };
  struct GrossRecord {
    std::int32_t slot;
    std::string package;
    std::vector<HeldEntry> entries;
  };
  std::vector<GrossRecord> grossRecords_;
  // The connection-flow records of the step, to be read again.
  std::vector<NewerRecord> connectionRecords_;
};

}  // namespace varnostelk
