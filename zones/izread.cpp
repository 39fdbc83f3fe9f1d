/*
 * Fills the zone grid layer by layer from the zone file, where a control record says whether a
 * layer is one constant, follows in the zone file or stands in another file. Rows are read into a
 * buffer, checked and then stored, while the listing tells what is read and may echo the layer.
 * One object carries the state across layers: the open external file with its name, and the
 * highest zone with its origin. A negative zone stops the run at the end of its layer, but the
 * zone limit is checked only after the last layer.
 */
#include "zones/izread.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/limits.h"
#include "common/message_text.h"
#include "common/run_capacities.h"
#include "common/run_failure.h"
#include "listing/edit_layout.h"
#include "listing/write_statement.h"
#include "textin/fixed_fields.h"
#include "textin/free_format.h"
#include "textin/layout_reader.h"
#include "zones/zone_array_control_record.h"

namespace varnostelk {

namespace {

// The listing's texts as Fortran-style layouts. In the echo of a row, 1X, I3 and 1X take 1 + 3 + 1
// = 5 columns, the same as the 5X of the lines that follow, so cells 26 to 50 stand under cells 1
// to 25.
struct ZoneInputLayouts {
  EditLayout constantZone = EditLayout::parse(R"((13X, "Zone Array =", I3, " for layer", I3))");
  EditLayout fromZoneFile =
      EditLayout::parse(R"((1X, "Zone Array for layer", I3, " will be read from the Zone File"))");
  EditLayout fromExternalFile =
      EditLayout::parse(R"((1X, "Zone Array for layer", I3, " will be read from file:" / 1X, A))");
  EditLayout alreadyOpen = EditLayout::parse(
      R"((1X, "This file is already open -- will continue reading from the current location."))");
  EditLayout openedSuccessfully = EditLayout::parse(R"((1X, "The file was opened successfully."))");
  EditLayout freeFormatRows = EditLayout::parse(
      R"((1X, "Zone Array for layer", I3, " will be read using free format." / 1X, 55("-")))");
  EditLayout layoutRows = EditLayout::parse(
      R"((1X, "Zone Array for layer", I3, " will be read using format: ", A / 1X, 71("-")))");
  EditLayout echoColumnNumbers = EditLayout::parse(R"((/ 1(5X, 25I3)))");
  EditLayout echoRule = EditLayout::parse(R"((1X, 79("-")))");
  EditLayout echoRow = EditLayout::parse(R"((1X, I3, 1X, 25I3 / 1(5X, 25I3)))");
};

// The layouts are parsed on the first call and shared by later ones.
const ZoneInputLayouts& layouts() {
  static const ZoneInputLayouts parsed;
  return parsed;
}

// Where a stored zone number came from, for the messages of the checks.
struct ZoneOrigin {
  std::int32_t layer = 0;
  std::int32_t row = 0;  // 0: the layer is CONSTANT
  std::int32_t column = 0;
  int unit = 0;
  std::string file;
  std::int64_t line = 0;  // the control record, or the first line of the row

  // Row 0 is no real row, as rows count from 1; it marks a layer whose single value has no row or
  // column to name.
  std::string cell() const {
    if (row == 0) return "layer " + std::to_string(layer) + " (CONSTANT)";
    return "layer " + std::to_string(layer) + ", row " + std::to_string(row) + ", column " +
           std::to_string(column);
  }
  // A constant comes from one known line, so the failure is placed there. A row may run over
  // several lines, so only its starting line is known and it goes into the text instead.
  RunFailure failure(const std::string& what) const {
    if (row == 0) return fileFailureAtLine(what, unit, file, line);
    return fileFailure(what + "; the row is read from line " + std::to_string(line) + " on", unit,
                       file);
  }
};

RunFailure inLayerRow(std::int32_t layer, std::int32_t row, const RunFailure& failure) {
  return failure.prefixed("layer " + std::to_string(layer) + ", row " + std::to_string(row) + ": ");
}

// Empty text counts as blank, but a tab does not.
bool isBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

// Serves one call of IZREAD. It holds references to the caller's objects, so the highest zone is
// raised in the caller's variable as layers are read, even if a later failure stops the run.
class ZoneArrayInput {
 public:
  ZoneArrayInput(ZoneGrid& zoneGrid, const GridSize& grid, std::int32_t zoneLimit,
                 LineSource& zoneFile, TextFileOpener& opener, LineSink& listing,
                 std::int32_t& highestZone)
      : zoneGrid_(zoneGrid),
        grid_(grid),
        zoneLimit_(zoneLimit),
        zoneFile_(zoneFile),
        opener_(opener),
        listing_(listing),
        highestZone_(highestZone) {}

  void readAllLayers() {
    // Widened before multiplying: 50000 rows of 50000 columns make 2500000000 cells, more than 32
    // signed bits hold.
    const std::int64_t cellsPerLayer = std::int64_t{grid_.rows} * grid_.columns;
    if (grid_.columns < 0 || grid_.rows < 0 || grid_.layers < 0 ||
        cellsPerLayer * grid_.layers > static_cast<std::int64_t>(zoneGrid_.size())) {
      // The caller sizes the zone grid for the grid: not a fault of the input.
      throw std::logic_error("the zone grid holds " + std::to_string(zoneGrid_.size()) +
                             " cells, fewer than the grid of " + std::to_string(grid_.layers) +
                             " layers, " + std::to_string(grid_.rows) + " rows and " +
                             std::to_string(grid_.columns) + " columns needs");
    }
    // One item more than the columns, because an echoed row starts with its row number.
    rowItems_.resize(static_cast<std::size_t>(grid_.columns) + 1);
    rowZones_.resize(static_cast<std::size_t>(grid_.columns));
    for (std::int32_t layer = 1; layer <= grid_.layers; ++layer) {
      readLayer(layer, static_cast<std::size_t>((layer - 1) * cellsPerLayer));
    }
    // The file and its remembered name are cleared together; a name left without its file would
    // look like an open one.
    external_.reset();
    openExternalName_.assign(80, ' ');
    // Checked after all layers so that the message gives the highest zone of the whole grid, not
    // the first one above the limit.
    if (highestZone_ > zoneLimit_) {
      throw highest_.failure("the highest zone number, " + std::to_string(highestZone_) + " in " +
                             highest_.cell() + ", exceeds the limit of " +
                             std::to_string(zoneLimit_) +
                             raiseLimitHint(highestZone_, largestMaxZoneNumber, "--max-zones"));
    }
  }

 private:
  // Returns a string of its own, so the text stays usable while further lines are read from the
  // zone file.
  std::string nextZoneFileLine(const std::string& what, std::int32_t layer) {
    const std::optional<std::string_view> line = zoneFile_.nextLine();
    if (!line) {
      throw fileFailureAtLine(
          "the zone file ends before the " + what + " of layer " + std::to_string(layer),
          zoneFile_.unit(), zoneFile_.name(), zoneFile_.lineNumber());
    }
    return std::string(*line);
  }

  // The layer's cells are firstCell .. firstCell + cellsPerLayer - 1 of the zone grid.
  void readLayer(std::int32_t layer, std::size_t firstCell) {
    const std::string controlLine = nextZoneFileLine("control record", layer);
    // Taken now because reading a file name or rows moves the zone file on, and later messages
    // must still point to the control record.
    const std::int64_t controlLineNumber = zoneFile_.lineNumber();
    const ZoneArrayControlRecord record = [&] {
      try {
        return readZoneArrayControlRecord(controlLine, zoneFile_);
      } catch (const RunFailure& failure) {
        const std::string hint = freeStyleControlRecordHint(controlLine);
        if (hint.empty()) throw;
        // The failure is rebuilt with its place unchanged and only the hint added; without a hint
        // the original is passed on.
        throw RunFailure(failure.description() + hint, failure.place());
      }
    }();
    // INTERNAL rows follow the control record in the zone file itself; only EXTERNAL changes the
    // source, and it may set it to null.
    LineSource* rowSource = &zoneFile_;
    switch (record.kind()) {
      case ZoneArrayMethod::constant:
        readConstantLayer(layer, record.constantZone, firstCell, controlLineNumber);
        return;
      case ZoneArrayMethod::internal:
        writeFree(listing_);
        writeLayout(listing_, layouts().fromZoneFile, {layer});
        break;
      case ZoneArrayMethod::external:
        rowSource = openExternalFile(layer);
        break;
      case ZoneArrayMethod::unknown:
        throw fileFailureAtLine("layer " + std::to_string(layer) +
                                    ": columns 1-10 of the control record hold " +
                                    quotedForMessage(std::string_view(controlLine).substr(0, 10)) +
                                    ", which is none of CONSTANT, INTERNAL and EXTERNAL" +
                                    freeStyleControlRecordHint(controlLine),
                                zoneFile_.unit(), zoneFile_.name(), controlLineNumber);
    }
    readRows(layer, record, firstCell, rowSource, controlLineNumber);
    // A negative flag turns the echo off. CONSTANT layers have returned before this point and are
    // not echoed.
    if (record.echoFlag >= 0) echoLayer(firstCell);
  }

  void readConstantLayer(std::int32_t layer, std::int32_t zone, std::size_t firstCell,
                         std::int64_t controlLineNumber) {
    zoneGrid_.fill(firstCell, static_cast<std::size_t>(grid_.rows) * grid_.columns, zone);
    writeFree(listing_);
    writeLayout(listing_, layouts().constantZone, {zone, layer});
    const ZoneOrigin origin{layer, 0, 0, zoneFile_.unit(), zoneFile_.name(), controlLineNumber};
    if (zone > highestZone_) {
      highestZone_ = zone;
      highest_ = origin;
    }
    // Tested after the listing line is written, so the listing shows the refused value.
    if (zone < 0) {
      throw origin.failure("the zone number " + std::to_string(zone) + " of " + origin.cell() +
                           " is negative");
    }
  }

  // The rows of an EXTERNAL layer come from the file named on the next line of the zone file;
  // the file stays open for later layers that name it again. Nothing when no file is open.
  LineSource* openExternalFile(std::int32_t layer) {
    const std::string nameLine = nextZoneFileLine("file-name line", layer);
    const std::string name = readTextField(nameLine, 1, 80);
    writeFree(listing_);
    writeLayout(listing_, layouts().fromExternalFile, {layer, std::string_view(name)});
    // Names are compared as text, so "a.txt" and "./a.txt" count as two files and the second is
    // opened from its start. With no file open, the remembered name is all blanks: a blank name
    // line then matches it and a null source is returned, which readRows reports.
    if (name == openExternalName_) {
      writeLayout(listing_, layouts().alreadyOpen);
      blankNameLine_ = zoneFile_.lineNumber();
      return external_.get();
    }
    // The old file is released before the next is opened, as both use the same unit. The name is
    // blanked too, so that it never names a file that failed to open.
    if (!isBlank(openExternalName_)) external_.reset();
    openExternalName_.assign(80, ' ');
    std::string path(name);
    // For an all-blank name the search gives npos, and npos + 1 wraps to 0, so the whole path is
    // erased.
    path.erase(path.find_last_not_of(' ') + 1);
    try {
      external_ = opener_.openText(path, externalFileUnit);
    } catch (const RunFailure& failure) {
      // A file that cannot be opened (not one refused for another reason, such as being an
      // output of the run) is told where its name came from.
      if (!failure.description().starts_with("cannot open ")) throw;
      const RunFailure told(failure.description() + whereTheNameComesFrom(layer, path, nameLine),
                            failure.place());
      // A failure built from a description and a place lacks the system error, so it is carried
      // over when there was one.
      throw failure.systemError() ? told.withSystemError(*failure.systemError()) : told;
    }
    writeLayout(listing_, layouts().openedSuccessfully);
    openExternalName_ = name;
    return external_.get();
  }

  // What a zone-array file that cannot be opened is told: the line that named it, where the
  // name is looked for, and a name cut at its field.
  std::string whereTheNameComesFrom(std::int32_t layer, const std::string& path,
                                    std::string_view nameLine) const {
    // No line has been read since the name line, so the zone file's current number is still that
    // line's.
    std::string where = "; the name is given for layer " + std::to_string(layer) + " on line " +
                        std::to_string(zoneFile_.lineNumber()) + " of " +
                        fileNameForMessage(zoneFile_.name());
    if (!path.starts_with('/')) {
      std::error_code error;
      // The error_code form does not throw; if the working directory cannot be found, the message
      // just leaves it out.
      const std::filesystem::path directory = std::filesystem::current_path(error);
      where += ", and zone-array names are found from the working directory";
      if (!error) where += ", " + fileNameForMessage(directory.string());
    }
    // Text past the field is shown only when it is not blank: a name of 85 characters is opened by
    // its first 80 and the message quotes the last 5.
    if (nameLine.size() > 80 && !isBlank(nameLine.substr(80))) {
      where += "; the name is cut at column 80, the end of its field, and the line goes on with " +
               quotedForMessage(nameLine.substr(80));
    }
    return where;
  }

  // Reads the rows into the zone grid, then checks the layer: the first negative zone number
  // in cell order stops the run once every row is read; the others raise highestZone.
  void readRows(std::int32_t layer, const ZoneArrayControlRecord& record, std::size_t firstCell,
                LineSource* source, std::int64_t controlLineNumber) {
    const bool freeFormat = isBlank(record.rowFormat);
    if (freeFormat) {
      writeLayout(listing_, layouts().freeFormatRows, {layer});
    } else {
      writeLayout(listing_, layouts().layoutRows, {layer, std::string_view(record.rowFormat)});
    }
    // Tested here rather than where the name is read, so the listing has already told how the
    // layer was to be read.
    if (source == nullptr) {
      throw fileFailure("layer " + std::to_string(layer) +
                            ", row 1: no zone-array file is open to read from, because the "
                            "file-name line (line " +
                            std::to_string(blankNameLine_) + " of " + zoneFile_.name() +
                            ") is blank",
                        externalFileUnit, "(blank name)");
    }
    std::optional<EditLayout> rowLayout;
    // Parsed once for the layer, before the first row is read, so a faulty layout is reported even
    // if the rows have faults as well.
    if (!freeFormat) rowLayout = parseRowLayout(layer, record.rowFormat, controlLineNumber);
    const auto columns = static_cast<std::size_t>(grid_.columns);
    std::optional<ZoneOrigin> negative;
    for (std::int32_t row = 1; row <= grid_.rows; ++row) {
      // A row begins on a new line, the one after the last line read. It is noted before the read,
      // which may take several lines.
      const std::int64_t firstLine = source->lineNumber() + 1;
      // A cell that the row leaves unread keeps its zone: 0, as nothing filled it before.
      const std::span<std::int32_t> rowCells(rowZones_);
      std::fill(rowCells.begin(), rowCells.end(), 0);
      try {
        if (rowLayout) {
          readWithLayout(*source, *rowLayout, rowCells);
        } else {
          readFreeFormat(*source, rowCells);
        }
      } catch (const RunFailure& failure) {
        throw inLayerRow(layer, row, failure);
      }
      // Most rows pass the quick test and skip the search by cell. After a negative zone has been
      // found the checks stop, since the run will fail at the end of the layer.
      if (!negative && !withinKnownZones(rowCells)) {
        for (std::size_t column = 0; column < columns; ++column) {
          const std::int32_t zone = rowCells[column];
          // The bound rises during the scan: with a highest zone of 3, the row 2 5 4 7 raises it
          // to 5 at column 2, passes over 4 and raises it to 7 at column 4.
          if (zone >= 0 && zone <= highestZone_) continue;
          const ZoneOrigin origin{
              layer,          row,      static_cast<std::int32_t>(column) + 1, source->unit(),
              source->name(), firstLine};
          if (zone < 0) {
            negative = origin;
            negativeZone_ = zone;
            // The first negative zone is the one to report, so the rest of the row needs no look.
            break;
          }
          highestZone_ = zone;
          highest_ = origin;
        }
      }
      // Layers and rows follow one another without gaps: with 3 rows of 4 columns, layer 2 starts
      // at cell 12 and its row 2 at 12 + 1 * 4 = 16.
      zoneGrid_.store(firstCell + static_cast<std::size_t>(row - 1) * columns, rowCells);
    }
    // Thrown only after the loop, so a later row of this layer that cannot be read is reported in
    // place of the negative zone.
    if (negative) {
      throw negative->failure("the zone number " + std::to_string(negativeZone_) + " at " +
                              negative->cell() + " is negative");
    }
  }

  // True when every zone of the row lies in 0..highestZone_, as in most rows: then the row
  // neither stops the run nor raises the highest zone. Comparisons or-ed together without an
  // early exit, which the compiler does many cells at a time.
  bool withinKnownZones(std::span<const std::int32_t> zones) const {
    const std::int32_t highest = highestZone_;
    std::uint32_t outside = 0;
    for (const std::int32_t zone : zones) {
      // Each test gives 0 or 1, and a single 1 stays set: with a highest zone of 3, the row 1 5 2
      // leaves 1 and the result is false.
      outside |= static_cast<std::uint32_t>(zone < 0) | static_cast<std::uint32_t>(zone > highest);
    }
    return outside == 0;
  }

  // Turns a syntax error of the layout into a failure at the control record's line. The error's
  // column counts within the layout, so 20 is added: column 3 of the layout is column 23 of the
  // record.
  EditLayout parseRowLayout(std::int32_t layer, const std::string& rowFormat,
                            std::int64_t controlLineNumber) const {
    try {
      return EditLayout::parse(rowFormat);
    } catch (const LayoutSyntaxError& error) {
      // The control record holds the layout from column 21 on.
      throw fileFailureAtLine("layer " + std::to_string(layer) + ": the row layout " +
                                  quotedForMessage(rowFormat) + " is not valid: " + error.what() +
                                  " (column " + std::to_string(20 + error.column()) +
                                  " of the control record)",
                              zoneFile_.unit(), zoneFile_.name(), controlLineNumber);
    }
  }

  // Reads the stored cells back from the grid, so the listing shows what was kept. It must run
  // after readRows has stored the layer.
  void echoLayer(std::size_t firstCell) {
    const auto columns = static_cast<std::size_t>(grid_.columns);
    // The row buffer serves twice. Here the column numbers fill it from slot 0 and the extra last
    // slot is left out of the write; below, slot 0 takes the row number and the cells move up by
    // one.
    for (std::size_t j = 0; j < columns; ++j) rowItems_[j] = static_cast<std::int32_t>(j + 1);
    writeLayout(listing_, layouts().echoColumnNumbers,
                std::span<const Item>(rowItems_.data(), columns));
    writeLayout(listing_, layouts().echoRule);
    for (std::int32_t row = 1; row <= grid_.rows; ++row) {
      rowItems_[0] = row;
      const std::size_t rowStart = firstCell + static_cast<std::size_t>(row - 1) * columns;
      for (std::size_t j = 0; j < columns; ++j) rowItems_[j + 1] = zoneGrid_[rowStart + j];
      writeLayout(listing_, layouts().echoRow, rowItems_);
    }
  }

  ZoneGrid& zoneGrid_;
  // A reference, as are the sources and the listing: the caller's objects must outlive this one.
  const GridSize& grid_;
  std::int32_t zoneLimit_;
  LineSource& zoneFile_;
  TextFileOpener& opener_;
  LineSink& listing_;
  std::int32_t& highestZone_;
  // Set together with the highest zone, so that the limit message can tell where that number was
  // read.
  ZoneOrigin highest_;
  // The second input stream and the name it was opened by; all blank when none is open.
  std::unique_ptr<LineSource> external_;
  std::string openExternalName_ = std::string(80, ' ');
  // The zone file line that last repeated the remembered name; it is used in a message only when
  // that name was blank and no file is open.
  std::int64_t blankNameLine_ = 0;
  std::vector<std::int32_t> rowZones_;  // the row being read
  // Has a meaning only while readRows holds the origin of a negative zone.
  std::int32_t negativeZone_ = 0;
  std::vector<Item> rowItems_;
};

}  // namespace

// The highest zone is only ever raised, so the caller must set it beforehand, and its value stands
// if no zone exceeds it.
void IZREAD(ZoneGrid& zoneGrid, const GridSize& grid, std::int32_t zoneLimit, LineSource& zoneFile,
            TextFileOpener& opener, LineSink& listing, std::int32_t& highestZone) {
  ZoneArrayInput(zoneGrid, grid, zoneLimit, zoneFile, opener, listing, highestZone).readAllLayers();
}

}  // namespace varnostelk
