#pragma once

#include <cstdint>
#include <span>

#include "budget/face_flow_cache.h"
#include "budget/zone_runs.h"
#include "budget/zone_term_sums.h"

namespace varnostelk {

// What accumulation keeps for the whole run beside the tally: the run's cell value and layer
// indicator tables, for the records that must be held whole (cellValues at least cellCount
// values, layerIndicators at least cellsPerLayer), and what it has found in the zone grid and
// the constant-head flags, and the scratch of the sums of ordinary terms. The zone grid must
// not change in place while the workspace is used, unless forgetZoneGrid() is called.
struct AccumulationWorkspace {
  std::span<float> cellValues;
  std::span<std::int32_t> layerIndicators;
  FaceFlowCache faceFlows;
  ZoneRuns zoneRuns;
  ZoneTermSums termSums;

  void forgetZoneGrid() {
    faceFlows.clear();
    zoneRuns.clear();
  }
};

}  // namespace varnostelk
