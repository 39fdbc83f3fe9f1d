// The precision a budget file is read with, decided from its first two records, and what the
// start of a file looks like when its reading fails: the other precision, text, or a foreign
// layout that the program names.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "budgetfile/budget_file_layout.h"
#include "budgetfile/byte_source.h"
#include "tools/budget_writer/budget_file_writer.h"

namespace varnostelk {
namespace {

using Layout = BudgetFileWriter::Layout;

// A grid large enough that every double-precision record is at least a header longer than the
// same record read with 4-byte reals.
constexpr BudgetFileWriter::Grid grid{4, 3, 2};
constexpr std::size_t cellCount = 24;
constexpr std::size_t cellsPerLayer = 12;

std::vector<double> ramp(std::size_t count, double first) {
  std::vector<double> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = first + 0.25 * static_cast<double>(i);
  return values;
}

std::vector<BudgetFileWriter::DoubleEntry> entries(std::size_t count, std::size_t values) {
  std::vector<BudgetFileWriter::DoubleEntry> list;
  for (std::size_t i = 0; i < count; ++i) {
    list.push_back({static_cast<std::int32_t>(3 * i + 1), ramp(values, -1.5)});
  }
  return list;
}

enum class FirstRecord { plain, compact, list, layerIndicators, layerOne, multiValueList };

void writeRecord(BudgetFileWriter& w, FirstRecord form, std::int32_t step) {
  switch (form) {
    case FirstRecord::plain:
      w.writePlainGrid(step, 1, "         STORAGE", ramp(cellCount, -2.0));
      return;
    case FirstRecord::compact:
      w.writeCompactGrid(step, 1, "FLOW RIGHT FACE ", ramp(cellCount, 1.0));
      return;
    case FirstRecord::list:
      w.writeList(step, 1, "           WELLS", entries(8, 1));
      return;
    case FirstRecord::layerIndicators:
      w.writeLayerIndicatorGrid(step, 1, "        RECHARGE",
                                std::vector<std::int32_t>{1, 2, 2, 1, 1, 2, 1, 1, 2, 2, 1, 1},
                                ramp(cellsPerLayer, 0.5));
      return;
    case FirstRecord::layerOne:
      w.writeLayerOneGrid(step, 1, "     ET SEGMENTS", ramp(cellsPerLayer, -0.5));
      return;
    case FirstRecord::multiValueList:
      w.writeMultiValueList(step, 1, "          DRAINS", std::vector<std::string>{"ELEV", "COND"},
                            entries(4, 3));
      return;
  }
}

// The first record alone, or followed by two more (one of them in the next time step), then
// `trailing` bytes too few to make a header.
std::string budgetFile(Layout layout, FirstRecord first, bool several, std::size_t trailing) {
  BudgetFileWriter w(grid, layout);
  writeRecord(w, first, 1);
  if (several) {
    w.writeCompactGrid(1, 1, "   CONSTANT HEAD", ramp(cellCount, 0.0));
    writeRecord(w, first, 2);
  }
  w.appendBytes(std::string(trailing, '\x7f'));
  return w.bytes();
}

int realBytesOf(const std::string& bytes) {
  const auto source = makeMemoryByteSource(bytes, "test.bud");
  return decideRealBytes(*source);
}

BudgetFileLook lookOf(const std::string& bytes, int realBytesRead) {
  const auto source = makeMemoryByteSource(bytes, "test.bud");
  return lookOfBudgetFile(*source, realBytesRead);
}

struct DetectionCase {
  FirstRecord first;
  bool several;
  std::size_t trailing;
};

std::string caseName(const ::testing::TestParamInfo<DetectionCase>& info) {
  static const char* const forms[] = {"Plain",      "Compact",  "List",
                                      "Indicators", "LayerOne", "MultiValueList"};
  const DetectionCase& c = info.param;
  return std::string(forms[static_cast<int>(c.first)]) + (c.several ? "Several" : "One") +
         (c.trailing > 0 ? "Trailing" + std::to_string(c.trailing) : "");
}

std::vector<DetectionCase> everyCase() {
  std::vector<DetectionCase> cases;
  for (const FirstRecord first :
       {FirstRecord::plain, FirstRecord::compact, FirstRecord::list, FirstRecord::layerIndicators,
        FirstRecord::layerOne, FirstRecord::multiValueList}) {
    for (const bool several : {false, true}) {
      for (const std::size_t trailing : {0, 1, 20, 35}) cases.push_back({first, several, trailing});
    }
  }
  return cases;
}

class Detection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(Detection, SinglePrecisionIsNeverTakenForAnotherLayout) {
  const DetectionCase& c = GetParam();
  const std::string bytes = budgetFile({}, c.first, c.several, c.trailing);
  EXPECT_EQ(realBytesOf(bytes), 4);
  EXPECT_EQ(lookOf(bytes, 4), BudgetFileLook::asRead);
  // Named as 8-byte reals and failing so, it is said to read with 4-byte reals.
  EXPECT_EQ(lookOf(bytes, 8), BudgetFileLook::fourByteReals);
}

TEST_P(Detection, DoublePrecisionIsTakenFromTwoWellFormedRecords) {
  const DetectionCase& c = GetParam();
  const std::string bytes = budgetFile({.realBytes = 8}, c.first, c.several, c.trailing);
  // A lone record is read with 4-byte reals, as the format has them; when that fails, the
  // message says the file reads with 8-byte reals if the record ends the file exactly.
  EXPECT_EQ(realBytesOf(bytes), c.several ? 8 : 4);
  const bool looksEightByte = c.several || c.trailing == 0;
  EXPECT_EQ(lookOf(bytes, 4),
            looksEightByte ? BudgetFileLook::eightByteReals : BudgetFileLook::asRead);
}

TEST_P(Detection, ForeignLayoutsAreNamedAndReadAsTheFormatHasThem) {
  const DetectionCase& c = GetParam();
  const struct {
    Layout layout;
    BudgetFileLook expected;
  } foreign[] = {
      {{.recordMarkers = true}, BudgetFileLook::recordMarkers},
      {{.realBytes = 8, .recordMarkers = true}, BudgetFileLook::recordMarkers},
      {{.bigEndian = true, .recordMarkers = true}, BudgetFileLook::bigEndianRecordMarkers},
      {{.bigEndian = true}, BudgetFileLook::bigEndianSinglePrecision},
      {{.realBytes = 8, .bigEndian = true}, BudgetFileLook::bigEndianDoublePrecision},
  };
  for (const auto& f : foreign) {
    SCOPED_TRACE(::testing::Message()
                 << "real bytes " << f.layout.realBytes << ", big-endian " << f.layout.bigEndian
                 << ", markers " << f.layout.recordMarkers);
    const std::string bytes = budgetFile(f.layout, c.first, c.several, c.trailing);
    EXPECT_EQ(realBytesOf(bytes), 4);
    // Markers show at the start of the file; an 8-byte record with stray bytes after it fits
    // no layout.
    const bool fitsNothing =
        !c.several && c.trailing > 0 && f.layout.realBytes == 8 && !f.layout.recordMarkers;
    EXPECT_EQ(lookOf(bytes, 4), fitsNothing ? BudgetFileLook::asRead : f.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFirstRecord, Detection, ::testing::ValuesIn(everyCase()), caseName);

std::string le(std::int32_t value) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

std::string header(std::int32_t step, std::int32_t period, std::int32_t columns, std::int32_t rows,
                   std::int32_t layers) {
  return le(step) + le(period) + "         STORAGE" + le(columns) + le(rows) + le(layers);
}

std::string doubles(std::size_t count) { return std::string(8 * count, '\0'); }

TEST(Detection, SmallOrDamagedFilesAreSinglePrecision) {
  const std::string oneCell = header(1, 1, 1, 1, 1);
  const std::string seven(7 * 4, '\0');
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"shorter than a header", oneCell.substr(0, 35)},
      {"header alone", oneCell},
      {"cut inside the first data part", header(1, 1, 2, 2, 1) + doubles(1)},
      {"no grid", header(1, 1, 0, 2, 1) + doubles(2)},
      {"negative rows", header(1, 1, 2, -2, 1) + doubles(2)},
      {"storage form outside 0 to 5", header(1, 1, 1, 1, -1) + le(6) + doubles(4)},
      {"negative entry count", header(1, 1, 1, 1, -1) + le(2) + doubles(3) + le(-1)},
      {"no values per entry", header(1, 1, 1, 1, -1) + le(5) + doubles(3) + le(0) + le(0)},
      // A damaged tail: one record of 4-byte reals, then 40 zero bytes, which end the file
      // exactly where 8-byte reals would end the record.
      {"one single record and 40 zero bytes",
       header(1, 1, 7, 1, -1) + le(1) + std::string(12, '\0') + seven + std::string(40, '\0')},
      // Read with 8-byte reals the next header has other sizes, or an unprintable label.
      {"double, next header with other sizes",
       header(1, 1, 2, 3, 1) + doubles(6) + header(1, 1, 3, 2, 1) + doubles(6)},
      {"double, next label not printable", header(1, 1, 2, 3, 1) + doubles(6) + le(1) + le(1) +
                                               std::string(16, '\x01') + le(2) + le(3) + le(1) +
                                               doubles(6)},
      {"double, second record cut",
       header(1, 1, 2, 3, 1) + doubles(6) + header(1, 1, 2, 3, 1) + doubles(5)},
      // Counts that would put the next record far beyond the end of the file.
      {"huge grid", header(1, 1, 2147483647, 2147483647, -2147483647 - 1) + le(1) + doubles(8)},
      {"huge list", header(1, 1, 1, 1, -1) + le(5) + doubles(3) + le(2147483647) +
                        std::string(16, ' ') + le(2147483647) + doubles(8)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(realBytesOf(c.bytes), 4) << c.name;
  }
}

TEST(Detection, DoublePrecisionWithTwoRecordsOfTheSameGrid) {
  // The smallest double-precision file whose second header lies where 4-byte reals cannot put
  // one: a 3 x 3 grid of one layer.
  const std::string first = header(1, 1, 3, 3, 1) + doubles(9);
  EXPECT_EQ(realBytesOf(first + header(1, 1, 3, 3, -1) + le(1) + doubles(12)), 8);
  EXPECT_EQ(realBytesOf(first + header(2, 7, 3, 3, 1) + doubles(9)), 8);
  // The time steps are not looked at.
  EXPECT_EQ(realBytesOf(first + header(0, -4, 3, 3, 1) + doubles(9)), 8);
  // Read with 4-byte reals, the file must fail by its second record: here it does not.
  const std::string floats(12, '\0');
  const std::string twoSingle =
      header(1, 1, 3, 1, 1) + floats + header(1, 1, 3, 1, 1) + floats + header(2, 1, 3, 1, 1);
  EXPECT_EQ(realBytesOf(twoSingle + floats), 4);
}

TEST(Detection, AFileThatCannotBeReadAtAnOffsetIsSinglePrecision) {
  class SequentialOnly final : public ByteSource {
   public:
    std::span<const std::byte> nextBytes() override { return {}; }
    void rewind() override {}
    const std::string& name() const override { return name_; }

   private:
    std::string name_ = "pipe";
  };
  EXPECT_EQ(decideRealBytes(SequentialOnly()), 4);
  EXPECT_EQ(lookOfBudgetFile(SequentialOnly(), 4), BudgetFileLook::asRead);
}

TEST(Detection, TextIsNamedWhateverItHolds) {
  const std::string zoneFile = "2 2 3\nCONSTANT           1\nCONSTANT           2\n";
  EXPECT_EQ(lookOf(zoneFile, 4), BudgetFileLook::text);
  EXPECT_EQ(lookOf("\xEF\xBB\xBF" + zoneFile, 4), BudgetFileLook::text);
  EXPECT_EQ(lookOf(std::string(40, ' ') + "\t\r\n", 8), BudgetFileLook::text);
  // One byte that is no text, and the file is something else.
  EXPECT_EQ(lookOf(zoneFile.substr(0, 20) + '\0' + zoneFile.substr(20), 4), BudgetFileLook::asRead);
}

TEST(BudgetFileLookNote, SaysWhatTheFileLooksLike) {
  const auto source =
      makeMemoryByteSource("2 2 3\nCONSTANT           1\nCONSTANT           2\n", "M2.BUD");
  const std::string reads =
      "; this program reads budget files without record markers, in little-endian byte order, "
      "with 4-byte or 8-byte reals";
  EXPECT_EQ(budgetFileLookNote(BudgetFileLook::recordMarkers, *source),
            "the file looks like a budget file written with record-length markers (4 bytes "
            "before and after every record)" +
                reads);
  EXPECT_EQ(budgetFileLookNote(BudgetFileLook::bigEndianDoublePrecision, *source),
            "the file looks like a budget file written in big-endian byte order (with 8-byte "
            "reals)" +
                reads);
  EXPECT_EQ(budgetFileLookNote(BudgetFileLook::eightByteReals, *source),
            "read with 8-byte reals, the start of the file is well formed: it looks like a budget "
            "file written with 8-byte reals");
  EXPECT_EQ(budgetFileLookNote(BudgetFileLook::text, *source),
            "the file does not look like a budget file: it begins with text (\"2 2 3\\x0ACONSTANT  "
            "         1\\x0ACONSTANT \"...), where a budget file begins with the binary header of "
            "its first "
            "record (were the budget file and the zone file swapped?)");
  EXPECT_EQ(budgetFileLookNote(BudgetFileLook::asRead, *source), "");
}

}  // namespace
}  // namespace varnostelk
