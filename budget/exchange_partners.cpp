#include "budget/exchange_partners.h"

#include <bit>

#include "budget/face_walk.h"
#include "budget/zone_scan.h"

namespace varnostelk {

std::optional<ExchangePartners> ExchangePartners::find(const ZoneNumbers& zones,
                                                       const GridSize& grid,
                                                       std::int32_t highestZone) {
  if (highestZone < 1) return std::nullopt;
  const auto side = static_cast<std::size_t>(highestZone) + 1;
  const std::size_t allPairs = side * (side - 1) / 2;
  // Both (a, b) and (b, a) of every pair that shares a face, a bit each.
  std::vector<std::uint64_t> bits((side * side + 63) / 64, 0);
  std::size_t pairs = 0;
  bool tooMany = false;
  const auto note = [&](std::size_t a, std::size_t b) {
    const std::size_t at = a * side + b;
    const std::uint64_t bit = std::uint64_t{1} << (at % 64);
    if ((bits[at / 64] & bit) != 0) return;
    bits[at / 64] |= bit;
    const std::size_t mirror = b * side + a;
    bits[mirror / 64] |= std::uint64_t{1} << (mirror % 64);
    tooMany = ++pairs > allPairs / 8;
  };
  zones.visit([&](const auto* numbers) {
    for (const TermKind kind :
         {TermKind::flowRightFace, TermKind::flowFrontFace, TermKind::flowLowerFace}) {
      const FaceWalk walk = faceWalkFor(kind, grid);
      if (walk.cellsAlong < 2) continue;
      const std::size_t faces = walk.facesPerBlock();
      for (std::size_t block = 0; block < walk.blockCount && !tooMany; ++block) {
        const auto* lower = numbers + block * walk.blockSize;
        const auto* upper = lower + walk.stride;
        for (std::size_t face = 0; face < faces && !tooMany; ++face) {
          face += firstDifference(lower + face, upper + face, faces - face);
          if (face == faces) break;
          const auto a = static_cast<std::size_t>(lower[face]);
          const auto b = static_cast<std::size_t>(upper[face]);
          // Numbers above the highest zone are not the run's zones (the run refuses them).
          if (a < side && b < side) note(a, b);
        }
      }
    }
  });
  if (tooMany) return std::nullopt;

  ExchangePartners found;
  found.first_.reserve(side + 1);
  found.partners_.reserve(2 * pairs);
  for (std::size_t zone = 0; zone < side; ++zone) {
    found.first_.push_back(static_cast<std::uint32_t>(found.partners_.size()));
    const std::size_t rowStart = zone * side;
    for (std::size_t at = rowStart; at < rowStart + side;) {
      const std::uint64_t word = bits[at / 64] >> (at % 64);
      if (word == 0) {
        at += 64 - at % 64;
        continue;
      }
      at += static_cast<std::size_t>(std::countr_zero(word));
      if (at >= rowStart + side) break;
      found.partners_.push_back(static_cast<std::uint16_t>(at - rowStart));
      ++at;
    }
  }
  found.first_.push_back(static_cast<std::uint32_t>(found.partners_.size()));
  return found;
}

}  // namespace varnostelk
