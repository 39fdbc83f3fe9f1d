/*
 * Keeps zone-to-zone flows as a full square or as a packed list of partner pairs; a non-empty
 * pairs_ marks the packed form. setPartners moves entries between the two, and at, mirror and
 * clear branch on that mark. mirror overwrites the entries below the diagonal from those above it,
 * so it must run after flows are added and before the lower entries are read.
 */
#include "budget/exchange_matrix.h"

#include <algorithm>
#include <cassert>

namespace varnostelk {

const FlowPair ExchangeMatrix::zero_{};

ExchangeMatrix::ExchangeMatrix(std::size_t side) : side_(side), whole_(side * side) {}

ExchangeMatrix::ExchangeMatrix(const ExchangeMatrix& other)
    : side_(other.side_),
      partners_(other.partners_),
      pairs_(other.pairs_),
      mirrorIndex_(other.mirrorIndex_) {
  if (pairs_.empty()) {
    whole_ = LargeTable<FlowPair>(side_ * side_);
    std::copy(other.whole_.begin(), other.whole_.end(), whole_.begin());
  }
}

ExchangeMatrix& ExchangeMatrix::operator=(const ExchangeMatrix& other) {
  if (this != &other) *this = ExchangeMatrix(other);
  return *this;
}

void ExchangeMatrix::setPartners(std::optional<ExchangePartners> partners, std::size_t wholeBytes) {
  if (!pairs_.empty()) {
    // Back to a whole matrix, the held entries kept.
    LargeTable<FlowPair> whole(side_ * side_);
    for (std::size_t a = 0; a < side_; ++a) {
      for (std::size_t b = 0; b < side_; ++b) whole[a * side_ + b] = at(a, b);
    }
    whole_ = std::move(whole);
    pairs_.clear();
    mirrorIndex_.clear();
  }
  partners_ = std::move(partners);
  // The partners must cover every row: a side of 1000 needs highestZone() of at least 999, or
  // of(a) would read past its offsets. If the test fails, they still serve mirror on the square.
  const bool partnersOnly = partners_ && side_ * side_ * sizeof(FlowPair) > wholeBytes &&
                            partners_->highestZone() + 1 >= static_cast<std::int32_t>(side_);
  if (!partnersOnly) return;
  // The extra entry sits at pairCount(), the index that indexOf returns for a pair that is not
  // held. It also keeps pairs_ non-empty when no zones are partners.
  std::vector<FlowPair> pairs(partners_->pairCount() + 1);
  mirrorIndex_.assign(partners_->pairCount(), 0);
  for (std::size_t a = 0; a < side_; ++a) {
    for (const std::uint16_t b : partners_->of(static_cast<std::int32_t>(a))) {
      const std::size_t index = partners_->indexOf(a, b);
      pairs[index] = whole_[a * side_ + b];
      // Partners are found in both orders.
      mirrorIndex_[index] = static_cast<std::uint32_t>(partners_->indexOf(b, a));
    }
  }
  pairs_ = std::move(pairs);
  whole_ = LargeTable<FlowPair>();
}

std::size_t ExchangeMatrix::heldIndex(std::size_t a, std::size_t b) const {
  return partners_->indexOf(a, b);
}

FlowPair& ExchangeMatrix::heldPair(std::size_t a, std::size_t b) {
  const std::size_t index = heldIndex(a, b);
  // Water is added only to pairs that share a face or a connection: those are the partners.
  assert(index < pairs_.size() - 1);
  return pairs_[index];
}

void ExchangeMatrix::mirror(std::size_t highestZone) {
  if (pairs_.empty()) {
    for (std::size_t a = 0; a < highestZone; ++a) {
      const auto visit = [&](std::size_t b) {
        // Entries with b < a are results, not sources: (1, 3) with in 5 and out 2 gives (3, 1) in
        // 2 and out 5.
        if (b <= a || b > highestZone) return;
        FlowPair& back = whole_[b * side_ + a];
        const FlowPair& pair = whole_[a * side_ + b];
        back.in = pair.out;
        back.out = pair.in;
      };
      // Partners found for fewer zones would miss pairs of the higher ones, so every pair is
      // walked instead.
      if (partners_ && partners_->highestZone() >= static_cast<std::int32_t>(highestZone)) {
        for (const std::uint16_t b : partners_->of(static_cast<std::int32_t>(a))) visit(b);
      } else {
        for (std::size_t b = a + 1; b <= highestZone; ++b) visit(b);
      }
    }
    return;
  }
  for (std::size_t a = 0; a < highestZone; ++a) {
    const std::size_t first = partners_->firstIndexOf(a);
    const auto partners = partners_->of(static_cast<std::int32_t>(a));
    for (std::size_t j = 0; j < partners.size(); ++j) {
      const std::size_t b = partners[j];
      if (b <= a || b > highestZone) continue;
      const FlowPair& pair = pairs_[first + j];
      FlowPair& back = pairs_[mirrorIndex_[first + j]];
      back.in = pair.out;
      back.out = pair.in;
    }
  }
}

// The packed form is cleared in full, whatever zones is. In the square, side 5 and zones 3 clear
// only columns 0 to 2 of rows 0 to 2.
void ExchangeMatrix::clear(std::size_t zones) {
  if (!pairs_.empty()) {
    std::fill(pairs_.begin(), pairs_.end(), FlowPair{});
    return;
  }
  zones = std::min(zones, side_);
  for (std::size_t a = 0; a < zones; ++a) {
    std::fill_n(whole_.data() + a * side_, zones, FlowPair{});
  }
}

}  // namespace varnostelk
