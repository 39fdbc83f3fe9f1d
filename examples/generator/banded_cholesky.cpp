/*
 * Keeps only the lower band of a symmetric matrix and factors it in place into L, where the matrix
 * equals L times its transpose. Entries are first summed in through add; factor then overwrites
 * them with L, which solve uses in a forward and a backward pass. Because of this, multiply is
 * refused after factor and solve before it, so a caller needing both keeps an unfactored copy.
 */
#include "examples/generator/banded_cholesky.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace varnostelk::example {

BandedCholesky::BandedCholesky(int size, int bandwidth)
    : size_(size),
      bandwidth_(bandwidth),
      band_(static_cast<std::size_t>(size) * (bandwidth + 1), 0.0) {}

void BandedCholesky::add(int row, int column, double value) {
  // Both triangles share one stored entry, so a symmetric pair is added once: add(2, 5, v) lands
  // in row 5 at offset 3.
  if (row < column) std::swap(row, column);
  const int offset = row - column;
  if (offset > bandwidth_ || column < 0 || row >= size_) {
    throw std::logic_error("matrix entry outside the band");
  }
  at(row, offset) += value;
}

void BandedCholesky::factor() {
  for (int i = 0; i < size_; ++i) {
    const int first = std::max(0, i - bandwidth_);
    for (int j = first; j <= i; ++j) {
      // sum over m < j of L(i, m) L(j, m), m within both rows' bands
      double sum = at(i, i - j);
      const int from = std::max(first, j - bandwidth_);
      for (int m = from; m < j; ++m) sum -= at(i, i - m) * at(j, j - m);
      if (j < i) {
        at(i, i - j) = sum / at(j, 0);
      } else {
        // Written as a negated comparison so that a NaN pivot is rejected too.
        if (!(sum > 0.0)) {
          throw std::runtime_error("flow matrix is not positive definite at row " +
                                   std::to_string(i));
        }
        at(i, 0) = std::sqrt(sum);
      }
    }
  }
  factored_ = true;
}

void BandedCholesky::solve(std::vector<double>& values) const {
  if (!factored_) throw std::logic_error("solve before factor");
  for (int i = 0; i < size_; ++i) {
    double sum = values[i];
    for (int m = std::max(0, i - bandwidth_); m < i; ++m) sum -= at(i, i - m) * values[m];
    values[i] = sum / at(i, 0);
  }
  // Runs upwards through the transpose of L, whose entry (i, m) is stored in row m; values[m] for
  // m > i is already final.
  for (int i = size_ - 1; i >= 0; --i) {
    double sum = values[i];
    const int last = std::min(size_ - 1, i + bandwidth_);
    for (int m = i + 1; m <= last; ++m) sum -= at(m, m - i) * values[m];
    values[i] = sum / at(i, 0);
  }
}

std::vector<double> BandedCholesky::multiply(const std::vector<double>& x) const {
  if (factored_) throw std::logic_error("multiply after factor");
  std::vector<double> y(size_, 0.0);
  for (int i = 0; i < size_; ++i) {
    y[i] += at(i, 0) * x[i];
    for (int offset = 1; offset <= bandwidth_ && offset <= i; ++offset) {
      const double a = at(i, offset);
      y[i] += a * x[i - offset];
      y[i - offset] += a * x[i];
    }
  }
  return y;
}

}  // namespace varnostelk::example
