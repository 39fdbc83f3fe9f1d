#include "budget/accm.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "budget/face_walk.h"
#include "budget/flow_parts.h"
#include "budget/term_labels.h"
#include "budget/whole_grid_faces.h"
#include "budgetfile/record_messages.h"
#include "common/message_text.h"

namespace varnostelk {

namespace {

// Calls use(cell, value) for every entry of a list-form record, in file order, rejecting a
// cell number outside the grid at its entry. The entries are taken a few at a time, and the
// cells' elements of `table` (which use reads) are fetched from memory while the rest of the
// few are checked: entries name cells all over the grid.
template <typename Value, typename Element, typename Use>
void forEachListEntry(RecordData<Value>& data, const TermLabel& label, const RecordForm& form,
                      std::int32_t cellCount, const Element* table, Use&& use) {
  constexpr std::size_t entriesAhead = 32;
  std::array<BasicListEntry<Value>, entriesAhead> entries;
  std::array<std::size_t, entriesAhead> cells;
  for (std::int32_t n = 0; n < form.listEntryCount;) {
    const std::size_t wanted =
        std::min(entriesAhead, static_cast<std::size_t>(form.listEntryCount - n));
    const std::size_t count = data.nextListEntries(std::span(entries).first(wanted));
    for (std::size_t k = 0; k < count; ++k) {
      const std::int32_t cellNumber = entries[k].cellNumber;
      if (cellNumber < 1 || cellNumber > cellCount) {
        data.fail(recordMessage::cellOutsideGrid(quotedForMessage(labelText(label)), cellNumber,
                                                 cellCount),
                  data.entryOffset(k));
      }
      cells[k] = static_cast<std::size_t>(cellNumber - 1);
      __builtin_prefetch(table + cells[k]);
    }
    for (std::size_t k = 0; k < count; ++k) use(cells[k], entries[k].value);
    n += static_cast<std::int32_t>(count);
  }
}

template <typename Value>
void skipGrid(RecordData<Value>& data) {
  GridChunk<Value> chunk;
  while (data.nextGridChunk(chunk)) {
  }
}

std::int32_t takeSlot(ZoneFlowTally& tally, const TermLabel& label) {
  const std::int32_t slot = tally.nextTermSlot;
  tally.termLabelList[slot] = label;
  tally.nextTermSlot = slot + 1;
  return slot;
}

template <typename Value>
void markConstantHeadCells(const RecordForm& form, RecordData<Value>& data,
                           AccumulationState& state, const TermLabel& label) {
  ConstantHeadCells& constantHead = state.constantHead();
  if (isListForm(form.storageForm)) {
    ConstantHeadCells::ListMarking marking(constantHead);
    forEachListEntry(data, label, form, state.grid().cellCount, constantHead.flags(),
                     [&](std::size_t cell, Value) { marking.flag(cell); });
    marking.finish();
    return;
  }
  ConstantHeadCells::GridMarking marking(constantHead);
  GridChunk<Value> chunk;
  while (data.nextGridChunk(chunk)) marking.add(chunk.firstCell, chunk.values);
  marking.finish();
}

template <typename Value>
void addOrdinaryTerm(ZoneFlowTally& tally, const RecordForm& form, RecordData<Value>& data,
                     AccumulationState& state, const TermLabel& label, std::int32_t slot) {
  state.zoned().zones().visit([&](const auto* zones) {
    if (isListForm(form.storageForm)) {
      forEachListEntry(data, label, form, state.grid().cellCount, zones,
                       [&](std::size_t cell, Value value) {
                         const auto zone = static_cast<std::size_t>(zones[cell]);
                         if (zone == 0) return;
                         FlowPair& sum = tally.zoneTermFlows[zone][static_cast<std::size_t>(slot)];
                         sum.in += positivePart(value);
                         sum.out += negativePart(value);
                       });
      return;
    }
    GridChunk<Value> chunk;
    ZoneTermSums& sums = state.termSums();
    sums.start(tally, slot);
    while (data.nextGridChunk(chunk)) sums.add(zones, chunk.firstCell, chunk.values);
    sums.storeTo(tally, slot);
  });
}

// True when the constant-head slot was given out in the current time step: slots below
// nextTermSlot were all taken in this step, and only a constant-head record takes a slot
// under that label. A stale slot number from an earlier step may point at another term.
bool constantHeadSlotIsCurrent(const ZoneFlowTally& tally) {
  const std::int32_t slot = tally.constantHeadSlot;
  return slot >= 1 && slot < tally.nextTermSlot && tally.termLabelList[slot] == constantHeadLabel;
}

// Checked once the record's values are read, so that the offset is the end of the record.
template <typename Value>
void rejectConstantHeadFlowWithoutSlot(const TermLabel& label, const ZoneFlowTally& tally,
                                       const AccumulationState& state,
                                       const RecordData<Value>& data) {
  if (state.constantHead().count() > 0 && !constantHeadSlotIsCurrent(tally)) {
    data.fail("face-flow record " + quotedForMessage(labelText(label)) +
                  " comes before the constant-head record of its time step",
              data.offset());
  }
}

// The record's values into `grid` (cell order), 0 where no piece covers a cell.
template <typename Value>
void readWholeGrid(RecordData<Value>& data, std::span<Value> grid) {
  GridChunk<Value> chunk;
  std::size_t covered = 0;
  while (data.nextGridChunk(chunk)) {
    std::fill(grid.begin() + covered, grid.begin() + chunk.firstCell, Value{0});
    std::copy(chunk.values.begin(), chunk.values.end(), grid.begin() + chunk.firstCell);
    covered = chunk.firstCell + chunk.values.size();
  }
  std::fill(grid.begin() + covered, grid.end(), Value{0});
}

template <typename Value>
void addFaceFlows(ZoneFlowTally& tally, TermKind kind, const RecordForm& form,
                  RecordData<Value>& data, AccumulationState& state, const TermLabel& label) {
  if (isListForm(form.storageForm)) {
    data.fail("face-flow record " + quotedForMessage(labelText(label)) +
                  " is stored as a list (storage form " + std::to_string(form.storageForm) +
                  "); face flows must be full grids",
              data.offset());
  }
  const FaceWalk walk = faceWalkFor(kind, state.grid());
  if (walk.cellsAlong < 2) {
    // No faces: the values are read and not used.
    skipGrid(data);
    return;
  }
  DirectionFaces* faces = state.facesFor(kind, sizeof(Value));
  if (faces == nullptr) {
    // Too many faces to keep: the record is held whole and walked face by face.
    const std::span<Value> grid = state.wholeGrid<Value>();
    readWholeGrid(data, grid);
    rejectConstantHeadFlowWithoutSlot(label, tally, state, data);
    state.zoned().zones().visit([&](const auto* zones) {
      addWholeGridFaceFlows(grid.data(), zones, state.constantHead(), walk, tally);
    });
    return;
  }
  faces->startGathering();
  GridChunk<Value> chunk;
  while (data.nextGridChunk(chunk)) faces->gather(chunk.firstCell, chunk.values);
  faces->finishGathering();
  rejectConstantHeadFlowWithoutSlot(label, tally, state, data);
  faces->addTo(tally);
}

}  // namespace

template <typename Value>
void ACCM(ZoneFlowTally& tally, const TermLabel& termLabel, const RecordForm& form,
          RecordData<Value>& data, AccumulationState& state) {
  const TermKind kind = classifyTermLabel(termLabel);
  switch (kind) {
    case TermKind::constantHead:
      markConstantHeadCells(form, data, state, termLabel);
      tally.constantHeadSlot = takeSlot(tally, termLabel);
      return;
    case TermKind::flowRightFace:
    case TermKind::flowFrontFace:
    case TermKind::flowLowerFace:
      addFaceFlows(tally, kind, form, data, state, termLabel);
      return;
    case TermKind::ordinary:
      addOrdinaryTerm(tally, form, data, state, termLabel, tally.nextTermSlot);
      takeSlot(tally, termLabel);
      return;
  }
}

void ACCM(ZoneFlowTally& tally, const TermLabel& termLabel, const RecordForm& form,
          BudgetReader& reader, AccumulationState& state) {
  if (reader.realBytes() == 8) {
    ACCM(tally, termLabel, form, static_cast<RecordData<double>&>(reader), state);
  } else {
    ACCM(tally, termLabel, form, static_cast<RecordData<float>&>(reader), state);
  }
}

template void ACCM<float>(ZoneFlowTally&, const TermLabel&, const RecordForm&, RecordData<float>&,
                          AccumulationState&);
template void ACCM<double>(ZoneFlowTally&, const TermLabel&, const RecordForm&, RecordData<double>&,
                           AccumulationState&);

}  // namespace varnostelk
