#pragma once

#include <optional>

#include "budgetfile/byte_source.h"
#include "common/run_failure.h"
#include "driver/run_settings.h"

namespace varnostelk {

// Files named in one another's place, told from their first bytes and records before they are
// misread: each message says what the file is and which option names it.

// A run with a binary grid file: throws for a budget file that is a binary grid file (the two
// files swapped, when the grid file is a budget file), text, a package's own budget file or a
// budget file of the older layout.
void refuseBudgetFileOfGridRun(const ByteSource& budgetFile, const ByteSource& gridFile,
                               const RunSettings& settings);

// A run with a binary grid file: throws for a grid file that is a budget file.
void refuseGridFileOfGridRun(const ByteSource& gridFile, const RunSettings& settings);

// A run without a binary grid file whose reading failed: the failure that says so when the
// budget file is a package's own or of the newer layout; nothing otherwise.
std::optional<RunFailure> newerLayoutWithoutGridFile(const ByteSource& budgetFile,
                                                     const RunSettings& settings);

}  // namespace varnostelk
