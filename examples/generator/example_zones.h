#pragma once

#include <string>
#include <vector>

#include "examples/generator/aquifer_model.h"

namespace varnostelk::example {

// The zones of the example, one number per cell:
//   0  the missing patch of the upper aquifer (inactive cells, no flow)
//   1  the river strip: columns 1-3 of the upper and lower aquifers, with the river cells
//   2  the well field: lower aquifer, rows 7-13, columns 11-19
//   3  the drain corridor: upper aquifer, rows 2-19, columns 21-23
//   4  the rest of the upper aquifer
//   5  the aquitard (layer 2 as a whole)
//   6  the rest of the lower aquifer
// and two composite zones: A = 3 4 (upper aquifer inland of the river strip) and
// B = 2 6 (lower aquifer inland of the river strip).
std::vector<int> buildExampleZones(const AquiferModel& model);

// Writes the zone file "M2.ZON" and the zone array file of layer 3, "layer3.zon", into
// `directory`: layer 1 is read from the zone file with a row layout, layer 2 is one constant
// zone, layer 3 is read from its own file in free format; the composite zones follow.
// Throws std::runtime_error when a file cannot be written or the zones do not fit.
void writeZoneFiles(const std::string& directory, const GridShape& grid,
                    const std::vector<int>& zones);

}  // namespace varnostelk::example
