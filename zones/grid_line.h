#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "textin/line_source.h"

namespace varnostelk {

// The grid a zone file's first line is checked against, for the message of a first line that
// gives too few numbers.
struct ExpectedGrid {
  std::int32_t layers = 0;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::string source;   // what gives the grid: "the budget file", "the binary grid file"
  bool vertex = false;  // cells in plan given by their vertices: one row of a layer's cells
};

// The first line of the zone file: layers, rows and columns, in one free-format read, which goes
// on over further lines when the first holds fewer. A read that fails where the first line holds
// one or two numbers says what that line holds and what it takes, with the line of the expected
// grid when there is one; every other failure is the read's own.
std::array<std::int32_t, 3> readGridLine(LineSource& zoneFile, const ExpectedGrid* expected);

}  // namespace varnostelk
