// The facts of the budget file's layout in one place: the header decoder in either byte order
// and the size of every storage form's data part.
#include "budgetfile/budget_file_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "budgetfile/budget_record.h"

namespace varnostelk {
namespace {

// Copies the value as the host stores it and reverses it for big-endian, so the tests expect a
// little-endian host.
std::string bytesOf(std::int32_t value, bool bigEndian) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &value, 4);
  if (bigEndian) std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

TEST(BudgetFileFormat, OneDecoderReadsAHeaderInEitherByteOrder) {
  for (const bool bigEndian : {false, true}) {
    const std::string raw = bytesOf(3, bigEndian) + bytesOf(2, bigEndian) + "FLOW RIGHT FACE " +
                            bytesOf(400, bigEndian) + bytesOf(250, bigEndian) +
                            bytesOf(-20, bigEndian);
    // Two integers, a 16-character label and three integers: 8 + 16 + 12 = 36 bytes.
    ASSERT_EQ(raw.size(), budgetFileFormat::headerBytes);
    const BudgetRecordHeader header =
        decodeRecordHeader(reinterpret_cast<const std::byte*>(raw.data()), bigEndian);
    EXPECT_EQ(header.timeStep, 3);
    EXPECT_EQ(header.stressPeriod, 2);
    EXPECT_EQ(labelText(header.termLabel), "FLOW RIGHT FACE ");
    EXPECT_EQ(header.columnCount, 400);
    EXPECT_EQ(header.rowCount, 250);
    // The sign must survive decoding, since a negative layer count marks a compact record.
    EXPECT_EQ(header.layerCount, -20);
  }
}

// Worked sizes: a list of 5 entries takes 5 * (4 + 8) = 60 bytes with 8-byte reals, layer
// indicators take 6 * 4 + 6 * 4 = 48 with 4-byte reals, and a multi-value list with 3 values takes
// 5 * (4 + 3 * 4) = 80. The last product tested is just under 2^65, more than 64 bits hold.
TEST(BudgetFileFormat, DataPartsTakeTheirSizeFromTheGrid) {
  const GridCounts grid{3, 2, 4};  // 6 cells a layer, 24 cells
  const struct {
    StorageForm form;
    std::size_t realBytes;
    std::int64_t valuesPerEntry;
    std::int64_t entries;
    std::uint64_t bytes;
  } cases[] = {
      {StorageForm::fullGrid, 4, 1, 0, 96},
      {StorageForm::compactGrid, 8, 1, 0, 192},
      {StorageForm::list, 4, 1, 5, 40},
      {StorageForm::list, 8, 1, 5, 60},
      {StorageForm::layerIndicators, 4, 1, 0, 48},
      {StorageForm::layerIndicators, 8, 1, 0, 72},
      {StorageForm::layerOne, 4, 1, 0, 24},
      {StorageForm::multiValueList, 4, 3, 5, 80},
      {StorageForm::multiValueList, 8, 3, 0, 0},
  };
  for (const auto& c : cases) {
    // Narrowing to 64 bits loses nothing here, as the largest size in the table is 192.
    EXPECT_EQ(static_cast<std::uint64_t>(
                  dataPartBytes(c.form, grid, c.realBytes, c.valuesPerEntry, c.entries)),
              c.bytes)
        << static_cast<int>(c.form) << " " << c.realBytes;
  }
  // Counts of 32 bits do not overflow.
  EXPECT_EQ(dataPartBytes(StorageForm::multiValueList, grid, 8, INT32_MAX, INT32_MAX),
            static_cast<FileExtent>(INT32_MAX) * (4 + static_cast<FileExtent>(INT32_MAX) * 8));
  // A four-byte form number and three reals: 4 + 3 * 4 = 16, or 4 + 3 * 8 = 28.
  EXPECT_EQ(budgetFileFormat::compactHeaderBytes(4), 16u);
  EXPECT_EQ(budgetFileFormat::compactHeaderBytes(8), 28u);
}

TEST(BudgetFileFormat, StorageFormsOfTheFormat) {
  // Runs from one below the first form to one above the last. Each form from 0 to 5 is either a
  // list or a grid form, and the two outside are neither.
  for (std::int32_t form = -1; form <= 6; ++form) {
    EXPECT_EQ(isStorageForm(form), form >= 0 && form <= 5) << form;
    EXPECT_EQ(isListForm(form), form == 2 || form == 5) << form;
    EXPECT_EQ(isGridForm(form), form == 0 || form == 1 || form == 3 || form == 4) << form;
  }
}

}  // namespace
}  // namespace varnostelk
