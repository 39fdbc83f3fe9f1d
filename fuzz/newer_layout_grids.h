#pragma once

#include <string>
#include <vector>

#include "tools/budget_writer/newer_budget_writer.h"

namespace varnostelk::fuzz {

// A small grid, its binary grid file and a zone file of two zones that fits it.
struct FuzzGrid {
  GridFileContents contents;
  std::string bytes;
  std::string zoneFile;
};

// The grids the newer-layout harness picks from by the input's first byte: a structured grid
// of 2 layers, 2 rows and 3 columns with a removed cell; 3 layers of 1 x 2 with a pass-through
// cell; a vertex grid of 2 layers of a ring of 4 cells; an unstructured grid of 2 x 2 cells in
// plan over 2 layers, one cell split into four, the last node removed.
const std::vector<FuzzGrid>& newerLayoutGrids();

}  // namespace varnostelk::fuzz
