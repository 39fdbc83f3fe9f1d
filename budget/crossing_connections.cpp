#include "budget/crossing_connections.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <span>

namespace varnostelk {

namespace {

// Where the neighbours are held as a few distances (a structured grid): for each cell, whether
// the cell at one of those distances is in another zone, the zones compared many cells at a
// time. A cell not marked has no neighbour in another zone, and its row need not be walked.
// Empty where the distances are many.
template <typename Zone>
std::vector<std::uint8_t> besideOtherZones(const BinaryGrid& grid, const Zone* zoneOf) {
  constexpr std::size_t fewDistances = 16;
  const std::span<const std::int64_t> distances = grid.distances();
  if (!grid.neighboursByDistance() || distances.size() > fewDistances) return {};
  const auto cells = static_cast<std::ptrdiff_t>(grid.cellCount);
  std::vector<std::uint8_t> beside(static_cast<std::size_t>(cells), 0);
  for (const std::int64_t distance : distances) {
    if (distance == 0 || distance >= cells || distance <= -cells) continue;
    const auto d = static_cast<std::ptrdiff_t>(distance);
    const std::ptrdiff_t first = d < 0 ? -d : 0;
    const std::ptrdiff_t end = d < 0 ? cells : cells - d;
    std::uint8_t* mark = beside.data();
    for (std::ptrdiff_t cell = first; cell < end; ++cell) {
      mark[cell] |= static_cast<std::uint8_t>(zoneOf[cell] != zoneOf[cell + d]);
    }
  }
  return beside;
}

}  // namespace

CrossingConnections::CrossingConnections(const BinaryGrid& grid, const ZoneGrid& zones,
                                         std::int32_t highestZone) {
  const auto cells = static_cast<std::size_t>(grid.cellCount);
  const std::size_t side = static_cast<std::size_t>(std::max(highestZone, 0)) + 1;
  ExchangePartners::Finder partners(highestZone);
  // Bit a * side + b: zones a and b share a connection.
  std::vector<std::uint64_t> joined((side * side + 63) / 64, 0);
  // The pair of each connection as a * side + b, until the pairs are numbered.
  std::vector<std::uint32_t>& keys = pairs_;
  // Over every connection: the zone numbers are read as their own type, and the grid's tables'
  // addresses once, not at every position.
  const BinaryGrid::Neighbours neighbours = grid.neighbours();
  zones.visit([&](auto numbers) {
    const auto* zoneOf = numbers.data();
    const std::vector<std::uint8_t> beside = besideOtherZones(grid, zoneOf);
    for (std::size_t cell = 0; cell < cells; ++cell) {
      if (!beside.empty() && beside[cell] == 0) continue;
      const std::size_t zone = zoneOf[cell];
      const std::size_t first = neighbours.rowStart(cell) + 1;
      const std::size_t end = neighbours.rowStart(cell + 1);
      for (std::size_t p = first; p < end; ++p) {
        const std::size_t partner = zoneOf[static_cast<std::size_t>(neighbours(cell, p))];
        if (partner == zone || zone >= side || partner >= side) continue;
        const std::size_t key = zone * side + partner;
        const std::uint64_t bit = std::uint64_t{1} << (key % 64);
        if ((joined[key / 64] & bit) == 0) {
          joined[key / 64] |= bit;
          if (!partners.tooMany()) partners.note(zone, partner);
        }
        positions_.push_back(static_cast<std::uint32_t>(p));
        keys.push_back(static_cast<std::uint32_t>(key));
      }
    }
  });
  partners_ = partners.partners();
  // Each pair's index among the pairs joined: the joined pairs before it.
  std::vector<std::uint32_t> before(joined.size());
  std::uint32_t count = 0;
  for (std::size_t word = 0; word < joined.size(); ++word) {
    before[word] = count;
    for (std::uint64_t bits = joined[word]; bits != 0; bits &= bits - 1) {
      const std::size_t key = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      zonePairs_.push_back(
          {static_cast<std::uint16_t>(key / side), static_cast<std::uint16_t>(key % side)});
    }
    count += static_cast<std::uint32_t>(std::popcount(joined[word]));
  }
  for (std::uint32_t& key : keys) {
    const std::uint64_t below = (std::uint64_t{1} << (key % 64)) - 1;
    key = before[key / 64] + static_cast<std::uint32_t>(std::popcount(joined[key / 64] & below));
  }
}

std::size_t CrossingConnections::firstFrom(std::size_t position) const {
  return static_cast<std::size_t>(std::lower_bound(positions_.begin(), positions_.end(), position) -
                                  positions_.begin());
}

}  // namespace varnostelk
