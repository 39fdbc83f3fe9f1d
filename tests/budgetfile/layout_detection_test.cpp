// Which layout the start of a budget file shows: single or double precision, or a foreign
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

BudgetFileLayout layoutOf(const std::string& bytes) {
  const auto source = makeMemoryByteSource(bytes, "test.bud");
  return detectBudgetFileLayout(*source);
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
  EXPECT_EQ(layoutOf(budgetFile({}, c.first, c.several, c.trailing)),
            BudgetFileLayout::singlePrecision);
}

TEST_P(Detection, DoublePrecisionIsRecognisedWhereItAloneFits) {
  const DetectionCase& c = GetParam();
  // A lone record followed by stray bytes fits neither layout: read as single precision, it
  // fails as such a file always did.
  const BudgetFileLayout expected = !c.several && c.trailing > 0
                                        ? BudgetFileLayout::singlePrecision
                                        : BudgetFileLayout::doublePrecision;
  EXPECT_EQ(layoutOf(budgetFile({.realBytes = 8}, c.first, c.several, c.trailing)), expected);
}

TEST_P(Detection, ForeignLayoutsAreNamed) {
  const DetectionCase& c = GetParam();
  const struct {
    Layout layout;
    BudgetFileLayout expected;
  } foreign[] = {
      {{.recordMarkers = true}, BudgetFileLayout::recordMarkers},
      {{.realBytes = 8, .recordMarkers = true}, BudgetFileLayout::recordMarkers},
      {{.bigEndian = true, .recordMarkers = true}, BudgetFileLayout::bigEndianRecordMarkers},
      {{.bigEndian = true}, BudgetFileLayout::bigEndianSinglePrecision},
      {{.realBytes = 8, .bigEndian = true}, BudgetFileLayout::bigEndianDoublePrecision},
  };
  for (const auto& f : foreign) {
    // Markers show at the start of the file; an 8-byte record with stray bytes after it fits
    // no layout, as above.
    const bool fitsNothing =
        !c.several && c.trailing > 0 && f.layout.realBytes == 8 && !f.layout.recordMarkers;
    EXPECT_EQ(layoutOf(budgetFile(f.layout, c.first, c.several, c.trailing)),
              fitsNothing ? BudgetFileLayout::singlePrecision : f.expected)
        << "real bytes " << f.layout.realBytes << ", big-endian " << f.layout.bigEndian
        << ", markers " << f.layout.recordMarkers;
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
      // Read with 8-byte reals the next header has other sizes, or no time step.
      {"double, next header with other sizes",
       header(1, 1, 2, 3, 1) + doubles(6) + header(1, 1, 3, 2, 1) + doubles(6)},
      {"double, next header without a time step",
       header(1, 1, 2, 3, 1) + doubles(6) + header(0, 1, 2, 3, 1) + doubles(6)},
      {"double, next header without a stress period",
       header(1, 1, 2, 3, 1) + doubles(6) + header(1, -4, 2, 3, 1) + doubles(6)},
      // Counts that would put the next record far beyond the end of the file.
      {"huge grid", header(1, 1, 2147483647, 2147483647, -2147483647 - 1) + le(1) + doubles(8)},
      {"huge list", header(1, 1, 1, 1, -1) + le(5) + doubles(3) + le(2147483647) +
                        std::string(16, ' ') + le(2147483647) + doubles(8)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layoutOf(c.bytes), BudgetFileLayout::singlePrecision) << c.name;
  }
}

TEST(Detection, DoublePrecisionWithTheSameSizesAndATimeStep) {
  // The smallest double-precision file whose second header lies where 4-byte reals cannot put
  // one: a 3 x 3 grid of one layer.
  const std::string first = header(1, 1, 3, 3, 1) + doubles(9);
  EXPECT_EQ(layoutOf(first + header(1, 1, 3, 3, -1) + le(1) + doubles(12)),
            BudgetFileLayout::doublePrecision);
  EXPECT_EQ(layoutOf(first + header(2, 7, 3, 3, 1) + doubles(9)),
            BudgetFileLayout::doublePrecision);
}

TEST(Detection, StrayBytesAfterALoneSingleRecordNeverMakeItDouble) {
  // The stray bytes end the file exactly where 8-byte reals would end the record.
  const std::string floats3(12, '\0');
  EXPECT_EQ(layoutOf(header(1, 1, 3, 1, 1) + floats3 + std::string(12, '\1')),
            BudgetFileLayout::singlePrecision);
  const std::string compact = header(1, 1, 5, 1, -1) + le(1) + floats3 + std::string(20, '\0');
  EXPECT_EQ(layoutOf(compact + std::string(32, '\1')), BudgetFileLayout::singlePrecision);
  // So a lone double-precision record is taken for one only when 8-byte reals make it at least
  // a header longer than 4-byte reals would.
  EXPECT_EQ(layoutOf(header(1, 1, 3, 1, 1) + doubles(3)), BudgetFileLayout::singlePrecision);
  EXPECT_EQ(layoutOf(header(1, 1, 9, 1, 1) + doubles(9)), BudgetFileLayout::doublePrecision);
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
  EXPECT_EQ(detectBudgetFileLayout(SequentialOnly()), BudgetFileLayout::singlePrecision);
}

TEST(ForeignLayoutMessage, SaysWhatTheFileLooksLikeAndWhatIsRead) {
  const std::string reads =
      "; this program reads budget files without record markers, in little-endian byte order, "
      "with 4-byte or 8-byte reals";
  EXPECT_EQ(foreignLayoutMessage(BudgetFileLayout::recordMarkers),
            "the file looks like a budget file written with record-length markers (4 bytes "
            "before and after every record)" +
                reads);
  EXPECT_EQ(foreignLayoutMessage(BudgetFileLayout::bigEndianDoublePrecision),
            "the file looks like a budget file written in big-endian byte order (with 8-byte "
            "reals)" +
                reads);
  EXPECT_EQ(foreignLayoutMessage(BudgetFileLayout::singlePrecision), "");
  EXPECT_EQ(realBytesOf(BudgetFileLayout::doublePrecision), 8);
  EXPECT_EQ(realBytesOf(BudgetFileLayout::singlePrecision), 4);
}

}  // namespace
}  // namespace varnostelk
