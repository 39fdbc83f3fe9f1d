#pragma once

#include <string>
#include <vector>

namespace varnostelk::fuzz {

// A small binary grid file and a zone file of two zones that fits it.
struct FuzzGrid {
  std::string bytes;
  std::string zoneFile;
};

// The grids the newer-layout harness picks from by the input's first byte: a structured grid
// of 2 layers, 2 rows and 3 columns with a removed cell; 3 layers of 1 x 2 with a pass-through
// cell; a vertex grid of 2 layers of a ring of 4 cells.
const std::vector<FuzzGrid>& newerLayoutGrids();

}  // namespace varnostelk::fuzz
