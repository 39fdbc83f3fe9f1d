#include "budget/accm.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "budget/constant_head_marking.h"
#include "budget/face_walk.h"
#include "budget/flow_parts.h"
#include "budget/term_labels.h"
#include "budget/zone_term_sums.h"
#include "common/message_text.h"

namespace varnostelk {

namespace {

// Reads the next list entry and returns the index of its cell, rejecting a cell number that
// lies outside the grid.
std::size_t readEntryCell(BudgetReader& reader, const TermLabel& label, std::int32_t valuesPerEntry,
                          std::int32_t cellCount, ListEntry& entry) {
  const std::uint64_t entryStart = reader.offset();
  entry = reader.readListEntry(valuesPerEntry);
  if (entry.cellNumber < 1 || entry.cellNumber > cellCount) {
    reader.fail("list entry of record " + quotedForMessage(labelText(label)) + " names cell " +
                    std::to_string(entry.cellNumber) + ", outside the grid of " +
                    std::to_string(cellCount) + " cells",
                entryStart);
  }
  return static_cast<std::size_t>(entry.cellNumber - 1);
}

// Calls use(cell, value) for every entry of a list-form record, in file order. The entries
// are read a few at a time, and the cells' elements of `table` (which use reads) are fetched
// from memory while the rest of the few are read: entries name cells all over the grid.
template <typename Use>
void forEachListEntry(BudgetReader& reader, const TermLabel& label, const RecordForm& form,
                      std::int32_t cellCount, const std::int32_t* table, Use&& use) {
  constexpr std::int32_t entriesAhead = 32;
  std::array<std::size_t, entriesAhead> cells;
  std::array<float, entriesAhead> values;
  ListEntry entry;
  for (std::int32_t n = 0; n < form.listEntryCount;) {
    const std::int32_t count = std::min(entriesAhead, form.listEntryCount - n);
    for (std::int32_t k = 0; k < count; ++k) {
      cells[k] = readEntryCell(reader, label, form.valuesPerEntry, cellCount, entry);
      values[k] = entry.value;
      __builtin_prefetch(table + cells[k]);
    }
    for (std::int32_t k = 0; k < count; ++k) use(cells[k], values[k]);
    n += count;
  }
}

void addListTerm(const std::int32_t* zones, const GridSize& grid, ZoneFlowTally& tally,
                 const TermLabel& label, const RecordForm& form, BudgetReader& reader,
                 std::int32_t slot) {
  forEachListEntry(reader, label, form, grid.cellCount, zones, [&](std::size_t cell, float value) {
    const std::int32_t zone = zones[cell];
    if (zone == 0) return;
    FlowPair& sum = tally.zoneTermFlows[zone][slot];
    sum.in += positivePart(value);
    sum.out += negativePart(value);
  });
}

void markConstantHeadList(const GridSize& grid, ZoneFlowTally& tally, const TermLabel& label,
                          const RecordForm& form, BudgetReader& reader) {
  ConstantHeadListMarking marking(tally, static_cast<std::size_t>(grid.cellCount));
  forEachListEntry(reader, label, form, grid.cellCount, tally.constantHeadFlags.data(),
                   [&](std::size_t cell, float) { marking.flag(cell); });
  marking.finish();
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

void rejectListFormFaceFlow(const TermLabel& label, const RecordForm& form, BudgetReader& reader) {
  if (isListForm(form.storageForm)) {
    reader.fail("face-flow record " + quotedForMessage(labelText(label)) +
                    " is stored as a list (storage form " + std::to_string(form.storageForm) +
                    "); face flows must be full grids",
                reader.offset());
  }
}

// Checked once the record's values are read, so that the offset is the end of the record.
void rejectConstantHeadFlowWithoutSlot(const TermLabel& label, const ZoneFlowTally& tally,
                                       BudgetReader& reader) {
  if (tally.constantHeadCellCount > 0 && !constantHeadSlotIsCurrent(tally)) {
    reader.fail("face-flow record " + quotedForMessage(labelText(label)) +
                    " comes before the constant-head record of its time step",
                reader.offset());
  }
}

// Passes 1 and 2 over a whole grid: flow across faces between different zones, unless both
// cells are constant-head. Pass 1 takes the faces whose lower cell lies in the higher zone,
// pass 2 the others; the order of the passes fixes the rounding of the sums.
void addExchanges(const float* values, const std::int32_t* zones, const std::int32_t* flags,
                  const FaceWalk& walk, ZoneFlowTally& tally) {
  auto& exchange = tally.zoneExchangeMatrix;
  const std::size_t faces = walk.facesPerBlock();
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

// Pass 3 over a whole grid: flow between each constant-head cell of a zone and its neighbours
// that are not constant-head, the upper face of a cell before its lower face.
void addConstantHeadFlow(const float* values, const std::int32_t* zones, const std::int32_t* flags,
                         const FaceWalk& walk, ZoneFlowTally& tally) {
  const std::int32_t slot = tally.constantHeadSlot;
  const std::size_t faces = walk.facesPerBlock();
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

void addFaceFlowsOfGrid(const float* values, const std::int32_t* zones, const FaceWalk& walk,
                        ZoneFlowTally& tally) {
  const std::int32_t* flags = tally.constantHeadFlags.data();
  addExchanges(values, zones, flags, walk, tally);
  if (tally.constantHeadCellCount > 0) addConstantHeadFlow(values, zones, flags, walk, tally);
}

void addFaceFlows(std::span<const float> cellValues, std::span<const std::int32_t> zoneGrid,
                  const GridSize& grid, ZoneFlowTally& tally, const TermLabel& label, TermKind kind,
                  const RecordForm& form, BudgetReader& reader) {
  rejectListFormFaceFlow(label, form, reader);
  const FaceWalk walk = faceWalkFor(kind, grid);
  if (walk.cellsAlong < 2) return;
  rejectConstantHeadFlowWithoutSlot(label, tally, reader);
  addFaceFlowsOfGrid(cellValues.data(), zoneGrid.data(), walk, tally);
}

void addStreamedFaceFlows(std::span<const std::int32_t> zoneGrid, const GridSize& grid,
                          ZoneFlowTally& tally, const TermLabel& label, TermKind kind,
                          const RecordForm& form, BudgetReader& reader,
                          AccumulationWorkspace& workspace) {
  rejectListFormFaceFlow(label, form, reader);
  const FaceWalk walk = faceWalkFor(kind, grid);
  BudgetReader::GridChunk chunk;
  if (walk.cellsAlong < 2) {
    // No faces: the values are read and not used.
    reader.startGridValues(form.storageForm, workspace.cellValues, workspace.layerIndicators);
    while (reader.nextGridChunk(chunk)) {
    }
    return;
  }
  DirectionFaces* faces = workspace.faceFlows.facesFor(kind, zoneGrid, grid, tally);
  if (faces == nullptr) {
    // Too many faces to keep: the record is held whole and walked face by face.
    reader.readGridValues(form.storageForm, workspace.cellValues, workspace.layerIndicators);
    rejectConstantHeadFlowWithoutSlot(label, tally, reader);
    addFaceFlowsOfGrid(workspace.cellValues.data(), zoneGrid.data(), walk, tally);
    return;
  }
  reader.startGridValues(form.storageForm, workspace.cellValues, workspace.layerIndicators);
  faces->startGathering();
  while (reader.nextGridChunk(chunk)) faces->gather(chunk.firstCell, chunk.values);
  faces->finishGathering();
  rejectConstantHeadFlowWithoutSlot(label, tally, reader);
  faces->addTo(tally);
}

}  // namespace

void ACCM(std::span<const std::int32_t> zoneGrid, const GridSize& grid, ZoneFlowTally& tally,
          const TermLabel& termLabel, const RecordForm& form, BudgetReader& reader,
          AccumulationWorkspace& workspace) {
  const auto cellCount = static_cast<std::size_t>(grid.cellCount);
  const TermKind kind = classifyTermLabel(termLabel);
  BudgetReader::GridChunk chunk;
  switch (kind) {
    case TermKind::constantHead: {
      if (isListForm(form.storageForm)) {
        markConstantHeadList(grid, tally, termLabel, form, reader);
      } else {
        ConstantHeadGridMarking marking(tally, cellCount);
        reader.startGridValues(form.storageForm, workspace.cellValues, workspace.layerIndicators);
        while (reader.nextGridChunk(chunk)) marking.add(chunk.firstCell, chunk.values);
        marking.finish();
      }
      tally.constantHeadSlot = takeSlot(tally, termLabel);
      return;
    }
    case TermKind::flowRightFace:
    case TermKind::flowFrontFace:
    case TermKind::flowLowerFace:
      addStreamedFaceFlows(zoneGrid, grid, tally, termLabel, kind, form, reader, workspace);
      return;
    case TermKind::ordinary: {
      const std::int32_t slot = tally.nextTermSlot;
      if (isListForm(form.storageForm)) {
        addListTerm(zoneGrid.data(), grid, tally, termLabel, form, reader, slot);
      } else {
        ZoneTermSums& sums = workspace.termSums;
        sums.start(tally, slot);
        const std::span<const ZoneRuns::Run> runs = workspace.zoneRuns.runsOf(zoneGrid);
        reader.startGridValues(form.storageForm, workspace.cellValues, workspace.layerIndicators);
        while (reader.nextGridChunk(chunk)) {
          if (runs.empty()) {
            sums.add(zoneGrid.data(), chunk.firstCell, chunk.values);
          } else {
            sums.add(runs, chunk.firstCell, chunk.values);
          }
        }
        sums.storeTo(tally, slot);
      }
      takeSlot(tally, termLabel);
      return;
    }
  }
}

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
        ConstantHeadGridMarking marking(tally, cellCount);
        marking.add(0, cellValues.first(cellCount));
        marking.finish();
      }
      tally.constantHeadSlot = takeSlot(tally, termLabel);
      return;
    }
    case TermKind::flowRightFace:
    case TermKind::flowFrontFace:
    case TermKind::flowLowerFace:
      addFaceFlows(cellValues, zoneGrid, grid, tally, termLabel, kind, form, reader);
      return;
    case TermKind::ordinary: {
      const std::int32_t slot = tally.nextTermSlot;
      if (isListForm(form.storageForm)) {
        addListTerm(zoneGrid.data(), grid, tally, termLabel, form, reader, slot);
      } else {
        ZoneTermSums sums;
        sums.start(tally, slot);
        sums.add(zoneGrid.data(), 0, cellValues.first(cellCount));
        sums.storeTo(tally, slot);
      }
      takeSlot(tally, termLabel);
      return;
    }
  }
}

}  // namespace varnostelk
