#pragma once

#include <string>

#include "budgetfile/byte_source.h"

namespace varnostelk {

// How a budget file is laid out, as its start shows. The program reads the first two; the
// others are layouts of flow-model builds that it names and refuses.
enum class BudgetFileLayout {
  singlePrecision,  // 4-byte reals; also every file that fits no layout (it fails as such)
  doublePrecision,  // 8-byte reals: grid values, list-entry values and the three time values
  recordMarkers,    // a 4-byte length before and after every piece the model wrote
  bigEndianRecordMarkers,
  bigEndianSinglePrecision,
  bigEndianDoublePrecision,
};

// Decides the layout once, from the first record and what follows it, with a few reads at
// offsets (never more, whatever sizes the first record gives). The first record read with
// 4-byte reals is followed by the next header with the same grid sizes, or by the end of the
// file (after fewer bytes than a header): single precision. Otherwise, read with 8-byte reals
// it is followed by the next header with the same grid sizes and a time step and stress period
// of at least 1, or by the end of the file exactly: double precision. Otherwise the foreign
// layouts are tried; when none fits either, the file is read as single precision, so that a
// damaged file fails as it always did. A file that cannot be read at an offset, or whose read
// fails here, is single precision: its reading will meet the failure where it lies.
BudgetFileLayout detectBudgetFileLayout(const ByteSource& file);

// Whether the file reads with 4-byte reals as detectBudgetFileLayout decides it (the first
// record followed by the next header of the same grid, or by the end of the file).
bool fitsSinglePrecisionLayout(const ByteSource& file);

// 4 or 8.
int realBytesOf(BudgetFileLayout layout);
bool isReadableLayout(BudgetFileLayout layout);
// For a layout that is not readable: what the file looks like and what the program reads.
std::string foreignLayoutMessage(BudgetFileLayout layout);

}  // namespace varnostelk
