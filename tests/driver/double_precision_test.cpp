// Whole runs on budget files written in double precision: read and summed as they stand, with
// the listing a single-precision file of the same values gives, and failures at the offsets of
// the 8-byte layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run_test_support.h"

namespace varnostelk::testing {
namespace {

using Writer = BudgetFileWriter;
using Entry = Writer::Entry;

const Writer::Grid smallGrid{3, 2, 2};
const std::string smallZones =
    "2 2 3\nINTERNAL\n1 1 2\n2 3 3\nCONSTANT           3\n   1   2   3\n";

std::vector<float> ramp(std::size_t count, float first, float step) {
  std::vector<float> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = first + step * static_cast<float>(i);
  return values;
}

// Every storage form, constant heads and face flows over two time steps, in one layout.
std::string everyStorageForm(int realBytes) {
  Writer w(smallGrid, {.realBytes = realBytes});
  for (const std::int32_t step : {1, 2}) {
    const float s = static_cast<float>(step);
    w.writePlainGrid(step, 1, "         STORAGE", ramp(12, -3.0f * s, 0.625f));
    w.writeList(step, 1, "   CONSTANT HEAD", std::vector<Entry>{{1, {2.0f}}, {12, {-1.0f}}});
    w.writeCompactGrid(step, 1, "FLOW RIGHT FACE ", ramp(12, 1.0f, -0.375f * s));
    w.writeCompactGrid(step, 1, "FLOW FRONT FACE ", ramp(12, -2.0f, 0.5f));
    w.writeLayerOneGrid(step, 1, "FLOW LOWER FACE ", ramp(6, 0.5f * s, 0.125f));
    w.writeList(step, 1, "           WELLS", std::vector<Entry>{{5, {-4.5f * s}}, {8, {2.5f}}});
    w.writeLayerIndicatorGrid(step, 1, "        RECHARGE", std::vector{1, 2, 2, 1, 1, 2},
                              ramp(6, 0.5f, 0.25f * s));
    w.writeMultiValueList(
        step, 1, "          DRAINS", std::vector<std::string>{"ELEV", "COND"},
        std::vector<Entry>{{3, {-1.5f, 2.0f, 3.0f}}, {10, {-0.5f * s, 1.0f, 1.0f}}});
  }
  return w.bytes();
}

TEST(DoublePrecision, GivesTheListingOfTheSameValuesInSinglePrecision) {
  const RunResult single = runProgram(everyStorageForm(4), smallZones);
  ASSERT_EQ(single.status, 0) << single.errors;
  const RunResult doubled = runProgram(everyStorageForm(8), smallZones);
  EXPECT_EQ(doubled.status, 0) << doubled.errors;
  EXPECT_EQ(doubled.errors, "");
  EXPECT_EQ(doubled.listing, single.listing);
}

// 400 x 250 x 1 cells: a grid record of 800,000 bytes spans several views of the source.
TEST(DoublePrecision, RecordsLargerThanTheReadBufferGiveTheSameListing) {
  const Writer::Grid wide{400, 250, 1};
  std::string zones = "1 250 400\nINTERNAL                                        -1\n";
  for (int row = 0; row < 250; ++row) zones += "150*1 100*2 150*3\n";
  const auto write = [&](int realBytes) {
    Writer w(wide, {.realBytes = realBytes});
    std::vector<float> flags(100000, 0.0f);
    for (std::size_t cell = 0; cell < flags.size(); cell += 397) flags[cell] = 1.0f;
    w.writeCompactGrid(1, 1, "   CONSTANT HEAD", flags);
    w.writeCompactGrid(1, 1, "FLOW RIGHT FACE ", ramp(100000, -5000.0f, 0.125f));
    w.writeCompactGrid(1, 1, "FLOW FRONT FACE ", ramp(100000, 3000.0f, -0.0625f));
    w.writeCompactGrid(1, 1, "         STORAGE", ramp(100000, -1.0f, 0.0009765625f));
    // A plain record's values start 4 bytes out of line with 8-byte values.
    w.writePlainGrid(1, 1, "           WELLS", ramp(100000, 2.0f, -0.0078125f));
    return w.bytes();
  };
  const RunResult single = runProgram(write(4), zones);
  ASSERT_EQ(single.status, 0) << single.errors;
  const RunResult doubled = runProgram(write(8), zones);
  EXPECT_EQ(doubled.status, 0) << doubled.errors;
  EXPECT_EQ(doubled.listing, single.listing);
}

TEST(DoublePrecision, ValuesAreSummedAsWrittenNotRoundedToFourBytes) {
  // 1.000050000001 shows as 1.0001 with five digits; rounded to 4 bytes it would be
  // 1.0000499487 and show as 1.0000.
  const std::string zones = "1 1 2\nCONSTANT           1\n";
  Writer w({2, 1, 1}, {.realBytes = 8});
  w.writeCompactGrid(1, 1, "         STORAGE", std::vector<double>{1.000050000001, 0.0});
  w.writeList(1, 1, "           WELLS",
              std::vector<Writer::DoubleEntry>{{1, {-0.5000050000001}}, {2, {-0.5}}});
  const RunResult result = runProgram(w.bytes(), zones);
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.listing.find("STORAGE =    1.0001    "), std::string::npos) << result.listing;
  EXPECT_NE(result.listing.find("WELLS =    1.0000    "), std::string::npos) << result.listing;
  // In minus out: 1.000050000001 - 1.0000050000001, not the difference of 4-byte values.
  EXPECT_NE(result.listing.find("IN - OUT =   0.45000E-04"), std::string::npos) << result.listing;
}

TEST(DoublePrecision, ACutFileFailsAtTheOffsetsOfEightByteReals) {
  Writer w(smallGrid, {.realBytes = 8});
  w.writeCompactGrid(1, 1, "         STORAGE", ramp(12, 1.0f, 1.0f));
  const std::size_t second = w.bytes().size();  // 36 + 28 + 96
  ASSERT_EQ(second, 160u);
  w.writeList(1, 1, "           WELLS", std::vector<Entry>{{2, {-4.0f}}, {9, {1.0f}}});
  const std::size_t third = w.bytes().size();  // + 36 + 28 + 4 + 2 * 12
  w.writeCompactGrid(2, 1, "         STORAGE", ramp(12, 1.0f, 1.0f));
  const std::string bytes = w.bytes();
  const struct {
    std::size_t length;
    std::string message;
  } cuts[] = {
      {second + 36 + 20,
       "the budget file ends inside the compact header of record \"           WELLS\" (time step "
       "1, stress period 1): 20 of 28 bytes present (unit 12, file M2.BUD, byte offset 196)"},
      {second + 36 + 28 + 4 + 12 + 7, "list entry"},
      {third + 36 + 28 + 90,
       "the budget file ends inside the data of record \"         STORAGE\" (time step 2, stress "
       "period 1): 90 of 96 bytes present (unit 12, file M2.BUD, byte offset " +
           std::to_string(third + 64) + ")"},
  };
  RunSettings eightByteReals;
  eightByteReals.realBytes = 8;
  for (const auto& cut : cuts) {
    const RunResult result =
        runProgramWith(eightByteReals, bytes.substr(0, cut.length), smallZones);
    EXPECT_EQ(result.status, 1) << cut.length;
    EXPECT_NE(result.errors.find(cut.message), std::string::npos)
        << cut.length << ": " << result.errors;
  }
}

// Unless the first two records are whole the file is read with 4-byte reals, as the format has
// them; so is a file of one record (a single-precision file with a damaged tail may look like
// one). When that reading fails, the message says what the file looks like, and --real-bytes 8
// reads it.
TEST(DoublePrecision, IsTakenFromTwoWholeRecordsAndNamedElse) {
  Writer w(smallGrid, {.realBytes = 8});
  w.writeCompactGrid(1, 1, "         STORAGE", ramp(12, 1.0f, 1.0f));
  const std::string oneRecord = w.bytes();
  w.writeList(1, 1, "           WELLS", std::vector<Entry>{{2, {-4.0f}}, {9, {1.0f}}});
  const std::string cutInTheSecond = w.bytes().substr(0, w.bytes().size() - 3);
  const std::string looks =
      "; read with 8-byte reals, the start of the file is well formed: it looks like a budget file "
      "written with 8-byte reals, which --real-bytes 8 reads (unit 12, file M2.BUD, byte offset ";
  RunSettings eightByteReals;
  eightByteReals.realBytes = 8;
  for (const std::string& bytes : {oneRecord, cutInTheSecond}) {
    const RunResult asFormatted = runProgram(bytes, smallZones);
    EXPECT_EQ(asFormatted.status, 1);
    EXPECT_NE(asFormatted.errors.find(looks), std::string::npos) << asFormatted.errors;
    // The listing of the reading with 4-byte reals: the grid line, then the zone input.
    EXPECT_NE(asFormatted.listing.find("   2 layers         2 rows         3 columns"),
              std::string::npos);
    const RunResult named = runProgramWith(eightByteReals, bytes, smallZones);
    EXPECT_EQ(named.status, bytes == oneRecord ? 0 : 1) << named.errors;
  }
  // A single-precision file of one record and 40 zero bytes, which end the file where 8-byte
  // reals would end the record: read with 4-byte reals it fails at the zeros, which are no
  // header, and nothing is said of 8-byte reals.
  Writer single(Writer::Grid{7, 1, 1});
  single.writeCompactGrid(1, 1, "         STORAGE", ramp(7, 1.0f, 1.0f));
  single.appendBytes(std::string(40, '\0'));
  ASSERT_EQ(single.bytes().size(), 36u + 28u + 7u * 8u);
  const RunResult tail = runProgram(single.bytes(), "1 1 7\nCONSTANT           1\n");
  EXPECT_EQ(tail.status, 1);
  EXPECT_EQ(tail.listing.find("STORAGE ="), std::string::npos) << tail.listing;
  EXPECT_TRUE(
      tail.errors.ends_with("has 0 columns where the grid has 7 (unit 12, file M2.BUD, "
                            "byte offset 104)\n"))
      << tail.errors;
}

}  // namespace
}  // namespace varnostelk::testing
