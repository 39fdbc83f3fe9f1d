/*
 * Adds the flows of one face-flow record to a tally, visiting only cells where there may be
 * something to add. aboveBits compares 32 pairs of zone numbers into a bit mask, and forEachAbove
 * turns the set bits into cell numbers. addWholeGridFaceFlows runs that scan twice, once with each
 * side of the face as the higher zone, then walks the flagged cells for the constant-head slot.
 * The value at a cell belongs to the face towards the cell one stride higher.
 */
#include "budget/whole_grid_faces.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "budget/flagged_cell_scan.h"
#include "budget/flow_parts.h"
#include "common/simd.h"

namespace varnostelk {

namespace {

// Cells compared at a time.
constexpr std::size_t groupCells = 32;

// Bit k set when a[k] > b[k], k = 0..31.
template <typename Zone>
std::uint32_t aboveBits(const Zone* a, const Zone* b) {
#if defined(VARNOSTELK_SSE2)
  const __m128i zero = _mm_setzero_si128();
  const auto load = [](const Zone* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  if constexpr (sizeof(Zone) == 1) {
    // a - b saturated at 0 is not zero exactly when a > b.
    std::uint32_t notAbove = 0;
    for (std::size_t k = 0; k < groupCells; k += 16) {
      const __m128i difference = _mm_subs_epu8(load(a + k), load(b + k));
      notAbove |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(difference, zero)))
                  << k;
    }
    // The equality test marks the cells that are not above, so the finished mask is inverted.
    return ~notAbove;
  } else if constexpr (sizeof(Zone) == 2) {
    std::uint32_t notAbove = 0;
    for (std::size_t k = 0; k < groupCells; k += 16) {
      const __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(load(a + k), load(b + k)), zero);
      const __m128i high = _mm_cmpeq_epi16(_mm_subs_epu16(load(a + k + 8), load(b + k + 8)), zero);
      // Each lane is 0 or -1, which the signed pack narrows to a byte unchanged, so the 16 mask
      // bits stay in cell order.
      notAbove |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high))) << k;
    }
    return ~notAbove;
  } else {
    std::uint32_t above = 0;
    for (std::size_t k = 0; k < groupCells; k += 8) {
      const __m128i low = _mm_cmpgt_epi32(load(a + k), load(b + k));
      const __m128i high = _mm_cmpgt_epi32(load(a + k + 4), load(b + k + 4));
      const __m128i both = _mm_packs_epi32(low, high);
      // Packing against zero leaves the eight results in the low bytes, one bit per cell.
      above |= static_cast<std::uint32_t>(
                   _mm_movemask_epi8(_mm_packs_epi16(both, _mm_setzero_si128())) & 0xFF)
               << k;
    }
    return above;
  }
#else
  std::uint32_t above = 0;
  for (std::size_t k = 0; k < groupCells; ++k) {
    above |= static_cast<std::uint32_t>(a[k] > b[k]) << k;
  }
  return above;
#endif
}

// Calls visit(c) for every c in 0 .. count - 1 where a[c] > b[c], in increasing order.
template <typename Zone, typename Visit>
void forEachAbove(const Zone* a, const Zone* b, std::size_t count, Visit&& visit) {
  std::size_t cell = 0;
  for (; cell + groupCells <= count; cell += groupCells) {
    // bits & (bits - 1) drops the lowest set bit: binary 10100 visits cells 2 and 4 of the group,
    // then ends.
    for (std::uint32_t bits = aboveBits(a + cell, b + cell); bits != 0; bits &= bits - 1) {
      visit(cell + static_cast<std::size_t>(std::countr_zero(bits)));
    }
  }
  for (; cell < count; ++cell) {
    if (a[cell] > b[cell]) visit(cell);
  }
}

}  // namespace

template <typename Value, typename Zone>
void addWholeGridFaceFlows(const Value* values, const Zone* zones,
                           const ConstantHeadCells& constantHead, const FaceWalk& walk,
                           ZoneFlowTally& tally) {
  const ConstantHeadFlag* flags = constantHead.flags();
  const std::size_t stride = walk.stride;
  const std::size_t faces = walk.facesPerBlock();
  const std::size_t cellCount = walk.blockSize * walk.blockCount;
  // Cells whose upper neighbour lies in the grid; those at the end of a run have none there.
  const std::size_t lowerCells = cellCount - stride;
  auto& exchange = tally.zoneExchangeMatrix;

  // Pass 1: the lower cell in the higher zone.
  BlockPosition first(walk);
  forEachAbove(zones, zones + stride, lowerCells, [&](std::size_t cell) {
    const std::size_t upper = cell + stride;
    // At the end of a block, cell + stride falls in the next block and shares no face with cell,
    // though their zones may differ: with stride 1 and blocks of 4 cells, cells 3 and 4 are such a
    // pair.
    if (first.of(cell) >= faces || (flags[cell] & flags[upper]) != 0) return;
    const double q = values[cell];
    FlowPair& pair =
        exchange[static_cast<std::size_t>(zones[upper])][static_cast<std::size_t>(zones[cell])];
    // The row is the lower zone number, and positive flow runs from cell to upper, so it enters
    // that zone: a flow of 3 from zone 5 to zone 2 goes to exchange[2][5].in.
    pair.in += positivePart(q);
    pair.out += negativePart(q);
  });
  // Pass 2: the upper cell in the higher zone.
  BlockPosition second(walk);
  forEachAbove(zones + stride, zones, lowerCells, [&](std::size_t cell) {
    const std::size_t upper = cell + stride;
    if (second.of(cell) >= faces || (flags[cell] & flags[upper]) != 0) return;
    const double q = values[cell];
    FlowPair& pair =
        exchange[static_cast<std::size_t>(zones[cell])][static_cast<std::size_t>(zones[upper])];
    // The row is now the zone of cell itself, so positive flow leaves it and the two sides swap
    // compared with pass 1.
    pair.out += positivePart(q);
    pair.in += negativePart(q);
  });

  // Pass 3: each constant-head cell of a zone with its neighbours that are not constant-head,
  // the upper face before the lower face.
  if (constantHead.count() <= 0) return;
  const std::int32_t slot = tally.constantHeadSlot;
  BlockPosition third(walk);
  const auto visit = [&](std::size_t cell) {
    const auto zone = static_cast<std::size_t>(zones[cell]);
    // Zone 0 gets no constant-head sum, though passes 1 and 2 do record exchanges with it.
    if (zone == 0) return;
    const std::size_t position = third.of(cell);
    FlowPair& sum = tally.zoneTermFlows[zone][slot];
    // The position test must come before the flag is read, since cell + stride may lie beyond the
    // grid.
    if (position < faces && flags[cell + stride] == 0) {
      const double q = values[cell];
      sum.in += positivePart(q);
      sum.out += negativePart(q);
    }
    if (position >= stride && flags[cell - stride] == 0) {
      // The lower face's flow is stored at the neighbour; positive there means into this
      // constant-head cell, so it counts as out.
      const double q = values[cell - stride];
      sum.out += positivePart(q);
      sum.in += negativePart(q);
    }
  };
  // Covers all cellCount cells, because a cell without an upper neighbour can still have a lower
  // face.
  forEachFlaggedCell(flags, cellCount, visit);
}

template void addWholeGridFaceFlows(const float*, const std::uint8_t*, const ConstantHeadCells&,
                                    const FaceWalk&, ZoneFlowTally&);
template void addWholeGridFaceFlows(const float*, const std::uint16_t*, const ConstantHeadCells&,
                                    const FaceWalk&, ZoneFlowTally&);
template void addWholeGridFaceFlows(const float*, const std::int32_t*, const ConstantHeadCells&,
                                    const FaceWalk&, ZoneFlowTally&);
template void addWholeGridFaceFlows(const double*, const std::uint8_t*, const ConstantHeadCells&,
                                    const FaceWalk&, ZoneFlowTally&);
template void addWholeGridFaceFlows(const double*, const std::uint16_t*, const ConstantHeadCells&,
                                    const FaceWalk&, ZoneFlowTally&);
template void addWholeGridFaceFlows(const double*, const std::int32_t*, const ConstantHeadCells&,
                                    const FaceWalk&, ZoneFlowTally&);

}  // namespace varnostelk
