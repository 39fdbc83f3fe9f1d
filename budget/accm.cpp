#include "budget/accm.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "budget/term_labels.h"

namespace varnostelk {

namespace {

// The part of a value that is inflow and the part that is outflow, as non-negative amounts:
// the value itself when it is above zero, else +0.0 (also for -0.0 and NaN). Adding +0.0 to a
// non-negative sum leaves it as it was, so adding both parts gives the same sums as adding only
// the non-zero one; the mask keeps the compiler from branching on the sign of every cell.
inline double positivePart(double value) {
  const std::uint64_t keep = 0 - static_cast<std::uint64_t>(value > 0.0);
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) & keep);
}
inline double negativePart(double value) { return positivePart(-value); }

// The faces of one direction. The grid splits into blockCount runs of blockSize cells; within
// a run, cell o and cell o + stride are neighbours for o < blockSize - stride.
struct FaceWalk {
  std::size_t stride = 1;
  std::size_t blockSize = 1;
  std::size_t blockCount = 0;
  std::int32_t cellsAlong = 0;  // cells along the direction
};

FaceWalk faceWalkFor(TermKind kind, const GridSize& grid) {
  const auto columns = static_cast<std::size_t>(grid.columns);
  const auto rows = static_cast<std::size_t>(grid.rows);
  const auto layers = static_cast<std::size_t>(grid.layers);
  switch (kind) {
    case TermKind::flowRightFace:
      return {1, columns, rows * layers, grid.columns};
    case TermKind::flowFrontFace:
      return {columns, columns * rows, layers, grid.rows};
    default:
      return {columns * rows, columns * rows * layers, 1, grid.layers};
  }
}

// The label in quotes, bytes that are not printable shown as \xHH.
std::string quoted(const TermLabel& label) {
  static constexpr char hexDigits[] = "0123456789ABCDEF";
  std::string text = "\"";
  for (const char c : label) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      text += c;
    } else {
      text += "\\x";
      text += hexDigits[byte >> 4];
      text += hexDigits[byte & 0xF];
    }
  }
  text += '"';
  return text;
}

// Reads the next list entry and returns the index of its cell, rejecting a cell number that
// lies outside the grid.
std::size_t readEntryCell(BudgetReader& reader, const TermLabel& label, std::int32_t valuesPerEntry,
                          std::int32_t cellCount, ListEntry& entry) {
  const std::uint64_t entryStart = reader.offset();
  entry = reader.readListEntry(valuesPerEntry);
  if (entry.cellNumber < 1 || entry.cellNumber > cellCount) {
    reader.fail("list entry of record " + quoted(label) + " names cell " +
                    std::to_string(entry.cellNumber) + ", outside the grid of " +
                    std::to_string(cellCount) + " cells",
                entryStart);
  }
  return static_cast<std::size_t>(entry.cellNumber - 1);
}

void addGridTerm(const float* values, const std::int32_t* zones, std::size_t cellCount,
                 ZoneFlowTally& tally, std::int32_t slot) {
  // Cells of one zone come in runs; each run is summed in registers, in cell order.
  std::size_t start = 0;
  while (start < cellCount) {
    const std::int32_t zone = zones[start];
    std::size_t end = start + 1;
    while (end < cellCount && zones[end] == zone) ++end;
    if (zone != 0) {
      FlowPair& sum = tally.zoneTermFlows[zone][slot];
      double in = sum.in;
      double out = sum.out;
      for (std::size_t cell = start; cell < end; ++cell) {
        const double value = values[cell];
        in += positivePart(value);
        out += negativePart(value);
      }
      sum.in = in;
      sum.out = out;
    }
    start = end;
  }
}

void addListTerm(const std::int32_t* zones, const GridSize& grid, ZoneFlowTally& tally,
                 const TermLabel& label, const RecordForm& form, BudgetReader& reader,
                 std::int32_t slot) {
  ListEntry entry;
  for (std::int32_t n = 0; n < form.listEntryCount; ++n) {
    const std::size_t cell =
        readEntryCell(reader, label, form.valuesPerEntry, grid.cellCount, entry);
    const std::int32_t zone = zones[cell];
    if (zone == 0) continue;
    const double value = entry.value;
    FlowPair& sum = tally.zoneTermFlows[zone][slot];
    sum.in += positivePart(value);
    sum.out += negativePart(value);
  }
}

void markConstantHeadGrid(const float* values, std::size_t cellCount, ZoneFlowTally& tally) {
  std::int32_t* flags = tally.constantHeadFlags.data();
  std::int32_t flagged = 0;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    const std::int32_t flag = values[cell] != 0.0f ? 1 : 0;
    flags[cell] = flag;
    flagged += flag;
  }
  tally.constantHeadCellCount = flagged;
}

void markConstantHeadList(const GridSize& grid, ZoneFlowTally& tally, const TermLabel& label,
                          const RecordForm& form, BudgetReader& reader) {
  std::int32_t* flags = tally.constantHeadFlags.data();
  std::fill(flags, flags + grid.cellCount, 0);
  tally.constantHeadCellCount = 0;
  ListEntry entry;
  for (std::int32_t n = 0; n < form.listEntryCount; ++n) {
    const std::size_t cell =
        readEntryCell(reader, label, form.valuesPerEntry, grid.cellCount, entry);
    if (flags[cell] == 0) {
      flags[cell] = 1;
      ++tally.constantHeadCellCount;
    }
  }
}

std::int32_t takeSlot(ZoneFlowTally& tally, const TermLabel& label) {
  const std::int32_t slot = tally.nextTermSlot;
  tally.termLabelList[slot] = label;
  tally.nextTermSlot = slot + 1;
  return slot;
}

// True when the constant-head slot was given out in the current time step: slots below
// nextTermSlot were all taken in this step, and only a constant-head record takes a slot
// under that label. A stale slot number from an earlier step may point at another term.
bool constantHeadSlotIsCurrent(const ZoneFlowTally& tally) {
  const std::int32_t slot = tally.constantHeadSlot;
  return slot >= 1 && slot < tally.nextTermSlot && tally.termLabelList[slot] == constantHeadLabel;
}

// Passes 1 and 2: flow across faces between different zones, unless both cells are
// constant-head. Pass 1 takes the faces whose lower cell lies in the higher zone, pass 2 the
// others; the order of the passes fixes the rounding of the sums.
void addExchanges(const float* values, const std::int32_t* zones, const std::int32_t* flags,
                  const FaceWalk& walk, ZoneFlowTally& tally) {
  auto& exchange = tally.zoneExchangeMatrix;
  const std::size_t faces = walk.blockSize - walk.stride;
  for (std::size_t block = 0; block < walk.blockCount; ++block) {
    const std::size_t base = block * walk.blockSize;
    for (std::size_t cell = base; cell < base + faces; ++cell) {
      const std::size_t upper = cell + walk.stride;
      const std::int32_t hi = zones[cell];
      const std::int32_t lo = zones[upper];
      if (lo < hi && (flags[cell] & flags[upper]) == 0) {
        const double q = values[cell];
        FlowPair& pair = exchange[lo][hi];
        pair.in += positivePart(q);
        pair.out += negativePart(q);
      }
    }
  }
  for (std::size_t block = 0; block < walk.blockCount; ++block) {
    const std::size_t base = block * walk.blockSize;
    for (std::size_t cell = base; cell < base + faces; ++cell) {
      const std::size_t upper = cell + walk.stride;
      const std::int32_t lo = zones[cell];
      const std::int32_t hi = zones[upper];
      if (lo < hi && (flags[cell] & flags[upper]) == 0) {
        const double q = values[cell];
        FlowPair& pair = exchange[lo][hi];
        pair.out += positivePart(q);
        pair.in += negativePart(q);
      }
    }
  }
}

// Pass 3: flow between each constant-head cell of a zone and its neighbours that are not
// constant-head, the upper face of a cell before its lower face.
void addConstantHeadFlow(const float* values, const std::int32_t* zones, const std::int32_t* flags,
                         const FaceWalk& walk, ZoneFlowTally& tally) {
  const std::int32_t slot = tally.constantHeadSlot;
  const std::size_t faces = walk.blockSize - walk.stride;
  for (std::size_t block = 0; block < walk.blockCount; ++block) {
    const std::size_t base = block * walk.blockSize;
    for (std::size_t position = 0; position < walk.blockSize; ++position) {
      const std::size_t cell = base + position;
      if (flags[cell] == 0) continue;
      const std::int32_t zone = zones[cell];
      if (zone == 0) continue;
      FlowPair& sum = tally.zoneTermFlows[zone][slot];
      if (position < faces && flags[cell + walk.stride] == 0) {
        const double q = values[cell];
        sum.in += positivePart(q);
        sum.out += negativePart(q);
      }
      if (position >= walk.stride && flags[cell - walk.stride] == 0) {
        const double q = values[cell - walk.stride];
        sum.out += positivePart(q);
        sum.in += negativePart(q);
      }
    }
  }
}

void addFaceFlows(const float* values, const std::int32_t* zones, const GridSize& grid,
                  ZoneFlowTally& tally, const TermLabel& label, TermKind kind,
                  const RecordForm& form, BudgetReader& reader) {
  if (isListForm(form.storageForm)) {
    reader.fail("face-flow record " + quoted(label) + " is stored as a list (storage form " +
                    std::to_string(form.storageForm) + "); face flows must be full grids",
                reader.offset());
  }
  const FaceWalk walk = faceWalkFor(kind, grid);
  if (walk.cellsAlong < 2) return;
  const bool addsConstantHeadFlow = tally.constantHeadCellCount > 0;
  if (addsConstantHeadFlow && !constantHeadSlotIsCurrent(tally)) {
    reader.fail("face-flow record " + quoted(label) +
                    " comes before the constant-head record of its time step",
                reader.offset());
  }
  const std::int32_t* flags = tally.constantHeadFlags.data();
  addExchanges(values, zones, flags, walk, tally);
  if (addsConstantHeadFlow) addConstantHeadFlow(values, zones, flags, walk, tally);
}

}  // namespace

void ACCM(std::span<const float> cellValues, std::span<const std::int32_t> zoneGrid,
          const GridSize& grid, ZoneFlowTally& tally, const TermLabel& termLabel,
          const RecordForm& form, BudgetReader& reader) {
  const auto cellCount = static_cast<std::size_t>(grid.cellCount);
  const TermKind kind = classifyTermLabel(termLabel);
  switch (kind) {
    case TermKind::constantHead: {
      if (isListForm(form.storageForm)) {
        markConstantHeadList(grid, tally, termLabel, form, reader);
      } else {
        markConstantHeadGrid(cellValues.data(), cellCount, tally);
      }
      tally.constantHeadSlot = takeSlot(tally, termLabel);
      return;
    }
    case TermKind::flowRightFace:
    case TermKind::flowFrontFace:
    case TermKind::flowLowerFace:
      addFaceFlows(cellValues.data(), zoneGrid.data(), grid, tally, termLabel, kind, form, reader);
      return;
    case TermKind::ordinary: {
      const std::int32_t slot = tally.nextTermSlot;
      if (isListForm(form.storageForm)) {
        addListTerm(zoneGrid.data(), grid, tally, termLabel, form, reader, slot);
      } else {
        addGridTerm(cellValues.data(), zoneGrid.data(), cellCount, tally, slot);
      }
      takeSlot(tally, termLabel);
      return;
    }
  }
}

}  // namespace varnostelk
