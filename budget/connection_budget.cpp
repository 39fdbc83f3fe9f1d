#include "budget/connection_budget.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#include "budget/flow_parts.h"
#include "budgetfile/record_messages.h"
#include "common/message_text.h"

namespace varnostelk {

namespace {

constexpr std::size_t maxConstantHeadRecords = 255;

std::string_view trimmedText(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string_view labelOf(const NewerRecord& record) {
  return trimmedText(labelText(record.header.termLabel));
}

TermLabel rightJustified(std::string_view text) {
  TermLabel label;
  label.fill(' ');
  const std::size_t n = std::min(text.size(), label.size());
  std::copy_n(text.end() - static_cast<std::ptrdiff_t>(n), n,
              label.end() - static_cast<std::ptrdiff_t>(n));
  return label;
}

constexpr std::string_view connectionLabel = "FLOW-JA-FACE";

}  // namespace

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

TermLabel newerTermLabel(const NewerRecord& record, NewerTermKind kind) {
  const std::string_view label = labelOf(record);
  const bool byPackage = kind == NewerTermKind::constantHead || kind == NewerTermKind::exchange ||
                         (kind == NewerTermKind::packageList && !label.ends_with("-TO-MVR"));
  if (!byPackage) return rightJustified(label);
  // A package's record names it fourth (after its model, twice, and the model again); an
  // exchange's names the exchange second.
  const RecordName& package = record.names[kind == NewerTermKind::exchange ? 1 : 3];
  static_assert(budgetFileFormat::newer::ownerNameCount == 4);
  return rightJustified(trimmedText(std::string_view(package.data(), package.size())));
}

ConnectionBudget::ConnectionBudget(const BinaryGrid& grid, ZoneGrid& zones,
                                   std::int32_t highestZone)
    : grid_(grid),
      zones_(zones),
      zoneCount_(static_cast<std::size_t>(highestZone) + 1),
      crossesZones_(static_cast<std::size_t>(grid.cellCount)),
      attend_(static_cast<std::size_t>(grid.cellCount)),
      expectedConstantHead_(static_cast<std::size_t>(grid.cellCount)),
      constantHead_(static_cast<std::size_t>(grid.cellCount)) {
  const auto cells = static_cast<std::size_t>(grid.cellCount);
  for (std::size_t cell = 0; cell < cells; ++cell) {
    if (!grid.isActive(cell)) zones.fill(cell, 1, 0);
  }
  zoneRuns_ = zones.visit([&](auto numbers) {
    return findZoneRuns(numbers, std::min<std::size_t>(std::max<std::size_t>(4096, cells / 32),
                                                       std::size_t{1} << 20));
  });
  termSums_.emplace(zoneRuns_);
  ExchangePartners::Finder partners(highestZone);
  // Over every connection: the zone numbers are read as their own type, and the tables'
  // addresses once, not at every position.
  const BinaryGrid::Neighbours neighbours = grid.neighbours();
  std::uint8_t* crosses = crossesZones_.data();
  std::uint8_t* attend = attend_.data();
  const auto highest = static_cast<std::size_t>(highestZone);
  zones.visit([&](auto numbers) {
    const auto* zoneOf = numbers.data();
    for (std::size_t cell = 0; cell < cells; ++cell) {
      const std::size_t zone = zoneOf[cell];
      const std::size_t first = neighbours.rowStart(cell) + 1;
      const std::size_t end = neighbours.rowStart(cell + 1);
      for (std::size_t p = first; p < end; ++p) {
        const std::size_t partner = zoneOf[static_cast<std::size_t>(neighbours(cell, p))];
        if (partner != zone) {
          const std::size_t place = p - first;
          crosses[cell] |= place < wholeRowBit ? static_cast<std::uint8_t>(1u << place)
                                               : static_cast<std::uint8_t>(1u << wholeRowBit);
          attend[cell] = 1;
          // Numbers above the highest zone are not the run's zones (the run refuses them).
          if (!partners.tooMany() && zone <= highest && partner <= highest) {
            partners.note(zone, partner);
          }
        }
      }
    }
  });
  exchangePartners_ = partners.partners();
}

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
  otherSize(-static_cast<std::int64_t>(header.layerCount), grid_.layers, "layers",
            budgetFileFormat::layerCountOffset);
}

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
      addListEntries(tally, reader, takeSlot(newerTermLabel(record, kind)),
                     [](std::size_t, std::size_t, const NewerListEntry&) {});
      return;
    case NewerTermKind::constantHead:
      markConstantHead(reader, takeSlot(newerTermLabel(record, kind)));
      return;
    case NewerTermKind::exchange: {
      const std::int32_t slot = takeSlot(newerTermLabel(record, kind));
      takeSlot(rightJustified("FLOW-JA-FACE-CHD"));
      addExchange(tally, reader, slot);
      return;
    }
  }
}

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
      use(static_cast<std::size_t>(cell - 1), entries[k], k);
    }
    left -= static_cast<std::int32_t>(count);
  }
}

void ConnectionBudget::markConstantHead(NewerBudgetReader& reader, std::int32_t slot) {
  if (constantHeadSlots_.size() == maxConstantHeadRecords) {
    reader.fail("record " + reader.recordName() + " is the " +
                    std::to_string(maxConstantHeadRecords + 1) +
                    "th constant-head record of its time step; at most " +
                    std::to_string(maxConstantHeadRecords) + " are read",
                reader.record().offset);
  }
  constantHeadSlots_.push_back(slot);
  keepConstantHeadSums(constantHeadSlots_.size());
  const auto ordinal = static_cast<std::uint8_t>(constantHeadSlots_.size());
  forEachEntry(reader, [&](std::size_t cell, const NewerListEntry&, std::size_t) {
    if (constantHead_[cell] != 0) return;
    constantHead_[cell] = ordinal;
    constantHeadCells_.push_back(static_cast<std::uint32_t>(cell));
  });
}

template <typename AlsoAdd>
void ConnectionBudget::addListEntries(ZoneFlowTally& tally, NewerBudgetReader& reader,
                                      std::int32_t slot, AlsoAdd&& alsoAdd) {
  zones_.visit([&](auto zones) {
    forEachEntry(reader, [&](std::size_t cell, const NewerListEntry& entry, std::size_t) {
      const auto zone = static_cast<std::size_t>(zones[cell]);
      if (zone == 0) return;
      FlowPair& sum = tally.zoneTermFlows[zone][static_cast<std::size_t>(slot)];
      sum.in += positivePart(entry.flow);
      sum.out += negativePart(entry.flow);
      alsoAdd(cell, zone, entry);
    });
  });
}

void ConnectionBudget::addExchange(ZoneFlowTally& tally, NewerBudgetReader& reader,
                                   std::int32_t slot) {
  // A constant-head cell's own value leaves out what crosses to the other model: its entries
  // count again, with the opposite sense, once the step's constant-head cells are all known.
  addListEntries(
      tally, reader, slot, [&](std::size_t cell, std::size_t zone, const NewerListEntry& entry) {
        exchangeEntries_.push_back({static_cast<std::uint32_t>(cell), slot + 1, zone, entry.flow});
      });
}

std::size_t ConnectionBudget::nextAttendedCell(std::size_t cell) const {
  const auto cells = static_cast<std::size_t>(grid_.cellCount);
  const std::uint8_t* attend = attend_.data();
  // Eight cells at a time past those that need nothing.
  while (cell < cells && cell % 8 != 0 && attend[cell] == 0) ++cell;
  while (cell + 8 <= cells) {
    std::uint64_t eight;
    std::memcpy(&eight, attend + cell, sizeof eight);
    if (eight != 0) break;
    cell += 8;
  }
  while (cell < cells && attend[cell] == 0) ++cell;
  return cell;
}

template <typename Zone>
void ConnectionBudget::addRowValues(const Zone* zones, std::size_t cell, std::size_t firstPosition,
                                    std::span<const double> values,
                                    const std::uint8_t* constantHead, ZoneFlowTally& tally) {
  const std::uint8_t ordinal = constantHead[cell];
  const auto zone = static_cast<std::size_t>(zones[cell]);
  const std::uint8_t crossing = crossesZones_[cell];
  if (ordinal == 0 && (crossing >> wholeRowBit) == 0) {
    // A cell that is not constant-head adds only across the faces to other zones.
    const std::size_t first = grid_.rowStart(cell) + 1;
    for (unsigned places = crossing; places != 0; places &= places - 1) {
      const std::size_t position = first + static_cast<std::size_t>(std::countr_zero(places));
      if (position < firstPosition) continue;
      if (position >= firstPosition + values.size()) break;
      const double q = values[position - firstPosition];
      const auto partner = static_cast<std::size_t>(
          zones[static_cast<std::size_t>(grid_.neighbour(cell, position))]);
      FlowPair& pair = tally.zoneExchangeMatrix[zone][partner];
      pair.in += positivePart(q);
      pair.out += negativePart(q);
    }
    return;
  }
  std::size_t k = 0;
  // The diagonal holds the cell's residual, not a flow.
  if (firstPosition == grid_.rowStart(cell)) k = 1;
  for (; k < values.size(); ++k) {
    const std::size_t position = firstPosition + k;
    const auto neighbour = static_cast<std::size_t>(grid_.neighbour(cell, position));
    const double q = values[k];
    const std::uint8_t neighbourOrdinal = constantHead[neighbour];
    const auto partner = static_cast<std::size_t>(zones[neighbour]);
    if (partner != zone && (ordinal == 0 || neighbourOrdinal == 0)) {
      FlowPair& pair = tally.zoneExchangeMatrix[zone][partner];
      pair.in += positivePart(q);
      pair.out += negativePart(q);
    }
    if (ordinal != 0 && neighbourOrdinal == 0 && zone != 0) {
      FlowPair& sum = constantHeadSums_[ordinal - 1][zone];
      sum.in += negativePart(q);
      sum.out += positivePart(q);
    }
  }
}

void ConnectionBudget::addConnectionFlows(ZoneFlowTally& tally, NewerBudgetReader& reader) {
  connectionRecords_.push_back(reader.record());
  keepConstantHeadSums(expectedRecords_);
  const auto cells = static_cast<std::size_t>(grid_.cellCount);
  zones_.visit([&](auto zones) {
    // Only the rows of cells with a neighbour in another zone or constant head are read; the
    // values between them are passed over. The rows lie scattered through the record, so the
    // values and neighbours of a row some cells ahead are asked for while one is added.
    constexpr int lead = 16;
    std::span<const double> values;
    std::size_t valuesFirst = 0;  // the position of values[0]
    std::size_t taken = 0;        // positions read or passed over so far
    std::size_t ahead = nextAttendedCell(0);
    for (int k = 0; k < lead && ahead < cells; ++k) ahead = nextAttendedCell(ahead + 1);
    for (std::size_t cell = nextAttendedCell(0); cell < cells; cell = nextAttendedCell(cell + 1)) {
      if (ahead < cells) {
        const std::size_t aheadStart = grid_.rowStart(ahead);
        if (aheadStart >= valuesFirst && aheadStart < valuesFirst + values.size()) {
          __builtin_prefetch(values.data() + (aheadStart - valuesFirst));
          __builtin_prefetch(values.data() + (grid_.rowStart(ahead + 1) - 1 - valuesFirst));
        }
        grid_.prefetchNeighbours(aheadStart);
        ahead = nextAttendedCell(ahead + 1);
      }
      const std::size_t end = grid_.rowStart(cell + 1);
      for (std::size_t position = grid_.rowStart(cell); position < end;) {
        if (position >= valuesFirst + values.size()) {
          reader.skipValues(position - taken);
          values = reader.nextValues();
          valuesFirst = position;
          taken = position + values.size();
        }
        const std::size_t count = std::min(end, valuesFirst + values.size()) - position;
        addRowValues(zones.data(), cell, position, values.subspan(position - valuesFirst, count),
                     expectedConstantHead_.data(), tally);
        position += count;
      }
    }
  });
  reader.skipData();
}

void ConnectionBudget::addAllConnections(ZoneFlowTally& tally, const NewerBudgetReader& reader) {
  tally.clearExchanges(static_cast<std::int32_t>(zoneCount_) - 1);
  for (std::vector<FlowPair>& sums : constantHeadSums_) {
    std::fill(sums.begin(), sums.end(), FlowPair{});
  }
  keepConstantHeadSums(constantHeadSlots_.size());
  LargeTable<double> buffer(1 << 16);
  const auto cells = static_cast<std::size_t>(grid_.cellCount);
  zones_.visit([&](auto zones) {
    for (const NewerRecord& record : connectionRecords_) {
      // The values of positions first .. first + held - 1 are in the buffer.
      std::uint64_t first = 0;
      std::size_t held = 0;
      for (std::size_t cell = nextAttendedCell(0); cell < cells;
           cell = nextAttendedCell(cell + 1)) {
        const std::size_t end = grid_.rowStart(cell + 1);
        for (std::size_t position = grid_.rowStart(cell); position < end;) {
          if (position < first || position >= first + held) {
            first = position;
            held = static_cast<std::size_t>(
                std::min<std::uint64_t>(buffer.size(), record.valueCount - first));
            reader.readValuesAgain(record, first, buffer.span().first(held));
          }
          const std::size_t count =
              std::min<std::size_t>(end, static_cast<std::size_t>(first + held)) - position;
          addRowValues(zones.data(), cell, position,
                       std::span<const double>(buffer.data() + (position - first), count),
                       constantHead_.data(), tally);
          position += count;
        }
      }
    }
  });
}

void ConnectionBudget::keepConstantHeadSums(std::size_t records) {
  while (constantHeadSums_.size() < records) constantHeadSums_.emplace_back(zoneCount_);
}

bool ConnectionBudget::constantHeadCellsChanged() const {
  if (constantHeadCells_.size() != expectedCells_.size()) return true;
  for (const std::uint32_t cell : constantHeadCells_) {
    if (expectedConstantHead_[cell] != constantHead_[cell]) return true;
  }
  return false;
}

void ConnectionBudget::finishTimeStep(ZoneFlowTally& tally, const NewerBudgetReader& reader) {
  for (const ExchangeEntry& entry : exchangeEntries_) {
    if (constantHead_[entry.cell] == 0) continue;
    FlowPair& chd = tally.zoneTermFlows[entry.zone][static_cast<std::size_t>(entry.slot)];
    chd.in += negativePart(entry.flow);
    chd.out += positivePart(entry.flow);
  }
  exchangeEntries_.clear();
  const bool changed = constantHeadCellsChanged();
  // From here on the rows of this step's constant-head cells are read.
  for (const std::uint32_t cell : expectedCells_) attend_[cell] = crossesZones_[cell];
  for (const std::uint32_t cell : constantHeadCells_) attend_[cell] = 1;
  if (!connectionRecords_.empty() && changed) addAllConnections(tally, reader);
  for (std::size_t k = 0; k < constantHeadSlots_.size(); ++k) {
    const auto slot = static_cast<std::size_t>(constantHeadSlots_[k]);
    for (std::size_t zone = 1; zone < zoneCount_; ++zone) {
      tally.zoneTermFlows[zone][slot] = constantHeadSums_[k][zone];
    }
  }
  // The cells of this step are those expected in the next.
  for (const std::uint32_t cell : expectedCells_) expectedConstantHead_[cell] = 0;
  for (const std::uint32_t cell : constantHeadCells_) {
    expectedConstantHead_[cell] = constantHead_[cell];
    constantHead_[cell] = 0;
  }
  expectedCells_.swap(constantHeadCells_);
  constantHeadCells_.clear();
  expectedRecords_ = constantHeadSlots_.size();
  constantHeadSlots_.clear();
  constantHeadSums_.clear();
  connectionRecords_.clear();
}

}  // namespace varnostelk
