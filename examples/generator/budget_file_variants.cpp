/*
 * Turns solved time steps into budget records and saves them in one go after the last step. Both
 * writers take the steps in the order given and emit the same eight terms per step in the same
 * order. The plain one stores each term as a full grid, while the compact one chooses a record
 * form per term, taking the cells of its lists from the model and the flows from CellFlows. Values
 * are narrowed to float before they reach the writer.
 */
#include "examples/generator/budget_file_variants.h"

#include <string_view>

#include "tools/budget_writer/budget_file_writer.h"

namespace varnostelk::example {

namespace {

constexpr std::string_view kStorage = "         STORAGE";
constexpr std::string_view kConstantHead = "   CONSTANT HEAD";
constexpr std::string_view kRightFace = "FLOW RIGHT FACE ";
constexpr std::string_view kFrontFace = "FLOW FRONT FACE ";
constexpr std::string_view kLowerFace = "FLOW LOWER FACE ";
constexpr std::string_view kWells = "           WELLS";
constexpr std::string_view kRecharge = "        RECHARGE";
constexpr std::string_view kDrains = "          DRAINS";
// Record names are fixed 16-character fields padded with blanks, so a lost or extra blank stops
// the build here.
static_assert(kStorage.size() == 16 && kConstantHead.size() == 16 && kRightFace.size() == 16 &&
              kFrontFace.size() == 16 && kLowerFace.size() == 16 && kWells.size() == 16 &&
              kRecharge.size() == 16 && kDrains.size() == 16);

BudgetFileWriter::Grid writerGrid(const GridShape& g) {
  return {static_cast<std::int32_t>(g.columns), static_cast<std::int32_t>(g.rows),
          static_cast<std::int32_t>(g.layers)};
}

// Narrowing here, not in the writer, is what makes the 4-byte and 8-byte files carry equal
// numbers.
std::vector<float> asWritten(const std::vector<double>& values) {
  return std::vector<float>(values.begin(), values.end());
}

BudgetFileWriter::Entry entry(const GridShape& g, int cell, std::vector<float> values) {
  return {g.cellNumber(cell), std::move(values)};
}

}  // namespace

void writePlainBudgetFile(const std::string& path, const AquiferModel& model,
                          const std::vector<CellFlows>& steps) {
  BudgetFileWriter writer(writerGrid(model.grid));
  for (const CellFlows& f : steps) {
    const std::int32_t step = f.timeStep;
    const std::int32_t period = f.stressPeriod;
    writer.writePlainGrid(step, period, kStorage, asWritten(f.storage));
    writer.writePlainGrid(step, period, kConstantHead, asWritten(f.constantHead));
    writer.writePlainGrid(step, period, kRightFace, asWritten(f.rightFace));
    writer.writePlainGrid(step, period, kFrontFace, asWritten(f.frontFace));
    writer.writePlainGrid(step, period, kLowerFace, asWritten(f.lowerFace));
    writer.writePlainGrid(step, period, kWells, asWritten(f.wells));
    writer.writePlainGrid(step, period, kRecharge, asWritten(f.recharge));
    writer.writePlainGrid(step, period, kDrains, asWritten(f.drains));
  }
  writer.save(path);
}

void writeCompactBudgetFile(const std::string& path, const AquiferModel& model,
                            const std::vector<CellFlows>& steps, int realBytes) {
  const GridShape& g = model.grid;
  BudgetFileWriter writer(writerGrid(g), {.realBytes = realBytes});
  // Names the values that follow the flow in each drain entry, so their order must match the
  // elevation and conductance pushed below.
  const std::vector<std::string> drainValueNames = {"       ELEVATION", "     CONDUCTANCE"};
  double periodTime = 0.0;
  double totalTime = 0.0;
  for (const CellFlows& f : steps) {
    const std::int32_t step = f.timeStep;
    const std::int32_t period = f.stressPeriod;
    // Stress periods count from 1: period 1 reads model.periods[0].
    const StressPeriod& stresses = model.periods[f.stressPeriod - 1];
    // The compact headers carry the model's clock: step length, time in the stress period,
    // total time (days).
    if (step == 1) periodTime = 0.0;
    // The clock advances before it is written, so headers carry the time at the end of the step.
    // With steps of 2 and 3 days the first period gives period times 2 and 5; the next period
    // starts again from 0 while totalTime runs on from 5.
    periodTime += f.stepLength;
    totalTime += f.stepLength;
    writer.setTimeValues(f.stepLength, periodTime, totalTime);

    writer.writeCompactGrid(step, period, kStorage, asWritten(f.storage));

    std::vector<BudgetFileWriter::Entry> constantHead;
    for (int cell = 0; cell < g.cellCount(); ++cell) {
      // Selected by kind, not by flow, so the list has one entry for each constant-head cell
      // whatever its value.
      if (model.kind[cell] == CellKind::kConstantHead) {
        constantHead.push_back(entry(g, cell, {static_cast<float>(f.constantHead[cell])}));
      }
    }
    writer.writeList(step, period, kConstantHead, constantHead);

    writer.writeCompactGrid(step, period, kRightFace, asWritten(f.rightFace));
    writer.writeCompactGrid(step, period, kFrontFace, asWritten(f.frontFace));
    writer.writeCompactGrid(step, period, kLowerFace, asWritten(f.lowerFace));

    // One entry per well of the stress period, in the order the wells are given.
    std::vector<BudgetFileWriter::Entry> wells;
    for (const Well& well : stresses.wells) {
      wells.push_back(entry(g, well.cell, {static_cast<float>(f.wells[well.cell])}));
    }
    writer.writeList(step, period, kWells, wells);

    // Recharge of each row-column position and the layer that receives it.
    std::vector<std::int32_t> rechargeLayer(g.cellsPerLayer(), 1);
    std::vector<float> rechargeValue(g.cellsPerLayer(), 0.0f);
    for (int position = 0; position < g.cellsPerLayer(); ++position) {
      const int cell = model.rechargeCell(position);
      // A negative cell means no recharge target at this position, which then keeps the defaults
      // of layer 1 and flow 0.
      if (cell < 0) continue;
      rechargeLayer[position] = g.layerOf(cell) + 1;
      rechargeValue[position] = static_cast<float>(f.recharge[cell]);
    }
    writer.writeLayerIndicatorGrid(step, period, kRecharge, rechargeLayer, rechargeValue);

    std::vector<BudgetFileWriter::Entry> drains;
    for (const DrainCell& drain : model.drains) {
      // A drain that is not flowing is listed too, with flow 0, so the list has the same length in
      // each step.
      drains.push_back(
          entry(g, drain.cell,
                {static_cast<float>(f.drains[drain.cell]), static_cast<float>(drain.elevation),
                 static_cast<float>(drain.conductance)}));
    }
    writer.writeMultiValueList(step, period, kDrains, drainValueNames, drains);
  }
  writer.save(path);
}

}  // namespace varnostelk::example
