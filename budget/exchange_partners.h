#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "budget/zoned_grid.h"
#include "common/grid_size.h"

namespace varnostelk {

// The zones each zone shares a face with, found once from the zone grid: the only pairs of the
// zone exchange matrix that face-flow records ever add to. A time step of a grid of many zones
// then clears, mirrors and totals the pairs in use instead of the whole matrix; every other
// entry stays +0.0, and leaving out additions of +0.0 to sums that are never -0.0 changes no
// sum.
class ExchangePartners {
 public:
  // The partners in a zone grid whose numbers are at most highestZone, or nothing when more
  // than an eighth of all pairs share a face: the whole matrix is then walked as cheaply.
  static std::optional<ExchangePartners> find(const ZoneNumbers& zones, const GridSize& grid,
                                              std::int32_t highestZone);

  // The partners of zone 0..highestZone, ascending; zone 0 has those of cells of no zone.
  std::span<const std::uint16_t> of(std::int32_t zone) const {
    const auto z = static_cast<std::size_t>(zone);
    return {partners_.data() + first_[z], partners_.data() + first_[z + 1]};
  }
  std::int32_t highestZone() const { return static_cast<std::int32_t>(first_.size()) - 2; }
  // All pairs, each order counted: the partners of every zone one after another.
  std::size_t pairCount() const { return partners_.size(); }
  // Where the partners of `zone` begin among all pairs.
  std::size_t firstIndexOf(std::size_t zone) const { return first_[zone]; }
  // Where `partner` is among all pairs (first_[zone] + its place among the zone's partners),
  // or pairCount() when it is not a partner of `zone`.
  std::size_t indexOf(std::size_t zone, std::size_t partner) const;

  // Collects the pairs of zones 0..highestZone that share a face or a connection, each in both
  // orders, and gives the partners, or nothing once more than an eighth of all pairs share one.
  class Finder {
   public:
    explicit Finder(std::int32_t highestZone);
    void note(std::size_t a, std::size_t b) {
      const std::size_t at = a * side_ + b;
      const std::uint64_t bit = std::uint64_t{1} << (at % 64);
      if ((bits_[at / 64] & bit) != 0) return;
      bits_[at / 64] |= bit;
      const std::size_t mirror = b * side_ + a;
      bits_[mirror / 64] |= std::uint64_t{1} << (mirror % 64);
      tooMany_ = ++pairs_ > allPairs_ / 8;
    }
    bool tooMany() const { return tooMany_; }
    std::optional<ExchangePartners> partners() const;

   private:
    std::size_t side_;
    std::size_t allPairs_;
    std::size_t pairs_ = 0;
    bool tooMany_ = false;
    std::vector<std::uint64_t> bits_;  // bit a * side + b: a and b share a face
  };

 private:
  std::vector<std::uint32_t> first_;  // zone z's partners are partners_[first_[z] .. first_[z+1]-1]
  std::vector<std::uint16_t> partners_;
};

}  // namespace varnostelk
