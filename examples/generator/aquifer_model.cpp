#include "examples/generator/aquifer_model.h"

#include <array>

namespace varnostelk::example {

namespace {

struct LayerProperties {
  double transmissivity;        // horizontal, area per time
  double thickness;             // length
  double verticalConductivity;  // length per time
  double storageCoefficient;    // specific yield of the upper aquifer, S of the others
};

constexpr GridShape kGrid{3, 20, 30};
constexpr double kCellWidth = 100.0;
constexpr std::array<LayerProperties, 3> kLayers{{
    {225.0, 15.0, 1.5, 0.12},    // upper aquifer, sand
    {4.0, 8.0, 0.004, 8.0e-4},   // aquitard, silty clay
    {600.0, 20.0, 3.0, 1.0e-3},  // lower aquifer, gravel and sand
}};

// River stage along column 1, falling from north (row 1) to south.
constexpr double kRiverStageNorth = 10.5;
constexpr double kRiverStageSouth = 10.0;
constexpr double kStartHead = 12.0;

// Drain line along column 22 of the upper aquifer, rows 3 to 18.
constexpr int kDrainColumn = 21;
constexpr int kDrainFirstRow = 2;
constexpr int kDrainLastRow = 17;
constexpr double kDrainElevation = 11.6;
constexpr double kDrainConductance = 80.0;

// The upper aquifer is absent in the north-east corner: rows 1-4, columns 25-30.
bool isOutcrop(int layer, int row, int column) { return layer == 0 && row <= 3 && column >= 24; }

}  // namespace

int AquiferModel::rechargeCell(int position) const {
  for (int layer = 0; layer < grid.layers; ++layer) {
    const int cell = layer * grid.cellsPerLayer() + position;
    if (kind[cell] != CellKind::kInactive) return cell;
  }
  return -1;
}

AquiferModel buildExampleModel() {
  AquiferModel model;
  model.grid = kGrid;
  const GridShape& g = model.grid;
  const int cells = g.cellCount();
  model.cellArea = kCellWidth * kCellWidth;
  model.kind.assign(cells, CellKind::kActive);
  model.startHead.assign(cells, kStartHead);
  model.rightConductance.assign(cells, 0.0);
  model.frontConductance.assign(cells, 0.0);
  model.lowerConductance.assign(cells, 0.0);
  model.storageCapacity.assign(cells, 0.0);

  for (int k = 0; k < g.layers; ++k) {
    for (int i = 0; i < g.rows; ++i) {
      for (int j = 0; j < g.columns; ++j) {
        const int cell = g.index(k, i, j);
        if (isOutcrop(k, i, j)) {
          model.kind[cell] = CellKind::kInactive;
        } else if (j == 0) {
          model.kind[cell] = CellKind::kConstantHead;
          model.startHead[cell] =
              kRiverStageNorth + (kRiverStageSouth - kRiverStageNorth) * i / (g.rows - 1);
        }
      }
    }
  }

  // Square cells of uniform layers: the conductance between two neighbours of a layer is
  // its transmissivity; between layers it is the two half-thicknesses in series.
  for (int k = 0; k < g.layers; ++k) {
    const LayerProperties& p = kLayers[k];
    for (int i = 0; i < g.rows; ++i) {
      for (int j = 0; j < g.columns; ++j) {
        const int cell = g.index(k, i, j);
        if (model.kind[cell] == CellKind::kInactive) continue;
        model.storageCapacity[cell] = p.storageCoefficient * model.cellArea;
        if (j + 1 < g.columns && model.kind[g.index(k, i, j + 1)] != CellKind::kInactive) {
          model.rightConductance[cell] = p.transmissivity;
        }
        if (i + 1 < g.rows && model.kind[g.index(k, i + 1, j)] != CellKind::kInactive) {
          model.frontConductance[cell] = p.transmissivity;
        }
        if (k + 1 < g.layers && model.kind[g.index(k + 1, i, j)] != CellKind::kInactive) {
          const LayerProperties& below = kLayers[k + 1];
          const double resistance = 0.5 * p.thickness / p.verticalConductivity +
                                    0.5 * below.thickness / below.verticalConductivity;
          model.lowerConductance[cell] = model.cellArea / resistance;
        }
      }
    }
  }

  for (int i = kDrainFirstRow; i <= kDrainLastRow; ++i) {
    model.drains.push_back({g.index(0, i, kDrainColumn), kDrainElevation, kDrainConductance});
  }

  // Well field in the lower aquifer and a farm well in the upper aquifer (layer, row, column
  // from 0).
  const int fieldWell1 = g.index(2, 7, 11);
  const int fieldWell2 = g.index(2, 11, 13);
  const int fieldWell3 = g.index(2, 9, 16);
  const int farmWell = g.index(0, 15, 7);

  StressPeriod wetSeason;
  wetSeason.length = 1.0;
  wetSeason.steadyState = true;
  wetSeason.rechargeRate = 5.0e-4;
  wetSeason.wells = {{fieldWell1, -900.0}, {fieldWell2, -700.0}, {farmWell, -120.0}};

  StressPeriod drySeason;
  drySeason.length = 28.0;
  drySeason.timeSteps = 3;
  drySeason.stepMultiplier = 2.0;
  drySeason.rechargeRate = 2.0e-4;
  drySeason.wells = {
      {fieldWell1, -1300.0}, {fieldWell2, -1100.0}, {fieldWell3, -800.0}, {farmWell, -120.0}};

  model.periods = {wetSeason, drySeason};
  return model;
}

}  // namespace varnostelk::example
