#include "budgetfile/binary_grid_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "budgetfile/byte_cursor.h"
#include "common/large_table.h"
#include "common/limits.h"
#include "common/message_text.h"

namespace varnostelk {

namespace {

constexpr std::size_t headerLineBytes = 50;
constexpr std::size_t headerLines = 4;
// Both counts come from the file itself. These bounds limit how many lines are read and how large
// a buffer readLine makes for each.
constexpr std::int64_t maxDefinitions = 10000;
constexpr std::int64_t maxDefinitionBytes = 10000;

// The result is a view into the caller's text, which must outlive it; text of nothing but white
// space gives an empty view.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The words are views into text, so text must outlive them. The last word has no white space after
// it; the minimum with text.size() turns that npos into the end of the text.
std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(" \t\r\n", at);
    if (at == std::string_view::npos) break;
    const std::size_t end = std::min(text.find_first_of(" \t\r\n", at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// The whole word must be used up: "12" gives 12, while "12x", "1.5", an empty word and a number
// too large for 64 bits give nothing. A minus sign is accepted, so callers check the range.
std::optional<std::int64_t> wholeNumber(std::string_view word) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

enum class ValueType { integer, real };

// One definition line: the name, type and extent of the values it announces.
struct Definition {
  std::string name;
  ValueType type = ValueType::integer;
  // Stays 1 for a scalar, so that its value takes 4 or 8 bytes like one element of an array.
  std::int64_t count = 1;
  // A scalar's value as the line prints it, when it is a whole number.
  std::optional<std::int64_t> printedValue;
  std::uint64_t lineOffset = 0;
  std::uint64_t valuesOffset = 0;

  // The count is widened before multiplying: 2147483647 reals take 17179869176 bytes, which 32
  // bits could not hold.
  std::uint64_t bytes() const {
    return static_cast<std::uint64_t>(count) * (type == ValueType::integer ? 4 : 8);
  }
};

class GridFileReader {
 public:
  explicit GridFileReader(ByteSource& source) : cursor_(source, gridFileUnit) {}

  BinaryGrid read() {
    grid_.fileName = cursor_.source().name();
    readHeader();
    readDefinitions();
    findSizes();
    readValues();
    checkRows();
    const std::uint64_t end = cursor_.offset();
    if (cursor_.skipAvailable(1) != 0) {
      cursor_.fail("the binary grid file goes on after the values of its last definition", end);
    }
    return std::move(grid_);
  }

 private:
  [[noreturn]] void fail(const std::string& what, std::uint64_t offset) const {
    cursor_.fail(what, offset);
  }

  // Takes the length with its line feed and returns the line without it. The length must be at
  // least 1 for line.back(); the callers pass 50 or a LENTXT of at least 2.
  std::string readLine(std::size_t bytes, std::string_view what) {
    std::string line(bytes, '\0');
    const std::uint64_t start = cursor_.offset();
    const std::size_t present =
        cursor_.readAvailable(reinterpret_cast<std::byte*>(line.data()), bytes);
    if (present < bytes) {
      fail("the binary grid file ends inside " + std::string(what) + ": " +
               std::to_string(present) + " of " + std::to_string(bytes) + " bytes present",
           start);
    }
    if (line.back() != '\n') {
      fail(std::string(what) + " of the binary grid file does not end in a line feed at its " +
               std::to_string(bytes) + "th byte",
           start + bytes - 1);
    }
    line.pop_back();
    return line;
  }

  // "WORD n": the number, checked to lie in first..last.
  std::int64_t headerNumber(const std::string& line, std::string_view word, std::int64_t first,
                            std::int64_t last, std::uint64_t offset) {
    // The number is converted only when there are exactly two words and the first is the keyword,
    // so "VERSION 1" passes and "VERSION 1 x" fails as a whole line.
    const auto words = wordsOf(line);
    const std::optional<std::int64_t> number =
        words.size() == 2 && words[0] == word ? wholeNumber(words[1]) : std::nullopt;
    if (!number || *number < first || *number > last) {
      fail("header line " + quotedForMessage(trimmed(line)) + " of the binary grid file is not " +
               std::string(word) + " followed by a number from " + std::to_string(first) + " to " +
               std::to_string(last),
           offset);
    }
    return *number;
  }

  void readHeader() {
    const std::string kindLine = readLine(headerLineBytes, "header line 1");
    const std::string_view kind = trimmed(kindLine);
    if (kind == "GRID DIS") {
      grid_.kind = GridKind::structured;
    } else if (kind == "GRID DISV") {
      grid_.kind = GridKind::vertex;
    } else if (kind == "GRID DISU") {
      grid_.kind = GridKind::unstructured;
    } else {
      fail("the binary grid file begins with " + quotedForMessage(kind) +
               ", not \"GRID DIS\" (a structured grid), \"GRID DISV\" (a vertex grid) or "
               "\"GRID DISU\" (an unstructured grid)",
           0);
    }
    headerNumber(readLine(headerLineBytes, "header line 2"), "VERSION", 1, 1, headerLineBytes);
    definitionCount_ = headerNumber(readLine(headerLineBytes, "header line 3"), "NTXT", 1,
                                    maxDefinitions, 2 * headerLineBytes);
    definitionBytes_ = headerNumber(readLine(headerLineBytes, "header line 4"), "LENTXT", 2,
                                    maxDefinitionBytes, 3 * headerLineBytes);
  }

  // Comment lines are read like the others, since they count among the NTXT lines and move the
  // cursor, but they announce no values and are not kept.
  void readDefinitions() {
    for (std::int64_t k = 0; k < definitionCount_; ++k) {
      const std::uint64_t offset = cursor_.offset();
      const std::string line = readLine(static_cast<std::size_t>(definitionBytes_),
                                        "definition line " + std::to_string(k + 1));
      if (trimmed(line).starts_with('#')) continue;
      definitions_.push_back(parseDefinition(line, offset));
    }
    // The values follow the last definition line without gaps, in the order of the definitions.
    // With 10 lines of 100 bytes they begin at 200 + 1000 = 1200; an integer scalar there puts the
    // next definition's values at 1204.
    std::uint64_t at = cursor_.offset();
    for (Definition& definition : definitions_) {
      definition.valuesOffset = at;
      at += definition.bytes();
    }
  }

  Definition parseDefinition(const std::string& line, std::uint64_t offset) {
    const auto words = wordsOf(line);
    // Always ends in fail, which does not return, so the code after each call may rely on the
    // tested condition, such as dimensions holding a number.
    const auto bad = [&](const std::string& why) {
      fail("definition line " + quotedForMessage(trimmed(line)) + " of the binary grid file " + why,
           offset);
    };
    if (words.size() < 4 || words[2] != "NDIM") bad("is not NAME TYPE NDIM n ...");
    Definition definition;
    definition.name = std::string(words[0]);
    definition.lineOffset = offset;
    if (words[1] == "INTEGER") {
      definition.type = ValueType::integer;
    } else if (words[1] == "DOUBLE") {
      definition.type = ValueType::real;
    } else {
      bad("has the type " + quotedForMessage(words[1]) + ", not INTEGER or DOUBLE");
    }
    const std::optional<std::int64_t> dimensions = wholeNumber(words[3]);
    if (!dimensions || *dimensions < 0 || *dimensions > 3) bad("has no dimension count of 0 to 3");
    if (*dimensions == 0) {
      // In "NCELLS INTEGER NDIM 0 # 100" word 5 is the printed value, 100. A printed real such as
      // 1.5 is no whole number and leaves printedValue empty, so nothing is compared with it.
      if (words.size() >= 6 && words[4] == "#") definition.printedValue = wholeNumber(words[5]);
      return definition;
    }
    if (words.size() != static_cast<std::size_t>(4 + *dimensions)) {
      bad("does not give " + std::to_string(*dimensions) + " extents");
    }
    // The product is tested after every extent, so each multiplication has two factors of at most
    // 2147483647 and stays within 64 bits. An extent of 0 is allowed and gives a definition
    // without values.
    std::int64_t count = 1;
    for (std::int64_t d = 0; d < *dimensions; ++d) {
      const std::optional<std::int64_t> extent =
          wholeNumber(words[static_cast<std::size_t>(4 + d)]);
      if (!extent || *extent < 0 || *extent > INT32_MAX) bad("has an extent that is no count");
      count *= *extent;
      if (count > INT32_MAX) bad("announces more than 2147483647 values");
    }
    definition.count = count;
    return definition;
  }

  // The first definition of a name wins. A later one of the same name is never returned, and
  // readValues skips its values.
  const Definition* find(std::string_view name) const {
    for (const Definition& definition : definitions_) {
      if (definition.name == name) return &definition;
    }
    return nullptr;
  }

  const Definition& required(std::string_view name, ValueType type, std::int64_t count) const {
    const Definition* definition = find(name);
    if (definition == nullptr) {
      fail("the binary grid file of " + gridKindName() + " defines no " + std::string(name),
           headerLines * headerLineBytes);
    }
    if (definition->type != type) {
      fail("the binary grid file defines " + std::string(name) + " as " +
               (definition->type == ValueType::integer ? "INTEGER" : "DOUBLE") + ", not " +
               (type == ValueType::integer ? "INTEGER" : "DOUBLE"),
           definition->lineOffset);
    }
    if (count >= 0 && definition->count != count) {
      fail("the binary grid file defines " + std::to_string(definition->count) + " values of " +
               std::string(name) + " where its sizes call for " + std::to_string(count),
           definition->lineOffset);
    }
    return *definition;
  }

  std::string gridKindName() const {
    switch (grid_.kind) {
      case GridKind::structured:
        return "a structured grid";
      case GridKind::vertex:
        return "a vertex grid";
      case GridKind::unstructured:
        break;
    }
    return "an unstructured grid";
  }

  // A size: an integer scalar, read from the values (its line prints it, too).
  std::int64_t size(std::string_view name, std::int64_t least) {
    // The value is fetched from the source by its offset instead of through the cursor, which has
    // to stay at the first value for readValues. An array with a single element passes as well,
    // its count being 1.
    const Definition& definition = required(name, ValueType::integer, 1);
    std::array<std::byte, 4> raw{};
    const std::size_t got = cursor_.source().readAt(definition.valuesOffset, raw.data(), 4);
    if (got < 4) {
      fail("the binary grid file ends inside the value of " + std::string(name) + ": " +
               std::to_string(got) + " of 4 bytes present",
           definition.valuesOffset);
    }
    std::int32_t value = 0;
    std::memcpy(&value, raw.data(), 4);
    // A disagreement between the text and the value would mean that the computed offsets do not
    // match the file, so it ends the reading before the wrong sizes are used.
    if (definition.printedValue && *definition.printedValue != value) {
      fail("the binary grid file gives " + std::string(name) + " as " +
               std::to_string(*definition.printedValue) + " in its definition line but as " +
               std::to_string(value) + " in its values",
           definition.valuesOffset);
    }
    if (value < least) {
      fail("the binary grid file gives " + std::string(name) + " as " + std::to_string(value),
           definition.valuesOffset);
    }
    return value;
  }

  void findSizes() {
    if (grid_.kind == GridKind::unstructured) {
      // Nodes alone: the file does not say which node lies in which layer.
      const std::int64_t nodes = size("NODES", 1);
      setSizes(nodes, 1, 1, nodes, size("NJA", 0));
      return;
    }
    const std::int64_t cells = size("NCELLS", 1);
    const std::int64_t layers = size("NLAY", 1);
    std::int64_t rows = 1;
    std::int64_t columns = 0;
    if (grid_.kind == GridKind::structured) {
      rows = size("NROW", 1);
      columns = size("NCOL", 1);
    } else {
      columns = size("NCPL", 1);
    }
    const std::int64_t connections = size("NJA", 0);
    if (layers * rows * columns != cells) {
      fail("the binary grid file gives NCELLS as " + std::to_string(cells) + ", not " +
               (grid_.kind == GridKind::structured
                    ? "NLAY x NROW x NCOL = " + std::to_string(layers) + " x " +
                          std::to_string(rows) + " x " + std::to_string(columns)
                    : "NLAY x NCPL = " + std::to_string(layers) + " x " + std::to_string(columns)),
           required("NCELLS", ValueType::integer, 1).valuesOffset);
    }
    setSizes(cells, layers, rows, columns, connections);
  }

  void setSizes(std::int64_t cells, std::int64_t layers, std::int64_t rows, std::int64_t columns,
                std::int64_t connections) {
    grid_.cellCount = static_cast<std::int32_t>(cells);
    grid_.layers = static_cast<std::int32_t>(layers);
    grid_.rows = static_cast<std::int32_t>(rows);
    grid_.columns = static_cast<std::int32_t>(columns);
    grid_.connectionCount = static_cast<std::int32_t>(connections);
    rows_ = &required("IA", ValueType::integer, cells + 1);
    neighbours_ = &required("JA", ValueType::integer, connections);
    domain_ = &required("IDOMAIN", ValueType::integer, cells);
  }

  // Calls use(index, value) for each integer of the definition, in order.
  template <typename Use>
  void readIntegers(const Definition& definition, Use&& use) {
    // Holds the first bytes of an integer cut by the end of a piece. After a piece of 10 bytes two
    // integers have been used and 2 bytes wait here; the next piece supplies the other 2.
    std::array<std::byte, 4> carry{};
    std::size_t carried = 0;
    std::int64_t index = 0;
    std::uint64_t left = definition.bytes();
    while (left > 0) {
      const std::span<const std::byte> piece =
          cursor_.takeAvailable(static_cast<std::size_t>(std::min<std::uint64_t>(left, 1 << 20)));
      // An empty piece means that the source has ended while bytes are still due; a short piece is
      // ordinary and the loop goes on.
      if (piece.empty()) endInside(definition);
      left -= piece.size();
      std::size_t at = 0;
      if (carried > 0) {
        const std::size_t n = std::min(4 - carried, piece.size());
        std::memcpy(carry.data() + carried, piece.data(), n);
        carried += n;
        at = n;
        // The piece was too short even to complete the carried integer; carried must be kept as it
        // is for the next one.
        if (carried < 4) continue;
        std::int32_t value = 0;
        std::memcpy(&value, carry.data(), 4);
        use(index++, value);
        carried = 0;
      }
      for (; at + 4 <= piece.size(); at += 4) {
        std::int32_t value = 0;
        std::memcpy(&value, piece.data() + at, 4);
        use(index++, value);
      }
      // Leaves 0 to 3 bytes. As the definition's length is a multiple of 4, none remain after its
      // last piece.
      carried = piece.size() - at;
      std::memcpy(carry.data(), piece.data() + at, carried);
    }
  }

  // The bytes present are counted from the cursor's position, so this must be called while the
  // cursor is still within or at the end of what could be read of this definition.
  [[noreturn]] void endInside(const Definition& definition) const {
    fail("the binary grid file ends inside the values of " + quotedForMessage(definition.name) +
             ": " + std::to_string(cursor_.offset() - definition.valuesOffset) + " of " +
             std::to_string(definition.bytes()) + " bytes present",
         definition.valuesOffset);
  }

  void readValues() {
    const auto cells = static_cast<std::size_t>(grid_.cellCount);
    // The tables are sized before the pass because the callbacks below store by index without
    // checking it; the counts verified in findSizes keep the indexes within them.
    grid_.startRows(cells);
    domainSigns_ = LargeTable<std::int8_t>(cells);
    bool rowsRead = false;
    for (const Definition& definition : definitions_) {
      // Definitions are told apart by address, not by name, so a repeated name is not stored over
      // the one that was checked.
      if (&definition == rows_) {
        std::uint32_t* starts = grid_.rowStarts();
        readIntegers(definition, [&](std::int64_t k, std::int32_t value) {
          // The check must come before the subtraction: it rejects values below 1, which would
          // wrap round in the unsigned table. Row starts of 1, 3 become 0, 2.
          checkRowStart(k, value);
          starts[k] = static_cast<std::uint32_t>(value - 1);
        });
        rowsRead = true;
      } else if (&definition == neighbours_) {
        readNeighbours(definition, rowsRead);
      } else if (&definition == domain_) {
        readIntegers(definition, [&](std::int64_t k, std::int32_t value) {
          // Only the sign matters later: above 0 active, 0 removed, below 0 pass-through. One byte
          // a cell replaces the file's four.
          domainSigns_[static_cast<std::size_t>(k)] =
              static_cast<std::int8_t>(value > 0 ? 1 : (value < 0 ? -1 : 0));
        });
      } else {
        // The sizes come past here again, already read by offset. They are skipped like any
        // definition not used, but their bytes must be there.
        const std::uint64_t skipped = cursor_.skipAvailable(definition.bytes());
        if (skipped < definition.bytes()) endInside(definition);
      }
    }
  }

  // Must be called in order of k, as each start is compared with the one before. With 3 cells and
  // NJA = 5 the starts 1, 3, 3, 6 pass: the second row is empty and the last start is NJA + 1.
  // Checking this as the values arrive lets the neighbour loop walk the rows without bounds
  // checks.
  void checkRowStart(std::int64_t k, std::int32_t value) {
    const std::uint64_t offset = rows_->valuesOffset + static_cast<std::uint64_t>(k) * 4;
    const std::int64_t last = static_cast<std::int64_t>(grid_.connectionCount) + 1;
    const bool isFirst = k == 0;
    const bool isLast = k == grid_.cellCount;
    if ((isFirst && value != 1) || (isLast && value != last) || value < previousStart_ ||
        value > last) {
      fail("IA(" + std::to_string(k + 1) + ") of the binary grid file is " + std::to_string(value) +
               "; the rows must start at 1, never go back, and end at " +
               "NJA + 1 = " + std::to_string(last),
           offset);
    }
    previousStart_ = value;
  }

  void readNeighbours(const Definition& definition, bool rowsKnown) {
    // This also settles how neighbours are stored, so it has to precede the first setNeighbour.
    // When JA comes before IA they are stored by cell number, as no distance can be taken yet.
    grid_.startNeighbours(static_cast<std::size_t>(grid_.connectionCount), rowsKnown);
    if (rowsKnown) {
      readNeighbourValues<true>(definition);
    } else {
      readNeighbourValues<false>(definition);
    }
  }

  // The values go through a buffer of their own, a block at a time, and the loop over them is
  // a function of its own: so it holds its few numbers in registers.
  template <bool rowsKnown>
  __attribute__((noinline)) void readNeighbourValues(const Definition& definition) {
    const auto positions = static_cast<std::size_t>(grid_.connectionCount);
    constexpr std::size_t block = 16384;
    std::vector<std::int32_t> values(std::min(block, positions));
    const auto cellCount = static_cast<std::uint32_t>(grid_.cellCount);
    const std::uint32_t* rowStarts = grid_.rowStarts();
    std::size_t cell = 0;
    // rowStarts[1] exists because NCELLS is at least 1. Without known rows cell stays 0, which
    // does no harm: setNeighbour does not use the cell when storing by number.
    std::size_t rowEnd = rowsKnown ? rowStarts[1] : 0;
    for (std::size_t position = 0; position < positions;) {
      const std::size_t wanted = std::min(block, positions - position) * 4;
      const std::size_t got =
          cursor_.readAvailable(reinterpret_cast<std::byte*>(values.data()), wanted);
      // The values before the end of a file cut short are checked first, as they come.
      const std::size_t count = got / 4;
      for (std::size_t k = 0; k < count; ++k, ++position) {
        const std::int32_t value = values[k];
        // One comparison for both bounds: 0 and below wrap round to above the grid.
        if (static_cast<std::uint32_t>(value) - 1 >= cellCount) {
          failOutsideGrid(definition, static_cast<std::int64_t>(position), value);
        }
        // Moves on to the row that holds position, passing over empty ones. With row starts 0, 2,
        // 2, 5, position 2 leaves cell 0, passes cell 1, whose end is also 2, and stops at cell 2
        // with end 5. The last start equals NJA, above every position, so the loop stops within
        // the table.
        if constexpr (rowsKnown) {
          while (rowEnd <= position) rowEnd = rowStarts[++cell + 1];
        }
        grid_.setNeighbour(cell, position, value - 1);
      }
      if (got < wanted) endInside(definition);
    }
  }

  // Kept out of the loop that reads the neighbours, which its message would make too large to
  // be put in line.
  [[noreturn]] __attribute__((noinline, cold)) void failOutsideGrid(const Definition& definition,
                                                                    std::int64_t k,
                                                                    std::int32_t value) const {
    // Position k counts from 0 and JA from 1, hence k + 1 in the text but k * 4 in the offset.
    fail("JA(" + std::to_string(k + 1) + ") of the binary grid file names cell " +
             std::to_string(value) + ", outside the grid of " + std::to_string(grid_.cellCount) +
             " cells",
         definition.valuesOffset + static_cast<std::uint64_t>(k) * 4);
  }

  // The rows as the accumulation walks them, and the connections as both of their cells list
  // them: each active cell's row begins with the cell itself and lists active neighbours in
  // ascending order; removed and pass-through cells have none; a row that names a neighbour is
  // named in the neighbour's row. One pass finds whether all holds; a fault is then named by
  // the plain checks (findRowFault, findConnectionNamedOnce), which keeps the pass small.
  void checkRows() {
    if (grid_.neighboursByDistance() && grid_.distances().size() <= maxDistancesBySet) {
      checkRowsWith<true>();
    } else {
      checkRowsWith<false>();
    }
  }

  // Two ways to find whether every connection is listed by both of its cells. A row in order
  // names each distance once, so that a grid of few distances (a structured grid has six, and
  // a few more with connections across pass-through cells) tells each row by the set of its
  // distances, a bit each: cell n names n + d exactly when n + d names n if, for every
  // distance d above 0, the bit of d in the set of row n equals the bit of -d in that of row
  // n + d, for every n. The sets are held for a block of rows and the farthest distance before
  // it. Other grids have each neighbour of a higher number looked for in that neighbour's row;
  // once every row is found in order, a connection listed by its higher cell only leaves more
  // entries naming a lower neighbour than were found from the other side.
  static constexpr std::size_t maxDistancesBySet = 16;
  static constexpr std::size_t setsBlockRows = std::size_t{1} << 16;
  using DistanceSet = std::uint16_t;

  // The distances above 0, each with its code and that of its opposite.
  struct DistancePairs {
    struct Pair {
      std::size_t distance = 0;
      unsigned code = 0;
      unsigned opposite = 0;
    };
    std::array<Pair, maxDistancesBySet> pairs{};
    std::size_t count = 0;
    std::size_t farthest = 0;
  };

  // A distance without its opposite is a connection listed by one side.
  DistancePairs distancePairs() const {
    const std::span<const std::int64_t> distances = grid_.distances();
    DistancePairs found;
    for (std::size_t code = 0; code < distances.size(); ++code) {
      const auto opposite = std::find(distances.begin(), distances.end(), -distances[code]);
      if (opposite == distances.end()) failAtFirstFault();
      if (distances[code] <= 0) continue;
      const auto distance = static_cast<std::size_t>(distances[code]);
      found.pairs[found.count++] = {distance, static_cast<unsigned>(code),
                                    static_cast<unsigned>(opposite - distances.begin())};
      found.farthest = std::max(found.farthest, distance);
    }
    return found;
  }

  template <bool byDistanceSets>
  void checkRowsWith() {
    const auto cells = static_cast<std::size_t>(grid_.cellCount);
    const BinaryGrid::Neighbours neighbours = grid_.neighbours();
    const std::uint8_t* codes = grid_.distanceCodes();
    const std::int8_t* domainSigns = domainSigns_.data();
    const DistancePairs pairs = byDistanceSets ? distancePairs() : DistancePairs{};
    const std::size_t block = byDistanceSets ? std::max(pairs.farthest, setsBlockRows) : cells;
    // The sets of the rows before the block, then of the block's rows.
    std::vector<DistanceSet> sets(byDistanceSets ? pairs.farthest + block : 0);
    std::uint64_t namingLower = 0;
    std::uint64_t namingHigher = 0;
    for (std::size_t start = 0; start < cells; start += block) {
      const std::size_t stop = std::min(cells, start + block);
      for (std::size_t cell = start; cell < stop; ++cell) {
        const std::size_t first = neighbours.rowStart(cell);
        const std::size_t end = neighbours.rowStart(cell + 1);
        DistanceSet set = 0;
        if (domainSigns[cell] <= 0) {
          if (end > first) failAtFirstFault();
        } else {
          const auto self = static_cast<std::int64_t>(cell);
          if (end == first || neighbours(cell, first) != self) failAtFirstFault();
          std::int64_t previous = -1;
          for (std::size_t p = first + 1; p < end; ++p) {
            const std::int64_t neighbour = neighbours(cell, p);
            if (neighbour <= previous || neighbour == self) failAtFirstFault();
            previous = neighbour;
            if constexpr (byDistanceSets) {
              set = static_cast<DistanceSet>(set | (1u << codes[p]));
            } else if (neighbour < self) {
              ++namingLower;
            } else {
              if (!rowNames(neighbours, static_cast<std::size_t>(neighbour), self)) {
                failAtFirstFault();
              }
              ++namingHigher;
            }
          }
        }
        if constexpr (byDistanceSets) sets[pairs.farthest + cell - start] = set;
      }
      if constexpr (byDistanceSets) {
        if (!setsPair(pairs, sets.data() + pairs.farthest, stop - start)) failAtFirstFault();
        std::copy(sets.end() - static_cast<std::ptrdiff_t>(pairs.farthest), sets.end(),
                  sets.begin());
      }
    }
    if (namingLower != namingHigher) failAtFirstFault();
  }

  // Rows 0 .. count - 1 of `sets` against the rows each distance below them, which `sets` holds
  // before its start (as empty sets before the first row: a neighbour outside the grid was
  // refused as it was read).
  static bool setsPair(const DistancePairs& pairs, const DistanceSet* sets, std::size_t count) {
    unsigned differing = 0;
    for (std::size_t k = 0; k < pairs.count; ++k) {
      const auto& pair = pairs.pairs[k];
      const DistanceSet* lower = sets - pair.distance;
      for (std::size_t n = 0; n < count; ++n) {
        differing |= (static_cast<unsigned>(lower[n]) >> pair.code) ^
                     (static_cast<unsigned>(sets[n]) >> pair.opposite);
      }
    }
    return (differing & 1u) == 0;
  }

  // Whether the row of `row`, in order, names `cell` among its entries after the first. Most
  // rows are short and walked; a long one is halved, so that no row is walked once for each of
  // its entries.
  static bool rowNames(const BinaryGrid::Neighbours& neighbours, std::size_t row,
                       std::int64_t cell) {
    constexpr std::size_t walkedEntries = 16;
    std::size_t entry = neighbours.rowStart(row) + 1;
    const std::size_t end = neighbours.rowStart(row + 1);
    if (end > entry + walkedEntries) {
      std::size_t high = end;
      while (entry < high) {
        const std::size_t middle = entry + (high - entry) / 2;
        if (neighbours(row, middle) < cell) {
          entry = middle + 1;
        } else {
          high = middle;
        }
      }
    } else {
      while (entry < end && neighbours(row, entry) < cell) ++entry;
    }
    return entry < end && neighbours(row, entry) == cell;
  }

  // Names the first fault of the rows in cell order, else the first connection listed by one
  // of its cells only.
  [[noreturn]] __attribute__((noinline, cold)) void failAtFirstFault() const {
    findRowFault();
    findConnectionNamedOnce();
    fail("the connections of the binary grid file do not hold together", neighbours_->valuesOffset);
  }

  void findRowFault() const {
    const auto cells = static_cast<std::size_t>(grid_.cellCount);
    for (std::size_t cell = 0; cell < cells; ++cell) {
      const std::size_t first = grid_.rowStart(cell);
      const std::size_t end = grid_.rowStart(cell + 1);
      if (domainSigns_[cell] <= 0) {
        if (end > first) failInactiveWithConnections(cell);
        continue;
      }
      if (end == first || grid_.neighbour(cell, first) != static_cast<std::int64_t>(cell)) {
        failRowNotFromTheCell(cell, first, end);
      }
      std::int64_t previous = -1;
      for (std::size_t p = first + 1; p < end; ++p) {
        const std::int64_t neighbour = grid_.neighbour(cell, p);
        if (neighbour <= previous || neighbour == static_cast<std::int64_t>(cell) ||
            domainSigns_[static_cast<std::size_t>(neighbour)] <= 0) {
          failNeighbour(cell, p, neighbour);
        }
        previous = neighbour;
      }
    }
  }

  // With every row in order: each neighbour's row searched for the cell.
  void findConnectionNamedOnce() const {
    const auto cells = static_cast<std::size_t>(grid_.cellCount);
    const BinaryGrid::Neighbours neighbours = grid_.neighbours();
    for (std::size_t cell = 0; cell < cells; ++cell) {
      for (std::size_t p = grid_.rowStart(cell) + 1; p < grid_.rowStart(cell + 1); ++p) {
        const auto neighbour = static_cast<std::size_t>(grid_.neighbour(cell, p));
        if (!rowNames(neighbours, neighbour, static_cast<std::int64_t>(cell))) {
          failNamedOnce(cell, p, neighbour);
        }
      }
    }
  }

  [[noreturn]] __attribute__((noinline, cold)) void failInactiveWithConnections(
      std::size_t cell) const {
    // Called only for a sign of 0 or below, so whatever is not 0 here is a pass-through cell.
    const bool removed = domainSigns_[cell] == 0;
    fail("cell " + std::to_string(cell + 1) + " is " +
             (removed ? "removed" : "a pass-through cell") + " (IDOMAIN " +
             (removed ? "0" : "below 0") + ") but has connections in the binary grid file",
         rows_->valuesOffset + cell * 4);
  }

  [[noreturn]] __attribute__((noinline, cold)) void failRowNotFromTheCell(std::size_t cell,
                                                                          std::size_t first,
                                                                          std::size_t end) const {
    // An empty row has no entry in JA to point at, so the offset is then that of the cell's start
    // in IA.
    fail("the connections of active cell " + std::to_string(cell + 1) +
             " in the binary grid file do not begin with the cell itself",
         end == first ? rows_->valuesOffset + cell * 4 : neighbours_->valuesOffset + first * 4);
  }

  [[noreturn]] __attribute__((noinline, cold)) void failNeighbour(std::size_t cell,
                                                                  std::size_t position,
                                                                  std::int64_t neighbour) const {
    // A neighbour that is both inactive and out of order is reported as inactive. The cell named a
    // second time in its own row is active, so it comes out as an ordering failure.
    const bool inactive = domainSigns_[static_cast<std::size_t>(neighbour)] <= 0;
    fail("the connections of cell " + std::to_string(cell + 1) +
             " in the binary grid file name cell " + std::to_string(neighbour + 1) +
             (inactive ? ", which is not active" : " out of ascending order"),
         neighbours_->valuesOffset + position * 4);
  }

  [[noreturn]] __attribute__((noinline, cold)) void failNamedOnce(std::size_t cell,
                                                                  std::size_t position,
                                                                  std::size_t neighbour) const {
    fail("the connections of cell " + std::to_string(cell + 1) +
             " in the binary grid file name cell " + std::to_string(neighbour + 1) +
             ", but those of cell " + std::to_string(neighbour + 1) + " do not name cell " +
             std::to_string(cell + 1) + ": every connection is listed by both of its cells",
         neighbours_->valuesOffset + position * 4);
  }

  ByteCursor cursor_;
  BinaryGrid grid_;
  std::int64_t definitionCount_ = 0;
  std::int64_t definitionBytes_ = 0;
  std::vector<Definition> definitions_;
  // Null until findSizes sets them; readValues and the failure messages of the row checks use them
  // without testing.
  const Definition* rows_ = nullptr;
  const Definition* neighbours_ = nullptr;
  const Definition* domain_ = nullptr;
  // Beginning at 1 makes the rule that starts never go back also refuse zero and negative ones.
  std::int32_t previousStart_ = 1;
  LargeTable<std::int8_t> domainSigns_;
};

}  // namespace

BinaryGrid readBinaryGridFile(ByteSource& source) {
  // The offsets used for the header's messages count from the first byte of the source, so reading
  // has to begin there even if the source was used before.
  source.rewind();
  return GridFileReader(source).read();
}

}  // namespace varnostelk
