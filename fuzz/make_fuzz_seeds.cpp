// Writes the seed corpora of the fuzz harnesses, made from the kinds of input the tests use and
// from the zone files of the bundled example:
//   make_fuzz_seeds OUTPUT_FOLDER SOURCE_FOLDER
// gives OUTPUT_FOLDER/budget_run, OUTPUT_FOLDER/zone_input, OUTPUT_FOLDER/row_layout,
// OUTPUT_FOLDER/grid_file and OUTPUT_FOLDER/newer_budget_run.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/newer_layout_grids.h"
#include "fuzz/zone_fuzz_input.h"
#include "tools/budget_writer/budget_file_writer.h"
#include "tools/budget_writer/newer_budget_writer.h"

namespace {

namespace fs = std::filesystem;
using varnostelk::BudgetFileWriter;
using Entry = BudgetFileWriter::Entry;
using Values = std::vector<float>;

const std::string storage = "         STORAGE";
const std::string constantHead = "   CONSTANT HEAD";
const std::string rightFace = "FLOW RIGHT FACE ";
const std::string frontFace = "FLOW FRONT FACE ";
const std::string lowerFace = "FLOW LOWER FACE ";
const std::string wells = "           WELLS";

class SeedFolder {
 public:
  // Starts the folder afresh, so that no seed of an earlier version stays behind.
  explicit SeedFolder(fs::path folder) : folder_(std::move(folder)) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream out(folder_ / name, std::ios::binary);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + (folder_ / name).string());
    ++count_;
  }
  int count() const { return count_; }

 private:
  fs::path folder_;
  int count_ = 0;
};

std::vector<float> ramp(std::size_t count, float first, float step) {
  std::vector<float> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = first + step * static_cast<float>(i);
  return values;
}

// Every storage form in one time step of a 3 x 2 x 2 grid, then a second time step.
std::string everyStorageForm(BudgetFileWriter::Layout layout) {
  BudgetFileWriter w({3, 2, 2}, layout);
  w.writePlainGrid(1, 1, storage, ramp(12, -3.0f, 0.5f));
  w.writeCompactGrid(1, 1, constantHead, Values{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, -1});
  w.writeCompactGrid(1, 1, rightFace, ramp(12, 1.0f, -0.25f));
  w.writeCompactGrid(1, 1, frontFace, ramp(12, -2.0f, 0.5f));
  w.writeCompactGrid(1, 1, lowerFace, ramp(12, 0.5f, 0.125f));
  w.writeList(1, 1, wells, std::vector<Entry>{{1, {-4.0f}}, {8, {2.5f}}});
  w.writeLayerIndicatorGrid(1, 1, "        RECHARGE", std::vector{1, 2, 2, 1, 1, 2},
                            ramp(6, 0.5f, 0.5f));
  w.writeLayerOneGrid(1, 1, "     ET SEGMENTS", ramp(6, -1.0f, -0.5f));
  w.writeMultiValueList(1, 1, "          DRAINS", std::vector<std::string>{"COND", "ELEV"},
                        std::vector<Entry>{{3, {-1.5f, 2.0f, 3.0f}}, {12, {-0.5f, 1.0f, 1.0f}}});
  w.writeCompactGrid(2, 1, storage, ramp(12, 2.0f, -0.5f));
  w.writeList(2, 1, constantHead, std::vector<Entry>{{1, {1.0f}}, {7, {-1.0f}}});
  w.writeCompactGrid(2, 1, rightFace, ramp(12, -1.0f, 0.25f));
  return w.bytes();
}

void writeBudgetSeeds(SeedFolder& seeds) {
  seeds.write("every_storage_form.bud", everyStorageForm({}));
  // The same in double precision, and in the layouts that are named and refused.
  seeds.write("every_storage_form_double.bud", everyStorageForm({.realBytes = 8}));
  seeds.write("record_markers.bud", everyStorageForm({.recordMarkers = true}));
  seeds.write("record_markers_double.bud",
              everyStorageForm({.realBytes = 8, .recordMarkers = true}));
  seeds.write("big_endian.bud", everyStorageForm({.bigEndian = true}));
  seeds.write("big_endian_double.bud", everyStorageForm({.realBytes = 8, .bigEndian = true}));
  {
    // Double-precision values that no 4-byte real holds, and a list first.
    using DoubleEntry = BudgetFileWriter::DoubleEntry;
    constexpr double infinity = std::numeric_limits<double>::infinity();
    BudgetFileWriter w({3, 2, 1}, {.realBytes = 8});
    w.writeList(1, 1, wells,
                std::vector<DoubleEntry>{{1, {0.1}},
                                         {2, {-1.0e300}},
                                         {6, {4.9e-324}},
                                         {3, {1.0 / 3.0}},
                                         {4, {-0.0}},
                                         {5, {1.0e-40}}});
    w.writeCompactGrid(
        1, 1, storage,
        std::vector<double>{3.0e300, -1.0e-310, 1.0e39, std::nan(""), infinity, -infinity});
    w.writeCompactGrid(1, 1, rightFace, std::vector<double>{0.1, 0.2, 0.3, -0.1, -0.2, -0.3});
    seeds.write("odd_values_double.bud", w.bytes());
  }
  {
    // Plain records only, over three time steps, one of which comes back.
    BudgetFileWriter w({4, 3, 1});
    for (const auto& [step, period] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 1}}) {
      w.writePlainGrid(step, period, storage, ramp(12, -1.0f, 0.25f));
      w.writePlainGrid(step, period, rightFace, ramp(12, 3.0f, -0.5f));
      w.writePlainGrid(step, period, frontFace, ramp(12, -0.75f, 0.125f));
    }
    seeds.write("plain_time_steps.bud", w.bytes());
  }
  {
    // Leading records of time step (0, 0), then steps with one zero number.
    BudgetFileWriter w({3, 1, 1});
    w.writeList(0, 0, wells, std::vector<Entry>{{1, {5.0f}}, {2, {6.0f}}});
    w.writeCompactGrid(0, 0, storage, Values{7, 0, 0});
    w.writeCompactGrid(0, 1, storage, Values{1, 0, 0});
    w.writeCompactGrid(1, 1, storage, Values{2, 0, -2});
    w.writeCompactGrid(1, 0, storage, Values{3, 0, 0});
    seeds.write("zero_time_steps.bud", w.bytes());
  }
  {
    // Fifty terms fill a time step.
    BudgetFileWriter w({3, 1, 1});
    for (int term = 1; term <= 50; ++term) {
      w.writeCompactGrid(1, 1, term % 2 ? storage : wells, Values{1, -1, static_cast<float>(term)});
    }
    seeds.write("fifty_terms.bud", w.bytes());
  }
  {
    // Values that are no ordinary flows: huge, tiny, infinite and not numbers.
    constexpr float infinity = std::numeric_limits<float>::infinity();
    BudgetFileWriter w({3, 2, 1});
    w.writeCompactGrid(1, 1, storage,
                       Values{3.0e38f, -1.0e-38f, 1.0e-45f, std::nanf(""), infinity, -infinity});
    w.writeCompactGrid(1, 1, rightFace, Values{-0.0f, 9.99995e4f, 0.0f, 1.0e17f, -1.0e16f, 0.0f});
    seeds.write("odd_values.bud", w.bytes());
  }
  {
    // A grid of one column and one row: face flows have no neighbours.
    BudgetFileWriter w({1, 1, 3});
    w.writeList(1, 1, constantHead, std::vector<Entry>{{2, {1.0f}}});
    w.writeCompactGrid(1, 1, rightFace, Values{1, 2, 3});
    w.writeCompactGrid(1, 1, lowerFace, Values{1, -2, 3});
    w.writeList(1, 1, constantHead, {});
    w.appendBytes(std::string(20, '\x7f'));  // too few for a header: ignored
    seeds.write("one_column.bud", w.bytes());
  }
  {
    // A short record of each damaged kind the reader refuses.
    BudgetFileWriter w({2, 2, 1});
    w.writeCompactGrid(1, 1, storage, Values{1, 2, 3, 4});
    w.appendHeader(1, 1, wells, 2, 2, -1);
    w.appendCompactHeader(2);
    w.appendInt(std::numeric_limits<std::int32_t>::max());
    w.appendInt(1);
    w.appendReal(1.0f);
    seeds.write("huge_entry_count.bud", w.bytes());
  }
  {
    BudgetFileWriter w({2, 2, 2});
    w.appendHeader(1, 1, "          DRAINS", 2, 2, -2);
    w.appendCompactHeader(5);
    w.appendInt(3);
    w.appendLabel("COND");
    w.appendLabel("ELEV");
    w.appendInt(1);
    w.appendInt(9);  // a cell outside the grid
    w.appendReal(1.0f);
    w.appendReal(2.0f);
    w.appendReal(3.0f);
    seeds.write("cell_outside_grid.bud", w.bytes());
  }
}

// The text of a file of the source tree, or nothing when it is not there.
std::string sourceFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeZoneSeeds(SeedFolder& seeds, const fs::path& source) {
  using varnostelk::fuzz::joinZoneFuzzInput;
  using varnostelk::fuzz::ZoneFuzzInput;
  const fs::path example = source / "examples" / "flow-model";
  const std::string exampleZones = sourceFile(example / "M2.ZON");
  if (!exampleZones.empty()) {
    ZoneFuzzInput input{exampleZones, {{"layer3.zon", sourceFile(example / "layer3.zon")}}};
    seeds.write("example.txt", joinZoneFuzzInput(input));
  }
  const std::vector<std::pair<std::string, ZoneFuzzInput>> inputs{
      {"constant.txt", {"1 1 3\nCONSTANT           1\n", {}}},
      {"internal_free.txt", {"1 2 3\nINTERNAL\n1 1 2\n3 2 2\n   1   2\n", {}}},
      {"free_format_rules.txt",
       {"1 3 4\n  internal\n1,2\n3 4\n4*2\n1,,3/\n5*\n   1   2   3\n   2\n   3   3\n", {}}},
      {"row_layouts.txt",
       {"2 2 5\n"
        "INTERNAL           0(5I2)                        0\n 1 2 3 4 5\n 5 4 3 2 1\n"
        "INTERNAL           0(1X,2I2/1(1X,3I2))          -1\n 1 2\n 3 4 5\n 1 1\n 2 2 2\n"
        "   1   2\n",
        {}}},
      {"tabs_and_minimum_digits.txt",
       {"1 2 3\nINTERNAL            (T4,I2,TL4,I2,I3.2)\n123456  7\n  1  2  3\n", {}}},
      {"slash_after_row.txt", {"1 2 2\nINTERNAL            (2I2/)\n 1 2\nskipped\n 2 1\n", {}}},
      {"external_kept_open.txt",
       {"3 1 2\nEXTERNAL\nrows.zon\nINTERNAL\n1 2\nEXTERNAL\nrows.zon\nEXTERNAL\nROWS.ZON\n"
        "   1   2\n",
        {{"rows.zon", "1 1\n2 2\n"}, {"ROWS.ZON", "3 3\n"}}}},
      {"external_blank_name.txt", {"1 1 2\nEXTERNAL\n\n", {}}},
      {"wide_echo.txt", {"1 1 26\nINTERNAL\n26*1\n   1\n", {}}},
      {"zone_limits.txt", {"2 1 2\nCONSTANT          26\nINTERNAL\n1000 -1\n", {}}},
      {"crlf.txt", {"1 1 2\r\nINTERNAL\r\n1 2\r\n   2   1\r\n", {}}},
      // Rows as grid editors write them: long lines of short numbers, read many bytes at once,
      // with the rules of free format mixed in.
      {"long_free_rows.txt",
       {"1 3 40\nINTERNAL\n"
        "1 1 1 1 1 1 1 1 1 1 2 2 2 2 2 2 2 2 2 2 12 12 12 12 12 12 12 12 12 12 0 0 0 0 0 0 0 0 0 "
        "0\n"
        "3\t3\t3\t3\t3\t3\t3\t3 , 4, 4,4 ,4 10*5 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7\n"
        "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 ,, 1 1 1 / 2 2 2\n"
        "   1   2\n",
        {}}},
  };
  for (const auto& [name, input] : inputs) seeds.write(name, joinZoneFuzzInput(input));

  std::string composites = "1 1 4\nINTERNAL\n1 2 3 4\n";
  for (int record = 1; record <= 26; ++record) {
    for (int member = 1; member <= 10; ++member) {
      const std::string zone = std::to_string((record + member) % 6);
      composites += std::string(4 - zone.size(), ' ') + zone;
    }
    composites += '\n';
  }
  seeds.write("many_composites.txt", composites);
}

void writeLayoutSeeds(SeedFolder& seeds) {
  // A layout, the columns and rows to read, then the lines they are read from.
  const std::vector<std::pair<std::string, std::string>> inputs{
      {"fifteen_i3.txt", "(15I3)\n30 2\n" + std::string(45, '1') + "\n  2  2\n  3\n  4\n"},
      {"continuation.txt", "(1X,5I2/1(5X,5I2))\n12 1\n 1 2 3 4 5\n     1 2 3 4 5\n     1 2\n"},
      {"tabs.txt", "(T5,I3,TL3,I3,TR2,I1)\n3 2\n1234567890\nabcd123\n"},
      // Runs of moves inside groups, which the reader works out as one move.
      {"grouped_moves.txt", "(I1,2(TL3,2X),I1,1(TL10,5X),I1)\n3 2\n1234567890\nabcdefgh12\n"},
      {"grouped_tabs.txt", "(3(2X,TL1),I2,2(T3,1X),I1,2(1X,/))\n2 3\n123456\n1\n2\n 3 4 5\n"},
      {"groups.txt", "(I2,2(1X,I1),I3)\n8 1\n 1 2 3  4\n 5 6  7\n 8\n"},
      {"slashes.txt", "(2I2//)\n2 2\n 1 2\nx\ny\n 3 4\n"},
      {"minimum_digits.txt", "(3I3.2, i3)\n4 1\n  5 -6 +7  8\n"},
      {"blanks_in_fields.txt", "(I4,1X,I4)\n2 1\n1 2  -  3\n"},
      {"huge_repeats.txt", "(2147483647(2147483647(I3)))\n5 1\n  1  2  3  4  5\n"},
      {"huge_skip.txt", "(2147483647X,I3)\n1 1\n  1\n"},
      {"deep_groups.txt", "(((((((((((I1)))))))))))\n3 1\n123\n"},
      {"no_integer_field.txt", "(3X,/)\n1 1\n 1\n"},
      {"real_field.txt", "(F5.2)\n1 1\n 1.00\n"},
      {"unbalanced.txt", "((I3)\n1 1\n  1\n"},
      {"doubled_comma.txt", "(I3,,I3)\n2 1\n  1  2\n"},
      {"literal.txt", "(I3,'x')\n1 1\n  1x\n"},
  };
  for (const auto& [name, text] : inputs) seeds.write(name, text);
}

// Budget files of the newer layout for each grid of the newer-layout harness (the first byte
// picks the grid), and the grid files themselves.
std::vector<double> connectionFlows(const varnostelk::GridFileContents& grid) {
  std::vector<double> flows(grid.ja.size(), 1e-12);
  for (std::size_t n = 0; n + 1 < grid.ia.size(); ++n) {
    for (auto p = static_cast<std::size_t>(grid.ia[n]);
         p + 1 < static_cast<std::size_t>(grid.ia[n + 1]); ++p) {
      flows[p] = 0.5 * (static_cast<double>(grid.ja[p]) - static_cast<double>(n + 1));
    }
  }
  return flows;
}

void writeNewerLayoutSeeds(SeedFolder& grids, SeedFolder& budgets) {
  using varnostelk::NewerBudgetFileWriter;
  const auto& fuzzGrids = varnostelk::fuzz::newerLayoutGrids();
  for (std::size_t g = 0; g < fuzzGrids.size(); ++g) {
    const varnostelk::GridFileContents& grid = fuzzGrids[g].contents;
    grids.write("grid_" + std::to_string(g) + ".grb", fuzzGrids[g].bytes);
    NewerBudgetFileWriter w(grid.columns, grid.rows, grid.layers);
    const auto cells = static_cast<std::size_t>(grid.cellCount());
    for (std::int32_t step = 1; step <= 2; ++step) {
      std::vector<double> values(cells);
      for (std::size_t c = 0; c < cells; ++c) values[c] = 0.25 * static_cast<double>(c) - 1.0;
      w.writeCellValues(step, 1, "STO-SS", values);
      w.writeConnectionFlows(step, 1, connectionFlows(grid));
      w.writeCellValues(step, 1, "DATA-SAT", values);
      w.writePackageList(step, 1, "WEL", "MODEL", "WEL-1", {"IFACE"},
                         {{1, 1, {-2.0, 1.0}}, {2, 2, {1.5, 0.0}}});
      w.writePackageList(step, 1, "WEL", "MODEL", "WEL-2", {}, {});
      w.writePackageList(step, 1, "CHD", "MODEL", "CHD-WEST", {}, {{1, 1, {3.0}}});
      w.writePackageList(step, 1, "RIV-TO-MVR", "MODEL", "RIV", {}, {{2, 1, {-0.5}}});
      w.writeExchange(step, 1, "MODEL", "EXG-WEST", "OTHER", {{1, 4, {0.75}}, {2, 3, {-0.25}}});
    }
    budgets.write("model_" + std::to_string(g) + ".cbc",
                  std::string(1, static_cast<char>(g)) + w.bytes());
  }
}

// Grid files that hold together in each form the reader keeps their neighbours in, so that
// mutations reach the checks of every form: a structured grid with a connection across it
// (few distances: a set of them per row), a vertex grid of every cell next to every other (too
// many distances for such sets) and one of a cell next to 129 others (more distances than a
// byte names: neighbours by number); and unstructured grids, with and without vertices, one
// with a removed node.
void writeGridSeeds(SeedFolder& grids) {
  using varnostelk::GridFileContents;
  GridFileContents across =
      varnostelk::structuredGrid(2, 2, 3, {1, 1, 1, -1, 1, 1, 1, 1, 1, 1, 0, 1});
  varnostelk::addToRow(across, 1, 12);
  varnostelk::addToRow(across, 12, 1);
  grids.write("connection_across.grb", varnostelk::gridFileBytes(across));
  std::vector<std::vector<std::int32_t>> everyOther(12);
  for (std::int32_t c = 0; c < 12; ++c) {
    for (std::int32_t m = 0; m < 12; ++m) {
      if (m != c) everyOther[static_cast<std::size_t>(c)].push_back(m);
    }
  }
  grids.write("every_cell_next_to_every.grb",
              varnostelk::gridFileBytes(varnostelk::vertexGrid(1, everyOther)));
  std::vector<std::vector<std::int32_t>> star(130);
  for (std::int32_t c = 1; c < 130; ++c) {
    star[0].push_back(c);
    star[static_cast<std::size_t>(c)].push_back(0);
  }
  grids.write("star.grb", varnostelk::gridFileBytes(varnostelk::vertexGrid(1, star)));
  // Unstructured grids: nodes alone, with the vertices after the connections and without them.
  grids.write("unstructured.grb", varnostelk::gridFileBytes(varnostelk::refinedGrid(3, 3, 1, 1)));
  grids.write("unstructured_no_vertices.grb",
              varnostelk::gridFileBytes(varnostelk::refinedGrid(
                  2, 3, 0, 2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}, false)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SOURCE_FOLDER\n", argv[0]);
    return 2;
  }
  try {
    const fs::path output = argv[1];
    SeedFolder budget(output / "budget_run");
    SeedFolder zones(output / "zone_input");
    SeedFolder layouts(output / "row_layout");
    SeedFolder grids(output / "grid_file");
    SeedFolder newerBudgets(output / "newer_budget_run");
    writeBudgetSeeds(budget);
    writeNewerLayoutSeeds(grids, newerBudgets);
    writeGridSeeds(grids);
    writeZoneSeeds(zones, argv[2]);
    writeLayoutSeeds(layouts);
    std::printf("wrote %d budget, %d zone and %d row-layout seeds into %s\n", budget.count(),
                zones.count(), layouts.count(), output.c_str());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "make_fuzz_seeds: %s\n", failure.what());
    return 1;
  }
  return 0;
}
