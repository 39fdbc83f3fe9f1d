#include "budget/exchange_matrix.h"

#include <algorithm>
#include <cassert>

namespace varnostelk {

const FlowPair ExchangeMatrix::zero_{};

ExchangeMatrix::ExchangeMatrix(std::size_t side) : side_(side), whole_(side * side) {}

ExchangeMatrix::ExchangeMatrix(const ExchangeMatrix& other)
    : side_(other.side_), partners_(other.partners_), pairs_(other.pairs_) {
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
  }
  partners_ = std::move(partners);
  const bool partnersOnly = partners_ && side_ * side_ * sizeof(FlowPair) > wholeBytes &&
                            partners_->highestZone() + 1 >= static_cast<std::int32_t>(side_);
  if (!partnersOnly) return;
  std::vector<FlowPair> pairs(partners_->pairCount() + 1);
  for (std::size_t a = 0; a < side_; ++a) {
    for (const std::uint16_t b : partners_->of(static_cast<std::int32_t>(a))) {
      if (b < side_) pairs[partners_->indexOf(a, b)] = whole_[a * side_ + b];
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
