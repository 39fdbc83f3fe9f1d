#pragma once

#include <cstddef>
#include <vector>

namespace varnostelk::example {

// A symmetric positive definite matrix whose non-zero entries lie within `bandwidth` of the
// diagonal, solved directly by a Cholesky factorisation of its band.
class BandedCholesky {
 public:
  BandedCholesky(int size, int bandwidth);

  // Adds to entry (row, column) and, by symmetry, (column, row); |row - column| must not
  // exceed the bandwidth.
  void add(int row, int column, double value);
  // Replaces the matrix by its Cholesky factor; throws std::runtime_error when the matrix is
  // not positive definite.
  void factor();
  // Solves with the factor; `values` holds the right-hand side and receives the solution.
  void solve(std::vector<double>& values) const;
  // The product of the matrix (before factor) with `x`.
  std::vector<double> multiply(const std::vector<double>& x) const;

 private:
  double& at(int row, int offset) {
    return band_[static_cast<std::size_t>(row) * (bandwidth_ + 1) + offset];
  }
  double at(int row, int offset) const {
    return band_[static_cast<std::size_t>(row) * (bandwidth_ + 1) + offset];
  }

  int size_;
  int bandwidth_;
  bool factored_ = false;
  // Entry (row, row - offset) of the lower band for offset 0..bandwidth.
  std::vector<double> band_;
};

}  // namespace varnostelk::example
