// Zone-file input as the run reads it: the grid-size line, the control record and rows of every
// layer (constant, in the zone file, or in external files, free format or by a row layout) and
// the composite zone records. The input is the zone file followed by the external files it
// names (see zone_fuzz_input.h).
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/grid_size.h"
#include "common/limits.h"
#include "common/run_failure.h"
#include "driver/memory_environment.h"
#include "fuzz/finding.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/naive_free_format_reader.h"
#include "fuzz/zone_fuzz_input.h"
#include "listing/line_sink.h"
#include "textin/free_format.h"
#include "textin/line_source.h"
#include "zones/composite_zone_list.h"
#include "zones/incomp.h"
#include "zones/izread.h"

namespace {

using namespace varnostelk;

void checkZones(std::span<const std::int32_t> zoneGrid, std::int32_t highestZone,
                const CompositeZoneList& composites) {
  if (highestZone < 0 || highestZone > maxZoneNumber) {
    fuzz::reportFinding("zone input ended with a highest zone outside 0..25",
                        std::to_string(highestZone));
  }
  for (const std::int32_t zone : zoneGrid) {
    if (zone < 0 || zone > highestZone) {
      fuzz::reportFinding("zone input left a zone outside 0..highestZone", std::to_string(zone));
    }
  }
  if (composites.compositeCount < 0 || composites.compositeCount > maxCompositeZones) {
    fuzz::reportFinding("composite zone count outside 0..25");
  }
  for (std::int32_t c = 1; c <= composites.compositeCount; ++c) {
    const std::int32_t count = composites.memberCount[static_cast<std::size_t>(c)];
    if (count < 1 || count > maxCompositeMembers) {
      fuzz::reportFinding("composite zone member count outside 1..10");
    }
    for (std::int32_t k = 1; k <= count; ++k) {
      const std::int32_t member =
          composites.members[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)];
      if (member < 1 || member > highestZone) {
        fuzz::reportFinding("composite zone member outside 1..highestZone");
      }
    }
  }
}

// Everything zone input leaves behind: the tables, the listing and the failure, if any.
struct ZoneInputOutcome {
  std::vector<std::int32_t> zoneGrid;
  std::int32_t highestZone = 0;
  CompositeZoneList composites;
  std::string listing;
  std::string failure;

  bool operator==(const ZoneInputOutcome& other) const {
    return zoneGrid == other.zoneGrid && highestZone == other.highestZone &&
           composites.compositeCount == other.composites.compositeCount &&
           composites.memberCount == other.composites.memberCount &&
           composites.members == other.composites.members && listing == other.listing &&
           failure == other.failure;
  }
};

ZoneInputOutcome readZoneInput(const fuzz::ZoneFuzzInput& input) {
  MemoryEnvironment externalFiles;
  externalFiles.files = input.externalFiles;
  auto zoneFile = makeStringLineSource(input.zoneFile, zoneFileUnit, "M2.ZON");
  StringSink listing;
  ZoneInputOutcome outcome;
  try {
    std::array<std::int32_t, 3> sizes{0, 0, 0};
    readFreeFormat(*zoneFile, sizes);
    // The run reads on only when the budget file has the same grid, and it has refused every
    // grid that is empty or larger than the limit before.
    const std::int64_t layers = sizes[0];
    const std::int64_t rows = sizes[1];
    const std::int64_t columns = sizes[2];
    if (layers <= 0 || rows <= 0 || columns <= 0 || rows * columns > maxCells ||
        layers * rows * columns > maxCells) {
      return outcome;
    }
    GridSize grid;
    grid.columns = static_cast<std::int32_t>(columns);
    grid.rows = static_cast<std::int32_t>(rows);
    grid.layers = static_cast<std::int32_t>(layers);
    grid.cellsPerLayer = grid.columns * grid.rows;
    grid.cellCount = grid.cellsPerLayer * grid.layers;
    ZoneGrid zones(static_cast<std::size_t>(grid.cellCount));
    IZREAD(zones, grid, maxZoneNumber, *zoneFile, externalFiles, listing, outcome.highestZone);
    for (std::size_t cell = 0; cell < zones.size(); ++cell) outcome.zoneGrid.push_back(zones[cell]);
    INCOMP(outcome.composites, *zoneFile, outcome.highestZone, listing);
    checkZones(outcome.zoneGrid, outcome.highestZone, outcome.composites);
  } catch (const RunFailure& failure) {
    outcome.failure = failure.what();
    if (outcome.failure.find("(unit 1") == std::string::npos ||
        outcome.failure.find(", file ") == std::string::npos) {
      fuzz::reportFinding("a zone input failure must name the unit and the file", outcome.failure);
    }
  }
  outcome.listing = listing.text();
  return outcome;
}

// The lines of `text` as the run reads them from a file: through a memory file, so that no
// disk is touched.
std::vector<std::string> linesReadFromFile(std::string_view text) {
  static const int memoryFile = memfd_create("M2.ZON", 0);
  if (memoryFile < 0 || ftruncate(memoryFile, 0) != 0 ||
      pwrite(memoryFile, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    fuzz::reportFinding("cannot write the memory file", std::strerror(errno));
  }
  auto file = openFileLineSource("/proc/self/fd/" + std::to_string(memoryFile), zoneFileUnit);
  std::vector<std::string> lines;
  while (const std::optional<std::string_view> line = file->nextLine()) lines.emplace_back(*line);
  return lines;
}

std::vector<std::string> linesReadFromMemory(std::string_view text) {
  auto source = makeStringLineSource(std::string(text), zoneFileUnit, "M2.ZON");
  std::vector<std::string> lines;
  while (const std::optional<std::string_view> line = source->nextLine()) {
    lines.emplace_back(*line);
  }
  return lines;
}

std::string withCarriageReturns(std::string_view text) {
  std::string converted;
  for (const char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

// Free-format reads of `count` values, one after another to the end of `text`, by the
// program's reader and by the naive one: the values, the lines taken and the failure must agree.
void compareFreeFormatReads(std::string_view text, std::size_t count) {
  auto quick = makeStringLineSource(std::string(text), zoneFileUnit, "M2.ZON");
  auto naive = makeStringLineSource(std::string(text), zoneFileUnit, "M2.ZON");
  // Items the reads leave alone keep what they held: start both from the same values.
  std::vector<std::int32_t> quickValues(count);
  for (std::size_t k = 0; k < count; ++k) quickValues[k] = -1000 - static_cast<std::int32_t>(k);
  std::vector<std::int32_t> naiveValues = quickValues;
  for (;;) {
    std::string quickFailure;
    std::string naiveFailure;
    try {
      readFreeFormat(*quick, quickValues);
    } catch (const RunFailure& failure) {
      quickFailure = failure.what();
    }
    try {
      fuzz::readFreeFormatNaively(*naive, naiveValues);
    } catch (const RunFailure& failure) {
      naiveFailure = failure.what();
    }
    if (quickFailure != naiveFailure) {
      fuzz::reportFinding("the free-format reader fails otherwise than the naive one",
                          quickFailure + " | " + naiveFailure);
    }
    if (quickValues != naiveValues) {
      fuzz::reportFinding("the free-format reader reads other values than the naive one");
    }
    if (quick->lineNumber() != naive->lineNumber()) {
      fuzz::reportFinding("the free-format reader takes other lines than the naive one");
    }
    if (!quickFailure.empty()) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const fuzz::ZoneFuzzInput input = fuzz::splitZoneFuzzInput(text);
  // The program reads its files from disk, the harness from memory: both give the same lines.
  if (linesReadFromFile(input.zoneFile) != linesReadFromMemory(input.zoneFile)) {
    fuzz::reportFinding("the lines of a file differ from the lines of the same text in memory");
  }
  // Every file read as free-format values, in reads of a few sizes.
  for (const std::size_t count : {1, 3, 26, 200}) {
    compareFreeFormatReads(input.zoneFile, count);
    for (const auto& [name, file] : input.externalFiles) compareFreeFormatReads(file, count);
  }
  const ZoneInputOutcome outcome = readZoneInput(input);
  // Lines may end in LF or in CR LF: the same files with CR LF line ends read the same.
  if (text.find('\r') == std::string_view::npos) {
    fuzz::ZoneFuzzInput crlf{withCarriageReturns(input.zoneFile), {}};
    for (const auto& [name, file] : input.externalFiles) {
      crlf.externalFiles[name] = withCarriageReturns(file);
    }
    if (!(readZoneInput(crlf) == outcome)) {
      fuzz::reportFinding("the zone files read otherwise with CR LF line ends");
    }
  }
  return 0;
}
