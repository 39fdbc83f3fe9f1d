// The reader of binary grid files: any input either reads as a grid whose connection rows the
// accumulation can walk and that holds together (rows in order, neighbours inside the grid and
// active, each active row beginning with its cell, every connection listed by both of its
// cells, as a plain set of the connections tells), or fails with one message naming unit 14,
// the file and a byte offset. Read a few bytes at a time it must give the same outcome.
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "budgetfile/binary_grid.h"
#include "budgetfile/binary_grid_file.h"
#include "budgetfile/byte_source.h"
#include "common/run_failure.h"
#include "fuzz/finding.h"
#include "fuzz/fuzz_target.h"

namespace {

using namespace varnostelk;

// The grid's rows as text, or the failure's message.
std::string outcome(const std::string& bytes, std::size_t viewBytes) {
  const auto source = makeMemoryByteSource(bytes, "model.grb", viewBytes);
  try {
    const BinaryGrid grid = readBinaryGridFile(*source);
    std::string rows = std::to_string(grid.cellCount) + " cells, " +
                       std::to_string(grid.connectionCount) + " connections:";
    std::set<std::pair<std::int64_t, std::int64_t>> connections;
    for (std::size_t cell = 0; cell < static_cast<std::size_t>(grid.cellCount); ++cell) {
      const std::size_t first = grid.rowStart(cell);
      const std::size_t end = grid.rowStart(cell + 1);
      if (end < first || end > static_cast<std::size_t>(grid.connectionCount)) {
        fuzz::reportFinding("a row of the grid lies outside its connections", rows);
      }
      const auto self = static_cast<std::int64_t>(cell);
      std::int64_t previous = -1;
      for (std::size_t p = first; p < end; ++p) {
        const std::int64_t neighbour = grid.neighbour(cell, p);
        if (neighbour < 0 || neighbour >= grid.cellCount || (p == first && neighbour != self) ||
            !grid.isActive(static_cast<std::size_t>(neighbour))) {
          fuzz::reportFinding("a connection of the grid names no active cell", rows);
        }
        if (p > first) {
          if (neighbour == self || neighbour <= previous) {
            fuzz::reportFinding("a row of the grid names its neighbours out of ascending order",
                                rows);
          }
          previous = neighbour;
          connections.emplace(self, neighbour);
        }
        rows += " " + std::to_string(neighbour);
      }
      rows += ";";
    }
    for (const auto& [cell, neighbour] : connections) {
      if (connections.count({neighbour, cell}) == 0) {
        fuzz::reportFinding(
            "a connection of the grid is listed by one of its cells only",
            std::to_string(cell + 1) + " lists " + std::to_string(neighbour + 1) + ": " + rows);
      }
    }
    return rows;
  } catch (const RunFailure& failure) {
    const std::string_view message = failure.what();
    if (message.find("(unit 14, file model.grb, byte offset ") == std::string_view::npos) {
      fuzz::reportFinding("a fault of the grid file must name unit 14, the file and an offset",
                          std::string(message));
    }
    // The message of a fault the one pass over the rows found and the plain checks did not.
    if (message.starts_with("the connections of the binary grid file do not hold together (")) {
      fuzz::reportFinding("the rows' fault must be named by the plain checks",
                          std::string(message));
    }
    return std::string(message);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string whole = outcome(bytes, defaultMemoryViewBytes);
  const std::size_t viewBytes = 1 + size % 53;
  const std::string inPieces = outcome(bytes, viewBytes);
  if (inPieces != whole) {
    fuzz::reportFinding("the grid file read " + std::to_string(viewBytes) +
                            " bytes at a time must give the same outcome",
                        inPieces + "\n" + whole);
  }
  return 0;
}
