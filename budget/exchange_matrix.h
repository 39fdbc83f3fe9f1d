#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "budget/exchange_partners.h"
#include "budget/flow_table.h"
#include "common/large_table.h"

namespace varnostelk {

// The water exchanged among zones 0..side-1: entry (a, b) holds in = water from b into a, out =
// water from a into b. Held whole, or, once the pairs that can exchange water are known and the
// whole matrix would be large, only those pairs: a grid of a thousand zones whose zones touch a
// few neighbours each then holds a few thousand entries instead of a million, and a time step
// clears, mirrors and reads only them. An entry that is not held reads as zero.
class ExchangeMatrix {
 public:
  // A whole matrix takes more than this before only the partners' pairs are held.
  static constexpr std::size_t wholeMatrixBytes = 64 * 1024;

  ExchangeMatrix() = default;
  explicit ExchangeMatrix(std::size_t side);
  ExchangeMatrix(const ExchangeMatrix& other);
  ExchangeMatrix& operator=(const ExchangeMatrix& other);
  ExchangeMatrix(ExchangeMatrix&&) = default;
  ExchangeMatrix& operator=(ExchangeMatrix&&) = default;

  // The pairs that may exchange water; with them, and a whole matrix of more than
  // `wholeBytes`, only their entries are held from here on, keeping what they hold.
  void setPartners(std::optional<ExchangePartners> partners,
                   std::size_t wholeBytes = wholeMatrixBytes);
  const std::optional<ExchangePartners>& partners() const { return partners_; }
  bool holdsPartnersOnly() const { return !pairs_.empty(); }

  std::size_t rows() const { return side_; }
  // Entry (a, b) to add to: any pair of a whole matrix, a pair of partners otherwise.
  FlowPair& at(std::size_t a, std::size_t b) {
    if (pairs_.empty()) return whole_[a * side_ + b];
    return heldPair(a, b);
  }
  // Entry (a, b), zero when not held.
  const FlowPair& at(std::size_t a, std::size_t b) const {
    if (pairs_.empty()) return whole_[a * side_ + b];
    const std::size_t index = heldIndex(a, b);
    return index < pairs_.size() - 1 ? pairs_[index] : zero_;
  }

  // Row a, as matrix[a][b].
  class Row {
   public:
    Row(ExchangeMatrix& matrix, std::size_t row) : matrix_(matrix), row_(row) {}
    FlowPair& operator[](std::size_t column) const { return matrix_.at(row_, column); }

   private:
    ExchangeMatrix& matrix_;
    std::size_t row_;
  };
  class ConstRow {
   public:
    ConstRow(const ExchangeMatrix& matrix, std::size_t row) : matrix_(matrix), row_(row) {}
    const FlowPair& operator[](std::size_t column) const { return matrix_.at(row_, column); }

   private:
    const ExchangeMatrix& matrix_;
    std::size_t row_;
  };
  Row operator[](std::size_t row) { return {*this, row}; }
  ConstRow operator[](std::size_t row) const { return {*this, row}; }

  // The entries of the partners of zone a, in the order of ExchangePartners::of, when only
  // those are held; nothing otherwise.
  const FlowPair* partnersOf(std::size_t a) const {
    return pairs_.empty() ? nullptr : pairs_.data() + partners_->firstIndexOf(a);
  }

  // The entries among zones 0..zones-1 back to zero.
  void clear(std::size_t zones);
  // Entry (b, a) from entry (a, b), in and out exchanged, for every pair a < b <= highestZone.
  void mirror(std::size_t highestZone);

 private:
  // Where entry (a, b) is held; the last entry, kept zero, for a pair that is not held.
  std::size_t heldIndex(std::size_t a, std::size_t b) const;
  FlowPair& heldPair(std::size_t a, std::size_t b);

  std::size_t side_ = 0;
  LargeTable<FlowPair> whole_;
  std::optional<ExchangePartners> partners_;
  // The partners' entries, zone by zone in the order of ExchangePartners::of, then one that
  // stays zero; empty while the matrix is held whole.
  std::vector<FlowPair> pairs_;
  // For each held entry (a, b), where (b, a) is held.
  std::vector<std::uint32_t> mirrorIndex_;
  static const FlowPair zero_;
};

}  // namespace varnostelk
