#pragma once

#include <vector>

namespace varnostelk::example {

// The solved heads and every budget term of every cell for one time step, in volume per
// time. Face flows go from a cell to its neighbour of the next column (right), row (front)
// or layer (lower); every other term is positive into the aquifer. Storage is positive
// when water is released from storage.
struct CellFlows {
  int stressPeriod = 0;  // from 1
  int timeStep = 0;      // from 1, within the stress period
  double stepLength = 0.0;
  std::vector<double> head;
  std::vector<double> storage;
  // Net flow from each constant-head cell into its neighbours whose head is solved.
  std::vector<double> constantHead;
  std::vector<double> rightFace;
  std::vector<double> frontFace;
  std::vector<double> lowerFace;
  std::vector<double> wells;
  std::vector<double> recharge;
  std::vector<double> drains;
};

}  // namespace varnostelk::example
