#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "textin/line_source.h"

namespace varnostelk {

// How a grid's cells stand in a zone file: layers of rows and columns; layers of one row of the
// cells in plan given by their vertices (a vertex grid); one layer of one row of all nodes (an
// unstructured grid).
enum class ZoneFileShape { layersRowsColumns, vertex, unstructured };

// The grid a zone file's first line is checked against, for the messages of a first line that
// does not fit it.
struct ExpectedGrid {
  std::int32_t layers = 0;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::string source;  // what gives the grid: "the budget file", "the binary grid file"
  ZoneFileShape shape = ZoneFileShape::layersRowsColumns;
};

// The first line the expected grid takes and, for a vertex or unstructured grid, why:
// "\"1 1 435\": an unstructured grid is 1 layer of 1 row of all its nodes, removed ones
// included".
std::string expectedGridLine(const ExpectedGrid& expected);

// The first line of the zone file: layers, rows and columns, in one free-format read, which goes
// on over further lines when the first holds fewer. A read that fails where the first line holds
// one or two numbers says what that line holds and what it takes, with the line of the expected
// grid when there is one; every other failure is the read's own.
std::array<std::int32_t, 3> readGridLine(LineSource& zoneFile, const ExpectedGrid* expected);

}  // namespace varnostelk
