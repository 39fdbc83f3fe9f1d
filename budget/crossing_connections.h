#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "budget/exchange_partners.h"
#include "budgetfile/binary_grid.h"
#include "common/zone_grid.h"

namespace varnostelk {

// The connections of a grid whose two cells lie in different zones, found once: neither the
// grid nor the zones change during a run. Each is held as its position in the connection list
// (one for each of its cells, ascending as the list runs: by cell, then by neighbour) and the
// pair of zones it joins, the cell's zone first. A record of connection flows is then added
// into the exchanges by one forward loop over them, in the very order of a walk over every
// connection of every cell.
class CrossingConnections {
 public:
  // Two zones, the first the zone of the cell whose row holds the connection.
  struct ZonePair {
    std::uint16_t zone;
    std::uint16_t partner;
  };

  // Zone numbers above highestZone are not the run's zones (the run refuses them): their
  // connections are left out.
  CrossingConnections(const BinaryGrid& grid, const ZoneGrid& zones, std::int32_t highestZone);

  std::size_t size() const { return positions_.size(); }
  const std::uint32_t* positions() const { return positions_.data(); }
  // For each connection, its pair: an index into zonePairs().
  const std::uint32_t* pairs() const { return pairs_.data(); }
  // The pairs of zones joined by a connection, each once, in the order of a * (highestZone + 1)
  // + b.
  std::span<const ZonePair> zonePairs() const { return zonePairs_; }
  // The first connection at a position of at least `position`; size() when there is none.
  std::size_t firstFrom(std::size_t position) const;

  // The pairs of zones that share a connection, when few enough to be worth knowing.
  const std::optional<ExchangePartners>& partners() const { return partners_; }

 private:
  std::vector<std::uint32_t> positions_;
  std::vector<std::uint32_t> pairs_;
  std::vector<ZonePair> zonePairs_;
  std::optional<ExchangePartners> partners_;
};

}  // namespace varnostelk
