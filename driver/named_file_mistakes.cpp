/*
 * Recognises a budget or grid file that is really another kind of file, and words a failure that
 * says what it is and which option to give instead. For a run with a grid file there is one check
 * per file, and each throws; for a run without one the failure is returned. A file of no
 * recognised kind passes without complaint, so passing does not mean that the file is good.
 */
#include "driver/named_file_mistakes.h"

#include <string>

#include "budget/term_labels.h"
#include "budgetfile/budget_file_layout.h"
#include "budgetfile/newer_budget_reader.h"
#include "common/limits.h"
#include "common/message_text.h"

namespace varnostelk {

namespace {

// Without an offset the failure points at the start of the file; the package messages pass the
// place of the package's name.
RunFailure budgetFileFailure(const std::string& what, const RunSettings& settings,
                             std::uint64_t offset = 0) {
  return fileFailureAtOffset(what, budgetFileUnit, settings.budgetFile, offset);
}

// `withGrid` tells whether the run already names a grid file; if not, the advice asks for the
// model's grid file too.
std::string packageFileMessage(const PackageBudgetFile& file, bool withGrid) {
  return "the budget file is the budget file of package " + file.package +
         ", not of a model: its records name " + file.package + " (of model " + file.model +
         ") as their owner and give the flows of the package's own features (its reaches, "
         "lakes, wells or cells), not those of the model's cells; name the budget file of "
         "model " +
         file.model + " with --budget" + (withGrid ? "" : ", and its binary grid file with --grid");
}

// "3 layers, 20 rows and 30 columns"
std::string gridText(const OlderLayoutStart& start) {
  return std::to_string(start.layers) + " layers, " + std::to_string(start.rows) + " rows and " +
         std::to_string(start.columns) + " columns";
}

// The labels the older layouts give a meaning of their own, which no file of the newer layout
// holds: constant head and the flows across the cell faces.
bool olderLayoutLabel(const TermLabel& label) {
  // Given to `olderLayoutStart` as its test of a label. Any kind but `ordinary` counts, so a kind
  // added to TermKind would count as well.
  return classifyTermLabel(label) != TermKind::ordinary;
}

// The layout of a budget file named as the grid file; nothing for any other file.
std::optional<std::string> budgetFileLayout(const ByteSource& file) {
  // The newer layout is tried first, so it wins if both tests would accept a file. The word
  // returned goes straight into the message about the grid file.
  if (looksLikeNewerLayout(file)) return "newer";
  if (olderLayoutStart(file, olderLayoutLabel)) return "older";
  return std::nullopt;
}

}  // namespace

void refuseBudgetFileOfGridRun(const ByteSource& budgetFile, const ByteSource& gridFile,
                               const RunSettings& settings) {
  // Tested first, because a grid file named as the budget file may mean that the two names were
  // swapped, which only a look at the other file can tell.
  if (const auto header = binaryGridFileHeader(budgetFile)) {
    const std::string what =
        "the budget file is a binary grid file (it begins with " + quotedForMessage(*header) + ")";
    // A swap is reported only when both halves are seen: the grid file has no grid header and has
    // a known budget layout. Otherwise the message speaks of the budget file alone.
    if (!binaryGridFileHeader(gridFile) && budgetFileLayout(gridFile)) {
      throw budgetFileFailure(
          what + ", and the binary grid file " + fileNameForMessage(settings.gridFile) +
              " is a budget file: the two are named the other way round; give --budget " +
              fileNameForMessage(settings.gridFile) + " --grid " +
              fileNameForMessage(settings.budgetFile),
          settings);
    }
    throw budgetFileFailure(what +
                                ", not a budget file: name it with --grid, and the budget file "
                                "the simulator saved with it with --budget",
                            settings);
  }
  if (const auto text = textAtStart(budgetFile)) {
    throw budgetFileFailure(
        "the budget file is text, not a budget file: it begins with " +
            quotedForMessage(*text, 36) +
            " (a listing or a zone file, say), where a budget file begins with the binary header "
            "of its first record; name the budget file the simulator saved (its name often ends "
            "in .cbc or .bud) with --budget",
        settings);
  }
  // The layout that belongs with a grid file, so only a package's own budget file is still
  // refused, and the test for the older layout is skipped.
  if (looksLikeNewerLayout(budgetFile)) {
    if (const auto package = packageBudgetFileOf(budgetFile)) {
      throw budgetFileFailure(packageFileMessage(*package, true), settings,
                              package->packageNameOffset);
    }
    return;
  }
  if (const auto older = olderLayoutStart(budgetFile, olderLayoutLabel)) {
    throw budgetFileFailure(
        "the budget file is of the older layout: its first records give the grid themselves (" +
            gridText(*older) + ") with " + std::to_string(older->realBytes) +
            "-byte reals, and none names a model and package or holds connection flows; such a "
            "file is read without a binary grid file: leave out --grid",
        settings);
  }
}

// Refuses only a grid file that is recognised as a budget file. Other contents without a grid
// header return normally.
void refuseGridFileOfGridRun(const ByteSource& gridFile, const RunSettings& settings) {
  if (binaryGridFileHeader(gridFile)) return;
  if (const auto layout = budgetFileLayout(gridFile)) {
    throw fileFailureAtOffset(
        "the binary grid file is a budget file (of the " + *layout +
            " layout), not a binary grid file, which begins with \"GRID DIS\", \"GRID DISV\" or "
            "\"GRID DISU\": "
            "name the grid file the simulator saved with the budget file (its name often ends in "
            ".grb) with --grid",
        gridFileUnit, settings.gridFile, 0);
  }
}

// Returns the failure instead of throwing it, so the caller decides whether and when to raise it.
// It does not look at `settings.gridFile`; the caller must know that no grid file was given.
std::optional<RunFailure> newerLayoutWithoutGridFile(const ByteSource& budgetFile,
                                                     const RunSettings& settings) {
  if (!looksLikeNewerLayout(budgetFile)) return std::nullopt;
  // Comes before the general advice, since adding --grid alone would not help here: the model's
  // budget file has to be named as well.
  if (const auto package = packageBudgetFileOf(budgetFile)) {
    return budgetFileFailure(packageFileMessage(*package, false), settings,
                             package->packageNameOffset);
  }
  return budgetFileFailure(
      "the budget file is of the newer layout (8-byte reals, connection flows given with a "
      "binary grid file, lists naming model and package); name its binary grid file with --grid "
      "FILE",
      settings);
}

}  // namespace varnostelk
