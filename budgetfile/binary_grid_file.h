#pragma once

#include "budgetfile/binary_grid.h"
#include "budgetfile/byte_source.h"

namespace varnostelk {

// Reads a binary grid file (unit 14) of a structured ("GRID DIS"), a vertex ("GRID DISV") or an
// unstructured ("GRID DISU": nodes alone, read as one layer of one row) grid: its four header
// lines, its definition lines, then the values of every definition in
// their order. Keeps the sizes, the connection rows and their neighbours; the other values
// are read and dropped. Checks the sizes against one another, the rows (a diagonal first,
// neighbours ascending inside the grid, active cells only), that removed and pass-through
// cells have no connections, and that every connection is listed by both of its cells. Every
// fault throws RunFailure naming unit 14, the file and the byte offset (of the JA entry, for
// a fault of a row).
BinaryGrid readBinaryGridFile(ByteSource& source);

}  // namespace varnostelk
