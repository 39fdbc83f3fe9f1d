/*
 * Finds which zones touch by walking the cell faces in three directions and marking each pair of
 * differing zone numbers in a square bit table. The Finder then packs that table into one
 * ascending partner list per zone, with offsets to where each list starts, which indexOf searches.
 */
#include "budget/exchange_partners.h"

#include <algorithm>
#include <bit>

#include "budget/face_walk.h"
#include "budget/zone_scan.h"

namespace varnostelk {

// allPairs_ counts each pair once, as note does. For highestZone 9 the side is 10, with 45 pairs
// and 100 bits in two words; the sixth pair found exceeds 45 / 8 = 5 and sets tooMany_.
ExchangePartners::Finder::Finder(std::int32_t highestZone)
    : side_(static_cast<std::size_t>(std::max(highestZone, 0)) + 1),
      allPairs_(side_ * (side_ - 1) / 2),
      bits_((side_ * side_ + 63) / 64, 0) {}

std::optional<ExchangePartners> ExchangePartners::Finder::partners() const {
  if (tooMany_ || side_ < 2) return std::nullopt;
  ExchangePartners found;
  found.first_.reserve(side_ + 1);
  found.partners_.reserve(2 * pairs_);
  for (std::size_t zone = 0; zone < side_; ++zone) {
    found.first_.push_back(static_cast<std::uint32_t>(found.partners_.size()));
    const std::size_t rowStart = zone * side_;
    for (std::size_t at = rowStart; at < rowStart + side_;) {
      const std::uint64_t word = bits_[at / 64] >> (at % 64);
      if (word == 0) {
        at += 64 - at % 64;
        continue;
      }
      at += static_cast<std::size_t>(std::countr_zero(word));
      // Rows are not aligned to words, so the bit found may belong to a later row: with side 10,
      // row 1 ends at bit 19, and bit 23 is left for row 2.
      if (at >= rowStart + side_) break;
      found.partners_.push_back(static_cast<std::uint16_t>(at - rowStart));
      ++at;
    }
  }
  // The closing offset gives the last zone an end, as of and indexOf read first_[zone + 1].
  found.first_.push_back(static_cast<std::uint32_t>(found.partners_.size()));
  return found;
}

// Binary search, which relies on the ascending order partners() produces. With first_ {0, 1, 3, 4}
// and partners_ {1, 0, 2, 1}, zone 1 and partner 2 give 2, while zone 0 and partner 2 give 4,
// meaning not found.
std::size_t ExchangePartners::indexOf(std::size_t zone, std::size_t partner) const {
  if (zone + 1 >= first_.size()) return partners_.size();
  const auto begin = partners_.begin() + first_[zone];
  const auto end = partners_.begin() + first_[zone + 1];
  const auto found = std::lower_bound(begin, end, partner);
  if (found == end || *found != partner) return partners_.size();
  return static_cast<std::size_t>(found - partners_.begin());
}

std::optional<ExchangePartners> ExchangePartners::find(const ZoneNumbers& zones,
                                                       const GridSize& grid,
                                                       std::int32_t highestZone) {
  if (highestZone < 1) return std::nullopt;
  const auto side = static_cast<std::size_t>(highestZone) + 1;
  Finder finder(highestZone);
  zones.visit([&](const auto* numbers) {
    for (const TermKind kind :
         {TermKind::flowRightFace, TermKind::flowFrontFace, TermKind::flowLowerFace}) {
      const FaceWalk walk = faceWalkFor(kind, grid);
      if (walk.cellsAlong < 2) continue;
      const std::size_t faces = walk.facesPerBlock();
      for (std::size_t block = 0; block < walk.blockCount && !finder.tooMany(); ++block) {
        const auto* lower = numbers + block * walk.blockSize;
        const auto* upper = lower + walk.stride;
        for (std::size_t face = 0; face < faces && !finder.tooMany(); ++face) {
          // Jumps over faces inside one zone to the next face whose two cells differ; reaching
          // faces means the block has no more.
          face += firstDifference(lower + face, upper + face, faces - face);
          if (face == faces) break;
          const auto a = static_cast<std::size_t>(lower[face]);
          const auto b = static_cast<std::size_t>(upper[face]);
          // Numbers above the highest zone are not the run's zones (the run refuses them).
          if (a < side && b < side) finder.note(a, b);
        }
      }
    }
  });
  return finder.partners();
}

}  // namespace varnostelk
