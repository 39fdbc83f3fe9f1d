/*
 * Books the records of a newer-layout budget file into the tally one time step at a time: add()
 * takes each record as it arrives, and finishTimeStep() must follow the step's last record.
 * Connection flows may come before their step's constant-head cells are known, so they are first
 * added under the cells of the step before. When the two sets differ, finishTimeStep() reads the
 * connection records again and redoes their sums. Exchanges between zones and constant-head flow
 * gather in sums of the class and are then copied to the tally.
 */
#include "budget/connection_budget.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <string>
#include <string_view>

#include "budget/flow_parts.h"
#include "budgetfile/record_messages.h"
#include "common/message_text.h"

namespace varnostelk {

namespace {

// A cell's constant-head record is kept as a one-byte ordinal counted from 1, with 0 for a cell
// that is not constant-head, which leaves 255 records to tell apart.
constexpr std::size_t maxConstantHeadRecords = 255;

// The view returned points into the argument's characters and lasts only as long as they do. Empty
// or all-blank text gives an empty view.
std::string_view trimmedText(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string_view labelOf(const NewerRecord& record) {
  return trimmedText(labelText(record.header.termLabel));
}

// Shorter text gets blanks in front. Text longer than the label loses its front, since only its
// last n characters are copied.
TermLabel rightJustified(std::string_view text) {
  TermLabel label;
  label.fill(' ');
  const std::size_t n = std::min(text.size(), label.size());
  std::copy_n(text.end() - static_cast<std::ptrdiff_t>(n), n,
              label.end() - static_cast<std::ptrdiff_t>(n));
  return label;
}

constexpr std::string_view connectionLabel = "FLOW-JA-FACE";
// Stands in for either hook of addListEntries where nothing more is to be done with an entry.
constexpr auto ignoreEntry = [](std::size_t, std::size_t, const NewerListEntry&) {};
// An unsaturated-zone package's seepage holds the part it hands to the mover, which its next
// record holds again.
constexpr std::string_view grossSeepageText = "UZF-GWD";
constexpr std::string_view movedSeepageText = "UZF-GWD TO-MVR";

// The name is copied out because it is held until the end of the time step, after the record has
// gone by.
std::string packageNameOf(const NewerRecord& record) {
  const RecordName& package = record.names[3];
  return std::string(trimmedText(std::string_view(package.data(), package.size())));
}

}  // namespace

// The order of the tests matters: a DATA- label decides before the storage form is looked at, and
// the connection label means connection flows in the values form but an exchange with another
// model in the list form.
NewerTermKind classifyNewerRecord(const NewerRecord& record) {
  const std::string_view label = labelOf(record);
  if (label.starts_with("DATA-")) return NewerTermKind::notFlow;
  if (record.storageForm == budgetFileFormat::newer::valuesForm) {
    return label == connectionLabel ? NewerTermKind::connectionFlows : NewerTermKind::cellValues;
  }
  if (label == connectionLabel) return NewerTermKind::exchange;
  if (label == "CHD") return NewerTermKind::constantHead;
  return NewerTermKind::packageList;
}

// Must agree with the slots add() takes for each kind. An exchange takes a second one for its
// constant-head part, and connection flows take none because they go to the exchanges and to the
// constant-head records' slots.
int slotsTakenBy(NewerTermKind kind) {
  switch (kind) {
    case NewerTermKind::connectionFlows:
    case NewerTermKind::notFlow:
      return 0;
    case NewerTermKind::exchange:
      return 2;
    default:
      return 1;
  }
}

// With a label of 16 characters, "UZF-GWD TO-MVR" and package "UZF-1" would need 20, so the text
// is cut to 16 - 1 - 5 = 10 and the label reads "UZF-GWD TO UZF-1". A package too long to leave
// room for one character of text is not made room for here; rightJustified then drops characters
// from the front.
TermLabel textAndPackageLabel(std::string_view text, std::string_view package) {
  const std::size_t room = std::tuple_size_v<TermLabel>;
  // The package tells the clashing records apart: the text gives way to it.
  if (text.size() + 1 + package.size() > room && package.size() + 2 <= room) {
    text = trimmedText(text.substr(0, room - 1 - package.size()));
  }
  return rightJustified(std::string(text) + " " + std::string(package));
}

TermLabel newerTermLabel(const NewerRecord& record, NewerTermKind kind) {
  const std::string_view label = labelOf(record);
  // A label ending in "-TO-MVR" keeps its text. "UZF-GWD TO-MVR" has a blank there, does not match
  // and gets its package's name at first; labelPackageRecords puts the text back when the package
  // wrote another text in the step.
  const bool byPackage = kind == NewerTermKind::constantHead || kind == NewerTermKind::exchange ||
                         (kind == NewerTermKind::packageList && !label.ends_with("-TO-MVR"));
  if (!byPackage) return rightJustified(label);
  // A package's record names it fourth (after its model, twice, and the model again); an
  // exchange's names the exchange second.
  const RecordName& package = record.names[kind == NewerTermKind::exchange ? 1 : 3];
  static_assert(budgetFileFormat::newer::ownerNameCount == 4);
  return rightJustified(trimmedText(std::string_view(package.data(), package.size())));
}

// Changes the caller's zone grid in place, so the order of the steps counts: the runs and the
// crossing connections are found from the zone numbers after inactive cells have become zone 0.
// Sums by zone have highestZone + 1 elements so that the zone number is the index.
ConnectionBudget::ConnectionBudget(const BinaryGrid& grid, ZoneGrid& zones,
                                   std::int32_t highestZone)
    : grid_(grid),
      zones_(zones),
      zoneCount_(static_cast<std::size_t>(highestZone) + 1),
      expectedConstantHead_(static_cast<std::size_t>(grid.cellCount)),
      constantHead_(static_cast<std::size_t>(grid.cellCount)) {
  const auto cells = static_cast<std::size_t>(grid.cellCount);
  for (std::size_t cell = 0; cell < cells; ++cell) {
    if (!grid.isActive(cell)) zones.fill(cell, 1, 0);
  }
  // The second argument is a thirty-second of the cell count, held between 4096 and 1048576:
  // 1000000 cells give 31250, while 100000 cells would give 3125 and so get 4096.
  zoneRuns_ = zones.visit([&](auto numbers) {
    return findZoneRuns(numbers, std::min<std::size_t>(std::max<std::size_t>(4096, cells / 32),
                                                       std::size_t{1} << 20));
  });
  termSums_.emplace(zoneRuns_);
  crossings_.emplace(grid, zones, highestZone);
  // One sum for each pair of zones that share a crossing connection; crossings_->pairs() holds
  // indexes into it.
  pairSums_.resize(crossings_->zonePairs().size());
}

// Run before any value of the record is used, because addFlows and addCellValues index the grid's
// tables by position in the record and rely on the counts being equal.
void ConnectionBudget::checkSizes(const NewerRecord& record, NewerTermKind kind,
                                  const NewerBudgetReader& reader) const {
  const auto differs = [&](const std::string& what, std::size_t fieldOffset) {
    reader.fail(what + ": the budget file and the binary grid file are not of one model",
                record.offset + fieldOffset);
  };
  // Named only when one differs: the text costs more than the checks.
  const auto name = [&] { return reader.recordName(); };
  if (kind == NewerTermKind::connectionFlows) {
    if (record.valueCount != static_cast<std::uint64_t>(grid_.connectionCount)) {
      differs("record " + name() + " holds " + std::to_string(record.valueCount) +
                  " connection flows where the binary grid file " +
                  quotedForMessage(grid_.fileName, 80) + " has " +
                  std::to_string(grid_.connectionCount) + " connections (its NJA)",
              budgetFileFormat::columnCountOffset);
    }
    // The grid's columns, rows and layers are not compared for this kind: its count of connections
    // stands in the column field.
    return;
  }
  if (kind == NewerTermKind::cellValues &&
      record.valueCount != static_cast<std::uint64_t>(grid_.cellCount)) {
    differs("record " + name() + " holds " + std::to_string(record.valueCount) +
                " values where the binary grid file has " + std::to_string(grid_.cellCount) +
                " cells",
            budgetFileFormat::columnCountOffset);
  }
  if (grid_.kind != GridKind::structured) return;
  // A structured grid's records give its sizes, as those of the older layout do.
  const BudgetRecordHeader& header = record.header;
  const auto otherSize = [&](std::int64_t count, std::int64_t gridCount, std::string_view what,
                             std::size_t fieldOffset) {
    if (count != gridCount) {
      differs(recordMessage::otherSize(name(), count, what, "the binary grid file", gridCount),
              fieldOffset);
    }
  };
  otherSize(header.columnCount, grid_.columns, "columns", budgetFileFormat::columnCountOffset);
  otherSize(header.rowCount, grid_.rows, "rows", budgetFileFormat::rowCountOffset);
  // The header holds the layer count negated, so -3 matches a grid of 3 layers. It is widened
  // before the sign is turned, since the lowest 32-bit number has no positive counterpart.
  otherSize(-static_cast<std::int64_t>(header.layerCount), grid_.layers, "layers",
            budgetFileFormat::layerCountOffset);
}

// A record's slot is taken, and its label set, before its data is read. Records that are not flow
// take no slot and skip the size check, but their data must still be passed over to bring the
// reader to the next record.
void ConnectionBudget::add(ZoneFlowTally& tally, const NewerRecord& record,
                           NewerBudgetReader& reader) {
  const NewerTermKind kind = classifyNewerRecord(record);
  if (kind != NewerTermKind::notFlow) checkSizes(record, kind, reader);
  const auto takeSlot = [&](const TermLabel& label) {
    const std::int32_t slot = tally.nextTermSlot;
    tally.termLabelList[static_cast<std::size_t>(slot)] = label;
    tally.nextTermSlot = slot + 1;
    return slot;
  };
  switch (kind) {
    case NewerTermKind::notFlow:
      reader.skipData();
      return;
    case NewerTermKind::connectionFlows:
      addConnectionFlows(tally, reader);
      return;
    case NewerTermKind::cellValues:
      addCellValues(tally, reader, takeSlot(newerTermLabel(record, kind)));
      return;
    case NewerTermKind::packageList:
      addPackageList(tally, record, reader, takeSlot(newerTermLabel(record, kind)));
      return;
    case NewerTermKind::constantHead:
      markConstantHead(reader, takeSlot(newerTermLabel(record, kind)));
      return;
    case NewerTermKind::exchange: {
      const std::int32_t slot = takeSlot(newerTermLabel(record, kind));
      // Taken straight after the exchange's own slot, because addExchange reaches it as slot + 1.
      takeSlot(rightJustified("FLOW-JA-FACE-CHD"));
      addExchange(tally, reader, slot);
      return;
    }
  }
}

// The values come in pieces without their cell numbers, so a running count gives each piece its
// first cell. The sums are loaded from the tally by start() and reach it again only with
// storeTo().
void ConnectionBudget::addCellValues(ZoneFlowTally& tally, NewerBudgetReader& reader,
                                     std::int32_t slot) {
  termSums_->start(tally, slot);
  zones_.visit([&](auto zones) {
    std::size_t cell = 0;
    for (auto values = reader.nextValues(); !values.empty(); values = reader.nextValues()) {
      termSums_->add(zones.data(), cell, values);
      cell += values.size();
    }
  });
  termSums_->storeTo(tally, slot);
}

template <typename Use>
void ConnectionBudget::forEachEntry(NewerBudgetReader& reader, Use&& use) {
  // Entries are taken at most 256 at a time. The third argument passed to use, like the one to
  // entryOffset, counts within the latest piece and not within the record.
  std::array<NewerListEntry, 256> entries;
  std::int32_t left = reader.record().entryCount;
  while (left > 0) {
    const std::size_t count = reader.nextEntries(entries);
    for (std::size_t k = 0; k < count; ++k) {
      const std::int32_t cell = entries[k].cell;
      if (cell < 1 || cell > grid_.cellCount) {
        reader.fail(recordMessage::cellOutsideGrid(reader.recordName(), cell, grid_.cellCount),
                    reader.entryOffset(k));
      }
      // The file counts cells from 1, the tables from 0. The range check above must come first, as
      // the callers index by this number unchecked.
      use(static_cast<std::size_t>(cell - 1), entries[k], k);
    }
    left -= static_cast<std::int32_t>(count);
  }
}

void ConnectionBudget::markConstantHead(NewerBudgetReader& reader, std::int32_t slot) {
  // Checked before the slot is added: a 256th record would get ordinal 256, which wraps to 0 in a
  // byte and would read as not constant-head.
  if (constantHeadSlots_.size() == maxConstantHeadRecords) {
    reader.fail("record " + reader.recordName() + " is the " +
                    std::to_string(maxConstantHeadRecords + 1) +
                    "th constant-head record of its time step; at most " +
                    std::to_string(maxConstantHeadRecords) + " are read",
                reader.record().offset);
  }
  constantHeadSlots_.push_back(slot);
  // Makes sure this record has its row of sums even when no connection record comes in the step;
  // finishTimeStep reads one row for each slot.
  keepConstantHeadSums(constantHeadSlots_.size());
  const auto ordinal = static_cast<std::uint8_t>(constantHeadSlots_.size());
  forEachEntry(reader, [&](std::size_t cell, const NewerListEntry&, std::size_t) {
    // The first record to name a cell keeps it, so a cell's flow is counted under one slot. This
    // also keeps constantHeadCells_ free of duplicates, on which constantHeadCellsChanged relies.
    if (constantHead_[cell] != 0) return;
    constantHead_[cell] = ordinal;
    constantHeadCells_.push_back(static_cast<std::uint32_t>(cell));
  });
}

template <typename AlsoAdd, typename Hold>
void ConnectionBudget::addListEntries(ZoneFlowTally& tally, NewerBudgetReader& reader,
                                      std::int32_t slot, AlsoAdd&& alsoAdd, Hold&& hold) {
  zones_.visit([&](auto zones) {
    forEachEntry(reader, [&](std::size_t cell, const NewerListEntry& entry, std::size_t) {
      const auto zone = static_cast<std::size_t>(zones[cell]);
      // Called before zone 0 is turned away, so that held lists have one element for each entry of
      // the record and their indexes still match between two records. alsoAdd sees only entries in
      // a zone.
      hold(cell, zone, entry);
      if (zone == 0) return;
      FlowPair& sum = tally.zoneTermFlows[zone][static_cast<std::size_t>(slot)];
      sum.in += positivePart(entry.flow);
      sum.out += negativePart(entry.flow);
      alsoAdd(cell, zone, entry);
    });
  });
}

void ConnectionBudget::addPackageList(ZoneFlowTally& tally, const NewerRecord& record,
                                      NewerBudgetReader& reader, std::int32_t slot) {
  std::string package = packageNameOf(record);
  const std::string_view text = labelOf(record);
  packageRecords_.push_back({slot, package, std::string(text)});
  if (text == grossSeepageText) {
    GrossRecord& gross = grossRecords_.emplace_back(GrossRecord{slot, std::move(package), {}});
    addListEntries(tally, reader, slot, ignoreEntry,
                   [&](std::size_t cell, std::size_t zone, const NewerListEntry& entry) {
                     // The reference stays good because nothing is added to grossRecords_ while
                     // this record is read.
                     gross.entries.push_back({static_cast<std::uint32_t>(cell), zone, entry.flow});
                   });
    return;
  }
  if (text != movedSeepageText) {
    addListEntries(tally, reader, slot, ignoreEntry, ignoreEntry);
    return;
  }
  std::vector<HeldEntry> moved;
  addListEntries(tally, reader, slot, ignoreEntry,
                 [&](std::size_t cell, std::size_t zone, const NewerListEntry& entry) {
                   moved.push_back({static_cast<std::uint32_t>(cell), zone, entry.flow});
                 });
  // The package's seepage booked again net: each entry less the moved entry of its index and
  // cell.
  const auto gross = std::find_if(grossRecords_.rbegin(), grossRecords_.rend(),
                                  [&](const GrossRecord& held) { return held.package == package; });
  // Without a gross record of the package in this step, the moved entries stay booked in their own
  // slot and nothing is netted.
  if (gross == grossRecords_.rend()) return;
  const auto grossSlot = static_cast<std::size_t>(gross->slot);
  // The zones are all cleared before any net flow is added, because several entries may share a
  // zone. The slot belongs to this one record, so no other flow is lost.
  for (const HeldEntry& entry : gross->entries) {
    if (entry.zone != 0) tally.zoneTermFlows[entry.zone][grossSlot] = FlowPair{};
  }
  for (std::size_t k = 0; k < gross->entries.size(); ++k) {
    const HeldEntry& entry = gross->entries[k];
    if (entry.zone == 0) continue;
    // A gross flow of 5 with a moved flow of 2 at the same index and cell is booked as 3. An entry
    // without such a partner keeps its gross flow.
    const double net =
        k < moved.size() && moved[k].cell == entry.cell ? entry.flow - moved[k].flow : entry.flow;
    FlowPair& sum = tally.zoneTermFlows[entry.zone][grossSlot];
    sum.in += positivePart(net);
    sum.out += negativePart(net);
  }
  // Removes the record so that a later moved record of the package cannot be taken from it a
  // second time. The expression turns the reverse iterator into a forward one to the same element.
  grossRecords_.erase(std::next(gross).base());
}

// Called once the step's records are all in, as a later record can be the one that gives a package
// its second text.
void ConnectionBudget::labelPackageRecords(ZoneFlowTally& tally) const {
  // A package that writes several record texts in the step: each record by its text.
  std::vector<std::size_t> byText;
  for (std::size_t k = 0; k < packageRecords_.size(); ++k) {
    const PackageRecord& record = packageRecords_[k];
    const bool severalTexts = std::any_of(
        packageRecords_.begin(), packageRecords_.end(), [&](const PackageRecord& other) {
          return other.package == record.package && other.text != record.text;
        });
    if (!severalTexts) continue;
    tally.termLabelList[static_cast<std::size_t>(record.slot)] = rightJustified(record.text);
    byText.push_back(k);
  }
  // Where such a label is another's on the page, the package follows its text.
  std::vector<std::size_t> clashing;
  // Clashes are all collected before any label is changed. If packages A and B both wrote the same
  // text and A were relabelled at once, B would no longer find a clash and would stay without its
  // package.
  for (const std::size_t k : byText) {
    const auto slot = static_cast<std::size_t>(packageRecords_[k].slot);
    for (std::size_t other = 1; other < static_cast<std::size_t>(tally.nextTermSlot); ++other) {
      if (other != slot && tally.termLabelList[other] == tally.termLabelList[slot]) {
        clashing.push_back(k);
        break;
      }
    }
  }
  for (const std::size_t k : clashing) {
    const PackageRecord& record = packageRecords_[k];
    tally.termLabelList[static_cast<std::size_t>(record.slot)] =
        textAndPackageLabel(record.text, record.package);
  }
}

void ConnectionBudget::addExchange(ZoneFlowTally& tally, NewerBudgetReader& reader,
                                   std::int32_t slot) {
  // A constant-head cell's own value leaves out what crosses to the other model: its entries
  // count again, with the opposite sense, once the step's constant-head cells are all known.
  addListEntries(
      tally, reader, slot,
      [&](std::size_t cell, std::size_t zone, const NewerListEntry& entry) {
        // The zone is never 0 here, since addListEntries leaves before this hook for cells outside
        // the zones.
        exchangeEntries_.push_back({static_cast<std::uint32_t>(cell), slot + 1, zone, entry.flow});
      },
      ignoreEntry);
}

// Sorting the cells puts their rows in ascending order, so bothEnds comes out ascending too.
// addFlows needs both lists that way, because it walks each with one index that only moves
// forward.
ConnectionBudget::ConstantHeadSet ConnectionBudget::constantHeadSetOf(
    std::vector<std::uint32_t> cells, const std::uint8_t* ordinals) const {
  ConstantHeadSet set;
  std::sort(cells.begin(), cells.end());
  set.cells = std::move(cells);
  const std::uint32_t* positions = crossings_->positions();
  for (const std::uint32_t cell : set.cells) {
    const std::size_t end = grid_.rowStart(cell + 1);
    // Starts at the first crossing at or after the cell's row and stops at the row's end, so only
    // this cell's crossings are looked at.
    for (std::size_t k = crossings_->firstFrom(grid_.rowStart(cell));
         k < crossings_->size() && positions[k] < end; ++k) {
      const auto neighbour = static_cast<std::size_t>(grid_.neighbour(cell, positions[k]));
      if (ordinals[neighbour] != 0) set.bothEnds.push_back(static_cast<std::uint32_t>(k));
    }
  }
  return set;
}

// Loads the totals so far, so that further connection records of a step add to them. Until
// putExchanges writes them back, pairSums_ holds the current values and the tally's are out of
// date.
void ConnectionBudget::takeExchanges(const ZoneFlowTally& tally) {
  const std::span<const CrossingConnections::ZonePair> pairs = crossings_->zonePairs();
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    pairSums_[k] = tally.zoneExchangeMatrix.at(pairs[k].zone, pairs[k].partner);
  }
}

void ConnectionBudget::putExchanges(ZoneFlowTally& tally) const {
  const std::span<const CrossingConnections::ZonePair> pairs = crossings_->zonePairs();
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    tally.zoneExchangeMatrix.at(pairs[k].zone, pairs[k].partner) = pairSums_[k];
  }
}

// Adds one record's connection flows to pairSums_ and constantHeadSums_. nextPiece(position) must
// return a non-empty run of values starting at that position; the positions asked for never go
// back, so a reader that only moves forward will do. `ordinals` and `constantHead` must describe
// the same cells, and constantHeadSums_ needs a row for every ordinal.
template <typename NextPiece>
void ConnectionBudget::addFlows(NextPiece&& nextPiece, const std::uint8_t* ordinals,
                                const ConstantHeadSet& constantHead) {
  constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
  // Counted in values: 256 doubles are 2048 bytes, or 32 cache lines of 64 bytes.
  constexpr std::size_t prefetchDistance = 256;
  const std::uint32_t* positions = crossings_->positions();
  const std::uint32_t* pairs = crossings_->pairs();
  const std::size_t crossingCount = crossings_->size();
  FlowPair* sums = pairSums_.data();
  const std::vector<std::uint32_t>& bothEnds = constantHead.bothEnds;
  const std::vector<std::uint32_t>& cells = constantHead.cells;
  // The next crossing connection, the next of those between two constant-head cells, the next
  // constant-head cell and the next position of its row (the first is its own).
  std::size_t crossing = 0;
  std::size_t skip = 0;
  std::size_t constantHeadCell = 0;
  std::size_t rowPosition = none;
  // Passes over constant-head cells whose row holds only their own position, as they have no
  // connection to add.
  const auto findRow = [&] {
    for (; constantHeadCell < cells.size(); ++constantHeadCell) {
      const std::size_t cell = cells[constantHeadCell];
      if (grid_.rowStart(cell) + 1 < grid_.rowStart(cell + 1)) {
        rowPosition = grid_.rowStart(cell) + 1;
        return;
      }
    }
    rowPosition = none;
  };
  findRow();
  zones_.visit([&](auto zones) {
    for (;;) {
      // Whichever comes first, a crossing or a constant-head row, decides where to read next, so
      // neither index is ever behind the piece. `none` is the largest number and gives way to any
      // real position.
      const std::size_t position =
          std::min<std::size_t>(crossing < crossingCount ? positions[crossing] : none, rowPosition);
      if (position == none) return;
      // The values from `position` on: those between are never looked at.
      const std::span<const double> piece = nextPiece(position);
      const double* values = piece.data();
      const std::size_t end = position + piece.size();
      // Every crossing connection in the piece into its pair's exchange, as a walk over every
      // connection of every cell adds them.
      const std::size_t stop = static_cast<std::size_t>(
          std::lower_bound(positions + crossing, positions + crossingCount, end) - positions);
      while (crossing < stop) {
        // With crossing 4, stop 10 and the next both-ends crossing 7, the inner loop adds 4, 5 and
        // 6, crossing 7 is passed over, and the next round adds 8 and 9.
        const std::size_t until =
            skip < bothEnds.size() && bothEnds[skip] < stop ? bothEnds[skip] : stop;
        for (; crossing < until; ++crossing) {
          const std::size_t at = positions[crossing] - position;
          // The values are read once, from memory: asked for some lines ahead.
          if (at + prefetchDistance < piece.size())
            __builtin_prefetch(values + at + prefetchDistance);
          const double q = values[at];
          FlowPair& sum = sums[pairs[crossing]];
          sum.in += positivePart(q);
          sum.out += negativePart(q);
        }
        if (crossing < stop) {
          // Between two constant-head cells.
          ++crossing;
          ++skip;
        }
      }
      // The rows of the constant-head cells in the piece: the flow from each cell that is not
      // constant-head.
      while (rowPosition < end) {
        const std::size_t cell = cells[constantHeadCell];
        const std::size_t rowEnd = grid_.rowStart(cell + 1);
        const std::size_t last = std::min(rowEnd, end);
        const auto zone = static_cast<std::size_t>(zones[cell]);
        if (zone != 0) {
          FlowPair& sum = constantHeadSums_[ordinals[cell] - 1u][zone];
          for (std::size_t p = rowPosition; p < last; ++p) {
            // Flow between two constant-head cells counts neither here nor in the exchanges.
            if (ordinals[static_cast<std::size_t>(grid_.neighbour(cell, p))] != 0) continue;
            const double q = values[p - position];
            // The parts are swapped against the exchange sums: what the cell passes on to its
            // neighbours is what the constant head brings in.
            sum.in += negativePart(q);
            sum.out += positivePart(q);
          }
        }
        // A row can run past the piece: with a row ending at 107 and a piece ending at 104, the
        // positions up to 103 are added now and 104 is where the next piece may start.
        if (last < rowEnd) {
          rowPosition = last;
          break;
        }
        ++constantHeadCell;
        findRow();
      }
    }
  });
}

void ConnectionBudget::addConnectionFlows(ZoneFlowTally& tally, NewerBudgetReader& reader) {
  // Kept so that finishTimeStep can have the values read again if the expected constant-head cells
  // prove wrong.
  connectionRecords_.push_back(reader.record());
  keepConstantHeadSums(expectedRecords_);
  takeExchanges(tally);
  std::size_t taken = 0;  // positions read or passed over so far
  addFlows(
      [&](std::size_t position) {
        // `taken` is the end of the last piece, and addFlows never asks for an earlier position,
        // so the difference cannot go below zero.
        reader.skipValues(position - taken);
        const std::span<const double> values = reader.nextValues();
        taken = position + values.size();
        return values;
      },
      expectedConstantHead_.data(), expected_);
  putExchanges(tally);
  // addFlows stops after the last position it needs; the rest of the record must be passed over
  // before the next one can be read.
  reader.skipData();
}

// Starts again from nothing: exchanges and constant-head sums are cleared, since both were
// gathered under the wrong cells, and the step's connection records are then added in their first
// order under the cells now known.
void ConnectionBudget::addAllConnections(ZoneFlowTally& tally, const NewerBudgetReader& reader,
                                         const ConstantHeadSet& constantHead) {
  tally.clearExchanges(static_cast<std::int32_t>(zoneCount_) - 1);
  for (std::vector<FlowPair>& sums : constantHeadSums_) {
    std::fill(sums.begin(), sums.end(), FlowPair{});
  }
  keepConstantHeadSums(constantHeadSlots_.size());
  takeExchanges(tally);
  LargeTable<double> buffer(1 << 16);
  for (const NewerRecord& record : connectionRecords_) {
    addFlows(
        [&](std::size_t position) {
          // The last piece is cut at the record's end: with 100000 values and position 90000,
          // 10000 values are read instead of 65536.
          const auto held = static_cast<std::size_t>(
              std::min<std::uint64_t>(buffer.size(), record.valueCount - position));
          reader.readValuesAgain(record, position, buffer.span().first(held));
          return std::span<const double>(buffer.data(), held);
        },
        constantHead_.data(), constantHead);
  }
  putExchanges(tally);
}

// Only adds rows, filled with zeros; existing rows keep what they have gathered.
void ConnectionBudget::keepConstantHeadSums(std::size_t records) {
  while (constantHeadSums_.size() < records) constantHeadSums_.emplace_back(zoneCount_);
}

// Equal counts and equal ordinals for every cell of this step mean equal sets, because neither
// list has duplicates. A cell that moved to another record counts as a change too, since its flow
// belongs in another slot.
bool ConnectionBudget::constantHeadCellsChanged() const {
  if (constantHeadCells_.size() != expectedCells_.size()) return true;
  for (const std::uint32_t cell : constantHeadCells_) {
    if (expectedConstantHead_[cell] != constantHead_[cell]) return true;
  }
  return false;
}

// The order of the steps matters: exchange entries need this step's marks, the comparison needs
// the old expected ones, and both are overwritten further down.
void ConnectionBudget::finishTimeStep(ZoneFlowTally& tally, const NewerBudgetReader& reader) {
  for (const ExchangeEntry& entry : exchangeEntries_) {
    // Only now are the marks complete, as a constant-head record may follow the exchange record.
    if (constantHead_[entry.cell] == 0) continue;
    FlowPair& chd = tally.zoneTermFlows[entry.zone][static_cast<std::size_t>(entry.slot)];
    chd.in += negativePart(entry.flow);
    chd.out += positivePart(entry.flow);
  }
  exchangeEntries_.clear();
  labelPackageRecords(tally);
  packageRecords_.clear();
  grossRecords_.clear();
  const bool changed = constantHeadCellsChanged();
  // This step's constant-head cells, which the next step expects.
  ConstantHeadSet next;
  // The cells are passed as a copy, so sorting leaves constantHeadCells_ as it is. When nothing
  // changed, expected_ still fits and is kept.
  if (changed) next = constantHeadSetOf(constantHeadCells_, constantHead_.data());
  if (!connectionRecords_.empty() && changed) addAllConnections(tally, reader, next);
  for (std::size_t k = 0; k < constantHeadSlots_.size(); ++k) {
    const auto slot = static_cast<std::size_t>(constantHeadSlots_[k]);
    for (std::size_t zone = 1; zone < zoneCount_; ++zone) {
      // Assigned and not added, as nothing else writes to a constant-head record's slot.
      tally.zoneTermFlows[zone][slot] = constantHeadSums_[k][zone];
    }
  }
  // The cells of this step are those expected in the next.
  for (const std::uint32_t cell : expectedCells_) expectedConstantHead_[cell] = 0;
  // The old marks had to be cleared first: a cell found in both steps would otherwise lose its new
  // ordinal.
  for (const std::uint32_t cell : constantHeadCells_) {
    expectedConstantHead_[cell] = constantHead_[cell];
    constantHead_[cell] = 0;
  }
  // The swap lets the two lists reuse each other's memory from step to step.
  expectedCells_.swap(constantHeadCells_);
  constantHeadCells_.clear();
  if (changed) expected_ = std::move(next);
  expectedRecords_ = constantHeadSlots_.size();
  constantHeadSlots_.clear();
  // Dropping the rows makes the next step begin at zero, since keepConstantHeadSums clears nothing
  // itself.
  constantHeadSums_.clear();
  connectionRecords_.clear();
}

}  // namespace varnostelk
