// Whole runs on damaged budget files: every one ends with status 1 and one message naming the
// failure, unit 12, the file and the byte offset, and the listing keeps exactly what was written
// before the failure; a file cut inside a record header simply ends there.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "damaged_run_support.h"

namespace varnostelk::testing {
namespace {

using Writer = BudgetFileWriter;
using Entry = Writer::Entry;

// The two extremes stand in for damaged integer fields. The magnitude of int32Min, 2147483648,
// does not fit in 32 bits, so a message that gives it as a positive layer count shows that the
// negation was done in a wider type.
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();

// Every file here is for a grid of 3 columns, 2 rows and 2 layers: 6 cells per layer, 12 cells.
const Writer::Grid grid{3, 2, 2};
// Sizes come in the order layers, rows, columns, the reverse of Writer::Grid. Layer 1 is wholly
// zone 1 and layer 2 wholly zone 2.
const std::string zoneFile = "2 2 3\nCONSTANT           1\nCONSTANT           2\n";
const std::string gridLine = "   2 layers         2 rows         3 columns";

// One value for each of the 12 cells. At 4 bytes each they make the 48 bytes that recordKinds()
// gives as the length of full-grid data, so a change in their number has to be carried over there.
std::vector<float> gridValues() {
  return {1.5f, -2.0f, 0.0f, 4.0f, -0.5f, 3.0f, 2.0f, 0.0f, -1.0f, 0.25f, 5.0f, -3.0f};
}
// Six values, one layer's worth: the 24 bytes of data in the two forms that store a single value
// per row-column position.
std::vector<float> layerValues() { return {1.0f, -1.0f, 2.0f, 0.0f, 3.0f, -2.0f}; }

// The listing of every run here up to its first report.
std::string zoneInputListing() {
  // Must agree with zoneFile: one constant-array message per layer, with that layer's zone number.
  return linesBeforeZoneInput(gridLine) +
         crlfLines({" ", "             Zone Array =  1 for layer  1", " ",
                    "             Zone Array =  2 for layer  2"});
}

// A part of a record that the file may end inside, at `start` from the record's first byte.
struct Field {
  // An initializer that stops after four values leaves itemWhenSkipped equal to this name, so only
  // list entries need to spell out a fifth.
  std::string item;  // as the message names it
  std::size_t start;
  // Serves twice: as the total in "n of length bytes present", and halved to place the cut inside
  // the field.
  std::size_t length;
  bool readBeforeTimeStep;  // header fields are read before the time-step bookkeeping
  // List entries of time step (0, 0) are skipped rather than read, and named by their number.
  std::string itemWhenSkipped = item;
};

// The record that is cut, in one storage form.
struct RecordKind {
  // Becomes part of a test name, so it may hold only letters, digits and underscores.
  std::string name;
  // Has to be the same 16 characters that `write` puts in the header, leading blanks included,
  // because the expected message quotes it.
  std::string label;
  std::function<void(Writer&, std::int32_t, std::int32_t)> write;
  std::vector<Field> fields;
};

// Follows the 36-byte header (two 4-byte numbers, the 16-character label, three 4-byte sizes) in
// each form below except the plain grid.
const Field compactHeader{"the compact header", 36, 16, true};

// The offsets are worked out by hand from what each `write` produces. Changing the entries, names
// or values written means recalculating the starts and lengths beside them.
std::vector<RecordKind> recordKinds() {
  return {
      {"PlainGrid",
       "         STORAGE",
       [](Writer& w, std::int32_t step, std::int32_t period) {
         // No compact header in this form, so the data follow the 36-byte header directly.
         w.writePlainGrid(step, period, "         STORAGE", gridValues());
       },
       {{"the data", 36, 48, false}}},
      {"CompactFaceFlows",
       "FLOW RIGHT FACE ",
       [](Writer& w, std::int32_t step, std::int32_t period) {
         // The data start at 36 + 16 = 52.
         w.writeCompactGrid(step, period, "FLOW RIGHT FACE ", gridValues());
       },
       {compactHeader, {"the data", 52, 48, false}}},
      {"List",
       "           WELLS",
       [](Writer& w, std::int32_t step, std::int32_t period) {
         // An entry is a 4-byte cell number and one 4-byte value. With the count at 52, the two
         // entries lie at 56 and 64 and the record is 72 bytes long.
         w.writeList(step, period, "           WELLS",
                     std::vector<Entry>{{2, {-4.0f}}, {9, {1.0f}}});
       },
       {compactHeader,
        {"the list entry count", 52, 4, true},
        {"a list entry", 56, 8, false, "list entry 1 of 2"},
        {"a list entry", 64, 8, false, "list entry 2 of 2"}}},
      {"ConstantHeadList",
       "   CONSTANT HEAD",
       [](Writer& w, std::int32_t step, std::int32_t period) {
         // Cells 1 and 12 are the first and the last of the grid, so both ends of the valid range
         // are used.
         w.writeList(step, period, "   CONSTANT HEAD",
                     std::vector<Entry>{{1, {1.0f}}, {12, {2.0f}}});
       },
       {compactHeader,
        {"the list entry count", 52, 4, true},
        {"a list entry", 56, 8, false, "list entry 1 of 2"},
        {"a list entry", 64, 8, false, "list entry 2 of 2"}}},
      {"LayerIndicators",
       "        RECHARGE",
       [](Writer& w, std::int32_t step, std::int32_t period) {
         // Six 4-byte layer numbers, one per row-column position, fill bytes 52 to 75, and the six
         // values follow at 76. Each number must be 1 or 2 here, or the run would fail on it
         // instead of at the cut.
         w.writeLayerIndicatorGrid(step, period, "        RECHARGE", std::vector{1, 2, 2, 1, 1, 2},
                                   layerValues());
       },
       {compactHeader, {"the layer indicators", 52, 24, false}, {"the data", 76, 24, false}}},
      {"LayerOne",
       "     ET SEGMENTS",
       [](Writer& w, std::int32_t step, std::int32_t period) {
         // Holds values for one layer only and no indicators, hence 24 bytes of data right after
         // the compact header.
         w.writeLayerOneGrid(step, period, "     ET SEGMENTS", layerValues());
       },
       {compactHeader, {"the data", 52, 24, false}}},
      {"MultiValueList",
       "          DRAINS",
       [](Writer& w, std::int32_t step, std::int32_t period) {
         // The stored values-per-entry count is 3, one more than the number of names. Two 16-byte
         // names from 56 put the entry count at 88, and entries of 4 + 3 x 4 = 16 bytes follow at
         // 92 and 108.
         w.writeMultiValueList(
             step, period, "          DRAINS", std::vector<std::string>{"COND", "ELEV"},
             std::vector<Entry>{{3, {-1.5f, 2.0f, 3.0f}}, {7, {2.0f, 1.0f, 1.0f}}});
       },
       {compactHeader,
        {"the values-per-entry count", 52, 4, true},
        {"value name 1 of 2", 56, 16, true},
        {"value name 2 of 2", 72, 16, true},
        {"the list entry count", 88, 4, true},
        {"a list entry", 92, 16, false, "list entry 1 of 2"},
        {"a list entry", 108, 16, false, "list entry 2 of 2"}}},
  };
}

// Where the cut record stands in the file.
struct Position {
  std::string name;
  std::int32_t timeStep;
  std::int32_t stressPeriod;
  bool startsTimeStep;  // the cut record is the first of its time step
  // Selects itemWhenSkipped over item in the expected message.
  bool skipsListEntries;
  // Writes the records before the cut one; returns where the records that are reported before
  // the cut one is read end.
  std::function<std::size_t(Writer&)> writeRecordsBefore;
};

std::vector<Position> positions() {
  return {
      {"FirstOfTimeStep2", 2, 1, true, false,
       [](Writer& w) {
         // This record takes 36 + 16 + 48 = 100 bytes, so the cut record starts at byte 100 and
         // all that precedes it is reported.
         w.writeCompactGrid(1, 1, "         STORAGE", gridValues());
         return w.bytes().size();
       }},
      {"SecondOfTimeStep2", 2, 1, false, false,
       [](Writer& w) {
         w.writeCompactGrid(1, 1, "         STORAGE", gridValues());
         // Taken before the step 2 record is added: that record is read but its step is never
         // completed, so the reported part ends at 100 while the cut record starts at 200.
         const std::size_t stepOneEnd = w.bytes().size();
         w.writeCompactGrid(2, 1, "         STORAGE", gridValues());
         return stepOneEnd;
       }},
      // Records of time step (0, 0) are read in full and accumulated nowhere; their list
      // entries are skipped rather than read.
      {"LeadingTimeStep0", 0, 0, false, true,
       [](Writer& w) {
         // The cut record shares time step (0, 0) with this one, so it does not start a time step.
         w.writeCompactGrid(0, 0, "         STORAGE", gridValues());
         return w.bytes().size();
       }},
  };
}

// One cut file with what its run must give. reportedEnd equals recordStart unless an unfinished
// time step lies between them, as in SecondOfTimeStep2.
struct TruncationCase {
  std::string name;
  std::string bytes;            // the budget file, cut
  std::size_t recordStart;      // where the cut record begins
  std::size_t reportedEnd;      // the records reported before the cut record end here
  bool endsInsideHeader;        // then the file simply ends
  bool previousStepReported;    // the failure comes after the time-step bookkeeping
  std::string expectedMessage;  // its end, for a failure
};

// Gives, for example, "           WELLS" (time step 2, stress period 1), with the label in quotes
// and its blanks kept.
std::string recordName(const std::string& label, std::int32_t step, std::int32_t period) {
  return "\"" + label + "\" (time step " + std::to_string(step) + ", stress period " +
         std::to_string(period) + ")";
}

// Crosses 3 positions with 7 record kinds. Each pair gets 3 cuts in the header and 2 per field;
// with 23 fields over all the kinds that makes 63 + 138 = 201 cases.
std::vector<TruncationCase> truncationCases() {
  std::vector<TruncationCase> cases;
  for (const Position& position : positions()) {
    for (const RecordKind& kind : recordKinds()) {
      Writer writer(grid);
      const std::size_t reportedEnd = position.writeRecordsBefore(writer);
      // Must be read between the two writes: it is the base to which the field offsets are added,
      // both for cutting the file and for the expected byte offset.
      const std::size_t recordStart = writer.bytes().size();
      kind.write(writer, position.timeStep, position.stressPeriod);
      const std::string whole = writer.bytes();
      const std::string prefix = position.name + "_" + kind.name + "_";

      // Inside the header, at its first byte, inside the label and at its last byte.
      for (const std::size_t kept : {std::size_t{0}, std::size_t{13}, std::size_t{35}}) {
        // With 0 bytes kept the file ends cleanly between records; 13 leaves 5 characters of the
        // label, which starts at byte 8; 35 lacks one byte. The false flag and the empty message
        // are not looked at for these cases.
        cases.push_back({prefix + "Header" + std::to_string(kept),
                         whole.substr(0, recordStart + kept), recordStart, reportedEnd, true, false,
                         ""});
      }
      for (const Field& field : kind.fields) {
        // At the field's first byte and halfway through it.
        for (const std::size_t present : {std::size_t{0}, field.length / 2}) {
          const std::string& item = position.skipsListEntries ? field.itemWhenSkipped : field.item;
          std::string name = item;
          // GoogleTest accepts only letters, digits and underscores in parameter names. The cast
          // is needed because isalnum is undefined for negative char values.
          std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
          // The offset is that of the field's first byte, not of the cut. For the second WELLS
          // entry in FirstOfTimeStep2, cut halfway, the file is 168 bytes long and the message
          // says 4 of 8 bytes present at offset 100 + 64 = 164.
          const std::string message =
              "the budget file ends inside " + item + " of record " +
              recordName(kind.label, position.timeStep, position.stressPeriod) + ": " +
              std::to_string(present) + " of " + std::to_string(field.length) +
              " bytes present (unit 12, file M2.BUD, byte offset " +
              std::to_string(recordStart + field.start) + ")";
          // Step 1 is reported once the first record of step 2 gets past its header fields. A cut
          // in that record's list entry count therefore comes too early, and a cut in its first
          // entry does not. As second record of its step, the cut one finds the report already
          // made.
          const bool previousStepReported = !(position.startsTimeStep && field.readBeforeTimeStep);
          // The field's start in the name keeps cases distinct: both entries of a list reduce to
          // "alistentry" and differ only by At56 and At64. GoogleTest requires unique names.
          cases.push_back({prefix + name + "At" + std::to_string(field.start) + "_" +
                               std::to_string(present) + "BytesPresent",
                           whole.substr(0, recordStart + field.start + present), recordStart,
                           reportedEnd, false, previousStepReported, message});
        }
      }
    }
  }
  return cases;
}

class TruncatedRecord : public ::testing::TestWithParam<TruncationCase> {};

TEST_P(TruncatedRecord, EndsTheFileInItsHeaderOrFailsKeepingTheListingWrittenBefore) {
  const TruncationCase& c = GetParam();
  const RunResult result = runProgram(c.bytes, zoneFile);
  // Reference run on the file up to its last reported record, so the expected pages need not be
  // written out here.
  const RunResult reportedBefore = runProgram(c.bytes.substr(0, c.reportedEnd), zoneFile);
  if (c.endsInsideHeader) {
    // The same run as on the file without the cut record.
    const RunResult withoutRecord = runProgram(c.bytes.substr(0, c.recordStart), zoneFile);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.listing, withoutRecord.listing);
    return;
  }
  EXPECT_TRUE(failsWith(result, c.expectedMessage));
  // The time step of the cut record is never reported; the one before it only when the cut
  // record's header and form were read whole.
  const std::string expectedListing =
      c.previousStepReported ? reportedBefore.listing : beforeReports(reportedBefore.listing);
  EXPECT_EQ(result.listing, expectedListing);
  // The reference listing comes from the same program and would share an error in its opening
  // lines; this check holds them to fixed text.
  EXPECT_EQ(beforeReports(result.listing), zoneInputListing());
}

INSTANTIATE_TEST_SUITE_P(EveryFieldOfEveryStorageForm, TruncatedRecord,
                         ::testing::ValuesIn(truncationCases()),
                         [](const auto& instance) { return instance.param.name; });

// Counts and numbers no model writes. None of them may make the run allocate or loop by the
// count: each fails at the end of the file or at the field.
struct AbsurdCase {
  std::string name;
  std::function<void(Writer&)> writeDamage;  // after a complete time step (1, 1) of 100 bytes
  std::string expectedMessage;
  // False when the failure comes before the bookkeeping for the next step, or when the damaged
  // record itself belongs to step 1.
  bool timeStepOneReported;
};

// Holds no state of its own; it shares its name with the plain tests further down, which do not
// use it.
class AbsurdNumber : public ::testing::TestWithParam<AbsurdCase> {};

TEST_P(AbsurdNumber, FailsAtTheEndOfTheFileOrAtTheField) {
  const AbsurdCase& c = GetParam();
  Writer writer(grid);
  writer.writeCompactGrid(1, 1, "         STORAGE", gridValues());
  // Copied before the damage is appended, to serve as the reference file.
  const Writer stepOne = writer;
  c.writeDamage(writer);
  const RunResult result = runProgram(writer.bytes(), zoneFile);
  EXPECT_TRUE(failsWith(result, c.expectedMessage));
  const RunResult reported = runProgram(stepOne.bytes(), zoneFile);
  EXPECT_EQ(result.listing,
            c.timeStepOneReported ? reported.listing : beforeReports(reported.listing));
}

// Writes three entries whatever `count` claims, so the record is 56 + 3 x 8 = 80 bytes. The
// negative layer count announces a compact header, and 2 is its list form.
void listWithCount(Writer& w, std::int32_t step, std::int32_t period, const std::string& label,
                   std::int32_t count) {
  w.appendHeader(step, period, label, 3, 2, -2);
  w.appendCompactHeader(2);
  w.appendInt(count);
  for (int cell = 1; cell <= 3; ++cell) {
    w.appendInt(cell);
    w.appendReal(1.0f);
  }
}

// Offsets count from the 100 bytes of step 1: a list's entry count lies at 152, and its three
// entries end at 180, where the fourth is missing. A negative count is refused along with the
// header fields, before step 1 is reported; a huge one fails only when the entries are read, after
// the report.
INSTANTIATE_TEST_SUITE_P(
    HugeCountsAndNumbers, AbsurdNumber,
    ::testing::Values(
        AbsurdCase{"ListEntryCountOf2To31ReadByAccumulation",
                   [](Writer& w) { listWithCount(w, 2, 1, "           WELLS", int32Max); },
                   "the budget file ends inside a list entry of record \"           WELLS\" "
                   "(time step 2, stress period 1): 0 of 8 bytes present (unit 12, file M2.BUD, "
                   "byte offset 180)",
                   true},
        AbsurdCase{"ConstantHeadListEntryCountOf2To31",
                   [](Writer& w) { listWithCount(w, 1, 1, "   CONSTANT HEAD", int32Max); },
                   "the budget file ends inside a list entry of record \"   CONSTANT HEAD\" "
                   "(time step 1, stress period 1): 0 of 8 bytes present (unit 12, file M2.BUD, "
                   "byte offset 180)",
                   false},
        AbsurdCase{"NegativeListEntryCount",
                   [](Writer& w) { listWithCount(w, 2, 1, "           WELLS", -1); },
                   "record \"           WELLS\" (time step 2, stress period 1) has a negative list "
                   "entry count (-1) (unit 12, file M2.BUD, byte offset 152)",
                   false},
        AbsurdCase{"ValuesPerEntryOf2To31",
                   [](Writer& w) {
                     // The count at 152 implies 2147483647 - 1 names. The one name present fills
                     // bytes 156 to 171, so the second is missing at 172.
                     w.appendHeader(2, 1, "          DRAINS", 3, 2, -2);
                     w.appendCompactHeader(5);
                     w.appendInt(int32Max);
                     w.appendLabel("COND");
                   },
                   "the budget file ends inside value name 2 of 2147483646 of record \"        "
                   "  DRAINS\" (time step 2, stress period 1): 0 of 16 bytes present (unit 12, "
                   "file M2.BUD, byte offset 172)",
                   false},
        AbsurdCase{"ValuesPerEntryOfMinus2To31",
                   [](Writer& w) {
                     // Nothing follows the count, yet the message is about its value: it is
                     // checked before anything more is read.
                     w.appendHeader(2, 1, "          DRAINS", 3, 2, -2);
                     w.appendCompactHeader(5);
                     w.appendInt(int32Min);
                   },
                   "record \"          DRAINS\" (time step 2, stress period 1) has -2147483648 "
                   "values per list entry; an entry needs at least 1 (unit 12, file M2.BUD, byte "
                   "offset 152)",
                   false},
        AbsurdCase{"StorageFormOf2To31",
                   [](Writer& w) {
                     // The form number is the first field of the compact header, at 100 + 36 =
                     // 136. The zero bytes after it make sure that the file's end is not what
                     // stops the run.
                     w.appendHeader(2, 1, "          DRAINS", 3, 2, -2);
                     w.appendCompactHeader(int32Max);
                     w.appendBytes(std::string(100, '\0'));
                   },
                   "record \"          DRAINS\" (time step 2, stress period 1) has storage form "
                   "2147483647, which the budget file format does not provide for (forms 0 to "
                   "5) (unit 12, file M2.BUD, byte offset 136)",
                   false},
        AbsurdCase{"LayerIndicatorOf2To31",
                   [](Writer& w) {
                     // The third indicator lies at 100 + 52 + 2 x 4 = 160. Indicators are read
                     // after the time-step bookkeeping, so step 1 is in the listing.
                     w.writeLayerIndicatorGrid(2, 1, "        RECHARGE",
                                               std::vector{1, 2, int32Max, 1, 1, 2}, layerValues());
                   },
                   "record \"        RECHARGE\" (time step 2, stress period 1) places row-column "
                   "position 3 in layer 2147483647; the grid has layers 1 to 2 (unit 12, file "
                   "M2.BUD, byte offset 160)",
                   true},
        AbsurdCase{"LayerIndicatorOfMinus2To31",
                   [](Writer& w) {
                     w.writeLayerIndicatorGrid(2, 1, "        RECHARGE",
                                               std::vector{int32Min, 2, 2, 1, 1, 2}, layerValues());
                   },
                   "record \"        RECHARGE\" (time step 2, stress period 1) places row-column "
                   "position 1 in layer -2147483648; the grid has layers 1 to 2 (unit 12, file "
                   "M2.BUD, byte offset 152)",
                   true},
        AbsurdCase{"ColumnCountOf2To31InALaterRecord",
                   [](Writer& w) {
                     // The column count lies at byte 24 of the header, hence 124. The 48 bytes are
                     // the full data of the real grid, so only the header is wrong.
                     w.appendHeader(2, 1, "         STORAGE", int32Max, 2, 2);
                     w.appendBytes(std::string(48, '\0'));
                   },
                   "record \"         STORAGE\" (time step 2, stress period 1) has 2147483647 "
                   "columns where the grid has 3 (unit 12, file M2.BUD, byte offset 124)",
                   false},
        AbsurdCase{"LayerCountOfMinus2To31InALaterRecord",
                   [](Writer& w) {
                     // The layer count lies at byte 32 of the header, hence 132, and is compared
                     // by magnitude.
                     w.appendHeader(2, 1, "         STORAGE", 3, 2, int32Min);
                     w.appendCompactHeader(1);
                   },
                   "record \"         STORAGE\" (time step 2, stress period 1) has 2147483648 "
                   "layers where the grid has 2 (unit 12, file M2.BUD, byte offset 132)",
                   false}),
    [](const auto& instance) { return instance.param.name; });

// GoogleTest registers the parameterised suite as HugeCountsAndNumbers/AbsurdNumber, so this plain
// suite can carry the same name without clashing with its fixture.
TEST(AbsurdNumber, ListEntryCountOf2To31IsSkippedToTheEndOfTheFile) {
  // The entries of a leading record of time step (0, 0) are skipped, not read.
  Writer writer(grid);
  listWithCount(writer, 0, 0, "           WELLS", int32Max);
  const RunResult result = runProgram(writer.bytes(), zoneFile);
  // Three whole entries are passed over from byte 56 on, and entry 4 is missing at 56 + 24 = 80.
  // Skipping has to notice the end of the file just as reading does.
  EXPECT_TRUE(failsWith(result,
                        "the budget file ends inside list entry 4 of 2147483647 of record \"      "
                        "     WELLS\" (time step 0, stress period 0): 0 of 8 bytes present (unit "
                        "12, file M2.BUD, byte offset 80)"));
  EXPECT_EQ(result.listing, zoneInputListing());
}

TEST(AbsurdNumber, CellNumbersOutsideTheGridStopAtTheirEntry) {
  // 0 and 13 lie just outside the valid cells 1 to 12; the others would upset an index calculated
  // without a range check.
  for (const std::int32_t cell : {0, 13, int32Max, int32Min, -1}) {
    Writer writer(grid);
    writer.writeCompactGrid(1, 1, "         STORAGE", gridValues());
    writer.appendHeader(1, 1, "           WELLS", 3, 2, -2);
    writer.appendCompactHeader(2);
    writer.appendInt(2);
    // A valid first entry shows that the reported offset is that of the offending entry: 100 + 56
    // + 8 = 164.
    writer.appendInt(1);
    writer.appendReal(1.0f);
    writer.appendInt(cell);
    writer.appendReal(1.0f);
    const RunResult result = runProgram(writer.bytes(), zoneFile);
    EXPECT_TRUE(failsWith(result, "(unit 12, file M2.BUD, byte offset 164)")) << cell;
    EXPECT_NE(result.errors.find("names cell " + std::to_string(cell)), std::string::npos)
        << result.errors;
    // Both records belong to time step 1, which is still incomplete at the failure, so no page is
    // written.
    EXPECT_EQ(result.listing, zoneInputListing());
  }
}

TEST(AbsurdNumber, TimeStepNumbersOfAnySizeAreReported) {
  Writer writer(grid);
  // The page heading gives each number three places; neither of these fits, and asterisks fill the
  // field instead.
  writer.writeCompactGrid(int32Max, int32Min, "         STORAGE", gridValues());
  const RunResult result = runProgram(writer.bytes(), zoneFile);
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.listing.find("Flow Budget for Zone  1 at Time Step*** of Stress Period***"),
            std::string::npos);
}

// The first header fixes the grid; sizes that cannot be a grid of at most 1,000,000 cells stop
// the run right after the grid-size line, without overflowing on the way.
TEST(FirstHeader, SizesThatAreNoGridStopAfterTheGridLine) {
  const struct {
    // As the header stores them. A negative layer count is shown by its magnitude, so -2 appears
    // as 2 layers, while negative columns or rows make the grid invalid.
    std::int32_t columns, rows, layers;
    // Layers get three places after a blank, rows and columns ten each. 2147483647 just fills ten
    // places; -2147483648 needs eleven and turns into asterisks.
    std::string gridLine;
    // The offset is 24, where the three sizes begin, whichever of them is wrong. The advice to
    // raise --max-cells appears only when the cell count is at most 2147483647: 46341 x 46341 =
    // 2147488281 is just past that, and the last case exceeds even 64 bits.
    std::string message;
  } cases[] = {
      {-5, 3, 1, "   1 layers         3 rows        -5 columns",
       "the first record of the budget file gives a grid of -5 columns, 3 rows and 1 layers "
       "(unit 12, file M2.BUD, byte offset 24)"},
      {int32Min, int32Min, int32Min, " *** layers********** rows********** columns",
       "the first record of the budget file gives a grid of -2147483648 columns, -2147483648 rows "
       "and 2147483648 layers (unit 12, file M2.BUD, byte offset 24)"},
      {3, 0, -2, "   2 layers         0 rows         3 columns",
       "the first record of the budget file gives a grid of 3 columns, 0 rows and 2 layers (unit "
       "12, file M2.BUD, byte offset 24)"},
      // 65536 x 65536 is 2^32, which 32-bit arithmetic would take for 0.
      {65536, 65536, 1, "   1 layers     65536 rows     65536 columns",
       "grid of 4294967296 cells exceeds the limit of 1000000 cells (--max-cells takes at most "
       "2147483647): the first record "
       "gives 65536 columns, 65536 rows and 1 layers (unit 12, file M2.BUD, byte offset 24)"},
      {46341, 46341, -1, "   1 layers     46341 rows     46341 columns",
       "grid of 2147488281 cells exceeds the limit of 1000000 cells (--max-cells takes at most "
       "2147483647): the first record "
       "gives 46341 columns, 46341 rows and 1 layers (unit 12, file M2.BUD, byte offset 24)"},
      {1000, 1000, 2, "   2 layers      1000 rows      1000 columns",
       "grid of 2000000 cells exceeds the limit of 1000000 cells (use --max-cells to raise it): "
       "the first record "
       "gives 1000 columns, 1000 rows and 2 layers (unit 12, file M2.BUD, byte offset 24)"},
      {1, 1, int32Max, " *** layers         1 rows         1 columns",
       "grid of 2147483647 cells exceeds the limit of 1000000 cells (use --max-cells to raise it): "
       "the first record "
       "gives 1 columns, 1 rows and 2147483647 layers (unit 12, file M2.BUD, byte offset 24)"},
      {int32Max, int32Max, int32Min, " *** layers2147483647 rows2147483647 columns",
       "grid of 9903520305059670164485701632 cells exceeds the limit of 1000000 cells "
       "(--max-cells takes at most 2147483647): the first record gives 2147483647 columns, "
       "2147483647 rows and 2147483648 layers (unit 12, file "
       "M2.BUD, byte offset 24)"},
  };
  for (const auto& c : cases) {
    Writer writer(grid);
    // Appended by hand because the sizes differ from the grid the writer was made with.
    writer.appendHeader(1, 1, "         STORAGE", c.columns, c.rows, c.layers);
    // Bytes after the header keep the end of the file from being the reason for stopping.
    writer.appendBytes(std::string(64, '\0'));
    const RunResult result = runProgram(writer.bytes(), zoneFile);
    EXPECT_TRUE(failsWith(result, c.message)) << c.gridLine;
    // Ends at the grid line, with no zone file name: the sizes are refused before the zone input
    // is listed.
    EXPECT_EQ(result.listing, bannerLines() +
                                  fileNameLines(" The cell-by-cell budget file is:", "M2.BUD") +
                                  crlfLines({" ", c.gridLine}));
  }
}

}  // namespace
}  // namespace varnostelk::testing
