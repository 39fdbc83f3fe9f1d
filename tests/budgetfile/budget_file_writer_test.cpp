// The writer lays out records byte for byte; what the reader makes of them is tested beside.
#include "tools/budget_writer/budget_file_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/scratch_directory.h"

namespace varnostelk {
namespace {

using Entry = BudgetFileWriter::Entry;

// The overload picks the width and encoding in the expected bytes: le(1) is a four-byte integer,
// le(1.0f) a four-byte real and le(1.0) an eight-byte one. All copy the host's byte order, which
// is little-endian where these tests hold.
std::string le(std::int32_t value) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

std::string le(float value) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

TEST(BudgetFileWriter, MultiValueListByteForByte) {
  BudgetFileWriter writer({3, 2, 4});
  // Two names go with three values an entry, because the first value, the flow, has no name of its
  // own. The file therefore stores 3 as the count of values, followed by 2 names. "COND" is padded
  // to 16 characters, while the other name fills them exactly.
  writer.writeMultiValueList(5, 2, "DRAINS", std::vector<std::string>{"COND", "0123456789ABCDEF"},
                             std::vector<Entry>{{17, {1.5f, -2.0f, 3.0f}}});
  // The four layers are stored as -4, which tells a compact record from a plain one. The whole
  // record is 108 bytes: 36 of header, 16 of form and times, 4 + 32 of names, 4 of entry count and
  // 16 for the entry.
  const std::string expected = le(5) + le(2) + "DRAINS          " + le(3) + le(2) + le(-4) + le(5) +
                               le(1.0f) + le(1.0f) + le(1.0f) + le(3) + "COND            " +
                               "0123456789ABCDEF" + le(1) + le(17) + le(1.5f) + le(-2.0f) +
                               le(3.0f);
  EXPECT_EQ(writer.bytes(), expected);
}

TEST(BudgetFileWriter, EveryFormOpensWithItsHeader) {
  BudgetFileWriter writer({2, 1, 1});
  const std::vector<float> cells{1.0f, 2.0f};
  // The plain form keeps its layer count positive and has neither form number nor times, so the
  // values follow the header at once.
  writer.writePlainGrid(1, 1, "A", cells);
  EXPECT_EQ(writer.bytes(),
            le(1) + le(1) + "A               " + le(2) + le(1) + le(1) + le(1.0f) + le(2.0f));

  // The compact forms share this header and differ only from the form number on.
  const std::string compactHeader = le(1) + le(1) + "A               " + le(2) + le(1) + le(-1);
  const std::string times = le(1.0f) + le(1.0f) + le(1.0f);
  const struct {
    std::function<void(BudgetFileWriter&)> write;
    std::string afterHeader;
  } forms[] = {
      {[&](BudgetFileWriter& w) { w.writeCompactGrid(1, 1, "A", cells); },
       le(1) + times + le(1.0f) + le(2.0f)},
      {[](BudgetFileWriter& w) {
         w.writeList(1, 1, "A", std::vector<Entry>{{2, {-1.0f}}});
       },
       le(2) + times + le(1) + le(2) + le(-1.0f)},
      {[&](BudgetFileWriter& w) {
         // Layer 7 does not exist in this one-layer grid and is written as given. The writer
         // checks how many indicators there are, not their range, which lets tests make files that
         // a reader must reject.
         w.writeLayerIndicatorGrid(1, 1, "A", std::vector{1, 7}, cells);
       },
       le(3) + times + le(1) + le(7) + le(1.0f) + le(2.0f)},
      {[&](BudgetFileWriter& w) { w.writeLayerOneGrid(1, 1, "A", cells); },
       le(4) + times + le(1.0f) + le(2.0f)},
  };
  for (const auto& form : forms) {
    // A fresh writer for each form, since bytes() gathers all that was written before.
    BudgetFileWriter w({2, 1, 1});
    form.write(w);
    EXPECT_EQ(w.bytes(), compactHeader + form.afterHeader);
  }
}

std::string le(double value) {
  std::string bytes(8, '\0');
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}

std::string reversed(std::string bytes) { return {bytes.rbegin(), bytes.rend()}; }

// Integers, cell numbers and counts stay at four bytes while times and values take eight. The
// float 0.1f must come out as its own value widened, which differs from the double 0.1.
TEST(BudgetFileWriter, DoublePrecisionWidensRealsOnly) {
  BudgetFileWriter writer({2, 1, 1}, {.realBytes = 8});
  writer.writeCompactGrid(3, 1, "A", std::vector<double>{0.1, -2.0});
  writer.writeMultiValueList(3, 1, "B", std::vector<std::string>{"COND"},
                             std::vector<BudgetFileWriter::DoubleEntry>{{2, {0.1, 4.0}}});
  // Floats widen exactly.
  writer.writeList(3, 1, "C", std::vector<Entry>{{1, {0.1f}}});
  const std::string header = le(3) + le(1);
  const std::string sizes = le(2) + le(1) + le(-1);
  const std::string times = le(1.0) + le(1.0) + le(1.0);
  EXPECT_EQ(writer.bytes(), header + "A               " + sizes + le(1) + times + le(0.1) +
                                le(-2.0) + header + "B               " + sizes + le(5) + times +
                                le(2) + "COND            " + le(1) + le(2) + le(0.1) + le(4.0) +
                                header + "C               " + sizes + le(2) + times + le(1) +
                                le(1) + le(static_cast<double>(0.1f)));
}

TEST(BudgetFileWriter, ForeignLayoutsForTests) {
  const std::vector<float> cells{1.5f, 2.0f};
  const std::string label = "A               ";
  {
    // Every piece the model writes in one statement between two markers of its length.
    BudgetFileWriter writer({2, 1, 1}, {.recordMarkers = true});
    writer.writeLayerIndicatorGrid(1, 1, "A", std::vector{1, 1}, cells);
    writer.writeList(1, 1, "A", std::vector<Entry>{{2, {-1.0f}}, {1, {3.0f}}});
    // The marker holds the length of the piece without the markers themselves: 4 + 4 + 16 + 12 =
    // 36 for the header.
    const std::string header = le(36) + le(1) + le(1) + label + le(2) + le(1) + le(-1) + le(36);
    const std::string times = le(1.0f) + le(1.0f) + le(1.0f);
    // Form and times make one piece of 16 bytes, and indicators and values one of 8 each. In the
    // list, the count is a piece of 4 and every entry has its own piece of 8, a cell number and
    // one real.
    EXPECT_EQ(writer.bytes(), header + le(16) + le(3) + times + le(16) + le(8) + le(1) + le(1) +
                                  le(8) + le(8) + le(1.5f) + le(2.0f) + le(8) + header + le(16) +
                                  le(2) + times + le(16) + le(4) + le(2) + le(4) + le(8) + le(2) +
                                  le(-1.0f) + le(8) + le(8) + le(1) + le(3.0f) + le(8));
  }
  {
    BudgetFileWriter writer({2, 1, 1}, {.realBytes = 8, .bigEndian = true});
    writer.writePlainGrid(1, 2, "A", cells);
    // Each number is reversed by itself, while the label keeps its order because it is text. The
    // floats 1.5 and 2.0 are exact, so their widened bytes equal those of the double literals.
    EXPECT_EQ(writer.bytes(), reversed(le(1)) + reversed(le(2)) + label + reversed(le(2)) +
                                  reversed(le(1)) + reversed(le(1)) + reversed(le(1.5)) +
                                  reversed(le(2.0)));
  }
  EXPECT_THROW(BudgetFileWriter({1, 1, 1}, {.realBytes = 2}), std::invalid_argument);
}

TEST(BudgetFileWriter, RejectsWhatDoesNotFit) {
  // The grid below has 2 * 2 * 3 = 12 cells and 4 in a layer, so each vector is right for some
  // forms and wrong for others.
  const std::vector<float> twelve(12, 1.0f);
  const std::vector<float> four(4, 1.0f);
  const std::function<void(BudgetFileWriter&)> mistakes[] = {
      [&](BudgetFileWriter& w) { w.writePlainGrid(1, 1, "0123456789ABCDEFG", twelve); },
      [&](BudgetFileWriter& w) { w.writePlainGrid(1, 1, "A", four); },
      [&](BudgetFileWriter& w) { w.writeCompactGrid(1, 1, "A", four); },
      [&](BudgetFileWriter& w) { w.writeLayerOneGrid(1, 1, "A", twelve); },
      [&](BudgetFileWriter& w) {
        w.writeLayerIndicatorGrid(1, 1, "A", std::vector{1, 1, 1}, four);
      },
      [&](BudgetFileWriter& w) {
        w.writeLayerIndicatorGrid(1, 1, "A", std::vector{1, 1, 1, 1}, twelve);
      },
      [](BudgetFileWriter& w) {
        w.writeList(1, 1, "A", std::vector<Entry>{{1, {1.0f, 2.0f}}});
      },
      [](BudgetFileWriter& w) {
        // An entry of a plain list holds exactly one value, so none is refused just as two are.
        w.writeList(1, 1, "A", std::vector<Entry>{{1, {}}});
      },
      [](BudgetFileWriter& w) {
        // One name calls for two values, the flow and the named one.
        w.writeMultiValueList(1, 1, "A", std::vector<std::string>{"X"},
                              std::vector<Entry>{{1, {1.0f}}});
      },
      [](BudgetFileWriter& w) {
        w.writeMultiValueList(1, 1, "A", std::vector<std::string>{"0123456789ABCDEFG"},
                              std::vector<Entry>{{1, {1.0f, 2.0f}}});
      },
      [](BudgetFileWriter& w) { w.appendLabel("0123456789ABCDEFG"); },
  };
  for (std::size_t i = 0; i < std::size(mistakes); ++i) {
    BudgetFileWriter writer({2, 2, 3});
    EXPECT_THROW(mistakes[i](writer), std::invalid_argument) << "mistake " << i;
    // All checks must come before the first byte is appended, or a caller that catches the
    // exception would keep a broken record.
    EXPECT_EQ(writer.bytes(), "") << "mistake " << i << " wrote a partial record";
  }
}

TEST(BudgetFileWriter, SavesItsBytes) {
  BudgetFileWriter writer({1, 1, 1});
  // The length is given because the literal begins with a NUL, where a plain conversion would
  // stop. The carriage return and line feed would show any text-mode translation in save().
  writer.appendBytes(std::string("\0\x01\xff\r\n", 5));
  writer.appendReal(2.0f);
  const std::string path = testing::scratchPath("writer_saves.bud");
  writer.save(path);
  std::ifstream file(path, std::ios::binary);
  const std::string saved{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(saved, writer.bytes());
  // Failure to open the file is a runtime_error, unlike the invalid_argument for input that does
  // not fit.
  EXPECT_THROW(writer.save(testing::scratchPath("no_such_dir/x.bud")), std::runtime_error);
}

}  // namespace
}  // namespace varnostelk
