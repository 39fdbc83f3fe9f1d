#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "budgetfile/budget_record.h"
#include "budgetfile/byte_source.h"

namespace varnostelk {

// The size of the reals a budget file is read with, 4 or 8, decided once from its first two
// records, with a few reads at offsets (never more, whatever sizes the records give). A file is
// read with 8-byte reals only when, read with 4-byte reals, it fails at its second record (or
// already at its first: a whole header that does not begin a well-formed record of the grid),
// and, read with 8-byte reals, its first two records are well formed, describe the same grid and
// have printable labels. Every other file is read with 4-byte reals, as the budget file format
// has them, so that a damaged file fails as it always did; so is a file that cannot be read at
// an offset, or whose read fails here (its reading meets the failure where it lies). A file of
// one record with 8-byte reals is read with 4-byte reals too: its precision must be named to the
// program (the message of its failure says that it looks like one, see budgetFileLookNote).
int decideRealBytes(const ByteSource& file);

// What the start of a budget file looks like, for the message of a run that failed reading it.
enum class BudgetFileLook {
  asRead,          // nothing else fits better than the reading that failed
  binaryGridFile,  // it begins with the header line of a binary grid file ("GRID DIS")
  fourByteReals,   // read with 8-byte reals, it reads with 4-byte reals
  eightByteReals,  // read with 4-byte reals, it reads with 8-byte reals
  text,            // its first header's bytes are text: a zone file, say
  recordMarkers,   // a 4-byte length before and after every piece the model wrote
  bigEndianRecordMarkers,
  bigEndianSinglePrecision,
  bigEndianDoublePrecision,
};

// Looked for in this order: the header line of a binary grid file, text (where the first header
// would be), record markers, the other precision, big-endian numbers of either precision. A
// precision fits when the file starts as a budget file with it: its first record well formed with a
// printable label, then the header of a second record of the same grid with a printable label, or
// the end of the file. The other precision is named only where the one read does not fit as well.
BudgetFileLook lookOfBudgetFile(const ByteSource& file, int realBytesRead);

// What the message of a failed run adds for a file of that look; empty for asRead. Names no
// option of the program: the caller says how to read the file another way.
std::string budgetFileLookNote(BudgetFileLook look, const ByteSource& file);

// The first header line of a binary grid file ("GRID DIS", "GRID DISV", ...) when the file
// begins with one; nothing otherwise, or when the file cannot be read at its start.
std::optional<std::string> binaryGridFileHeader(const ByteSource& file);

// The start of a file whose first bytes, as many as a record header takes, are text (after a
// UTF-8 byte-order mark, if there is one); nothing otherwise.
std::optional<std::string> textAtStart(const ByteSource& file);

// How a file starts as a budget file of the older layouts, in little-endian order: the size of
// its reals and the grid of its first record. With 4-byte reals: its first two records well
// formed, of one grid, with printable labels. With 8-byte reals, whose records of values with
// a compact header are laid out as those of the newer layout, so too, and among its first few
// dozen records one that only the older layouts hold: of a storage form other than 1, or with
// a label that `olderLayoutLabel` holds for (constant head, flows across the cell faces).
// Nothing for any other file, and for a file of one record. A budget file of the newer layout
// may start so too: tell it apart first (looksLikeNewerLayout).
struct OlderLayoutStart {
  int realBytes = 4;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  std::int64_t layers = 0;
};
std::optional<OlderLayoutStart> olderLayoutStart(const ByteSource& file,
                                                 bool (*olderLayoutLabel)(const TermLabel&));

}  // namespace varnostelk
