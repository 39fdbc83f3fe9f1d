#pragma once

#include <vector>

#include "examples/generator/grid_shape.h"

namespace varnostelk::example {

enum class CellKind { kActive, kConstantHead, kInactive };

struct Well {
  int cell = 0;
  double rate = 0.0;  // volume per time, negative when pumped out
};

struct DrainCell {
  int cell = 0;
  double elevation = 0.0;
  double conductance = 0.0;  // area per time
};

struct StressPeriod {
  double length = 0.0;
  int timeSteps = 1;
  double stepMultiplier = 1.0;
  bool steadyState = false;
  double rechargeRate = 0.0;  // length per time, onto the highest cell that is not inactive
  std::vector<Well> wells;
};

// The finite-difference description of the example aquifer: cell kinds, the conductances
// of every cell face, storage, boundary conditions and the stress periods. Lengths are
// metres and times days.
struct AquiferModel {
  GridShape grid;
  double cellArea = 0.0;
  std::vector<CellKind> kind;
  // Fixed head of constant-head cells; the starting head of every other cell.
  std::vector<double> startHead;
  // Conductance of the face between a cell and its neighbour of the next column, row or
  // layer; zero where there is no neighbour or either cell is inactive.
  std::vector<double> rightConductance;
  std::vector<double> frontConductance;
  std::vector<double> lowerConductance;
  // Volume released per unit decline of head (storage coefficient times cell area).
  std::vector<double> storageCapacity;
  std::vector<DrainCell> drains;
  std::vector<StressPeriod> periods;

  // The cell that receives the recharge falling on a row-column position: the highest cell
  // of the position that is not inactive, or -1 when the whole position is inactive.
  int rechargeCell(int position) const;
};

// The bundled example: 3 layers of 20 rows by 30 columns (upper aquifer, aquitard, lower
// aquifer), a river along column 1 held as constant head in every layer, a drain line in
// the upper aquifer, a well field in the lower aquifer, and a missing patch of the upper
// aquifer where recharge reaches the aquitard. A steady stress period is followed by a
// transient one of three time steps with more pumping and less recharge.
AquiferModel buildExampleModel();

}  // namespace varnostelk::example
