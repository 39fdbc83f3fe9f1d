// Whole runs on damaged zone files and external zone-array files: a damaged file ends the run
// with status 1 and one message naming the failure, the unit (10 or 11), the file and the line,
// after exactly the zone input lines that come before the failure; odd but valid input runs
// through.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "damaged_run_support.h"

namespace varnostelk::testing {
namespace {

using Writer = BudgetFileWriter;

// Zone files here are for a grid of 1 layer, 2 rows and 3 columns, unless a case says otherwise.
const std::string gridLine = "   1 layers         2 rows         3 columns";

// A text that holds zero bytes: every character of the literal but its terminating zero.
template <std::size_t size>
std::string withZeroBytes(const char (&text)[size]) {
  // The explicit length keeps zero bytes that the one-argument constructor would stop at. `size`
  // counts the literal's terminating zero too: the 14 bytes of the UTF-16 case arrive as an array
  // of 15, and 14 are kept.
  return std::string(text, size - 1);
}

// The arguments run columns, rows, layers, the reverse of a zone file's first line, so
// `budgetFile(3, 2, 2)` goes with "2 2 3" and `budgetFile(100000, 1)` with "1 1 100000". Every
// cell holds 1.0, as these tests look at zone input and not at budget figures.
std::string budgetFile(std::int32_t columns = 3, std::int32_t rows = 2, std::int32_t layers = 1) {
  Writer writer({columns, rows, layers});
  // The cell count is multiplied in 32 bits before the cast, so a new case must keep the product
  // below 2^31; the largest here is 100000.
  writer.writeCompactGrid(
      1, 1, "         STORAGE",
      std::vector<float>(static_cast<std::size_t>(columns * rows * layers), 1.0f));
  return writer.bytes();
}

// Runs the whole program in memory and gathers what it left behind. The file names must stay
// M2.BUD and M2.ZON, because `linesBeforeZoneInput` expects both in the listing and the messages
// name the latter. `budget` must describe the same grid as the first line of `zoneFile` when a
// case is meant to get past that line.
RunResult runWithZones(const std::string& zoneFile,
                       const std::map<std::string, std::string>& externalFiles = {},
                       const std::string& budget = budgetFile()) {
  MemoryEnvironment environment;
  environment.files["M2.BUD"] = budget;
  environment.files["M2.ZON"] = zoneFile;
  // Each external file is stored under exactly the name given, so a name that the program cuts or
  // alters does not find it. `ZoneArrayNameCutAtItsField` relies on this.
  for (const auto& [name, text] : externalFiles) environment.files[name] = text;
  std::ostringstream errors;
  RunResult result;
  result.status = VARNOS(environment, errors);
  // The listing, the console text and the errors are complete only once `VARNOS` has returned, so
  // they are collected after the call.
  result.listing = environment.listing();
  result.console = environment.consoleText();
  result.errors = errors.str();
  return result;
}

// The working directory as the message of a zone-array file that cannot be opened names it.
std::string workingDirectory() { return std::filesystem::current_path().string(); }

// What the listing shows for an INTERNAL layer without a row layout. These lines are written
// before the first row is read, so a case that fails inside the rows still expects all of them.
// The 55 dashes match the length of the line above them without its leading blank.
const std::vector<std::string> layerFromZoneFile{
    " ", " Zone Array for layer  1 will be read from the Zone File",
    " Zone Array for layer  1 will be read using free format.", " " + std::string(55, '-')};

// Expected lines for a layer whose external file opens. The name is padded to its field of 80
// columns, so "rows.zon" is followed by 72 blanks. `name` must not be longer than 80 characters,
// or the unsigned subtraction wraps round to a huge count. A case whose file cannot be opened ends
// at the name line and therefore spells out its own lines.
std::vector<std::string> layerFromFile(const std::string& name) {
  return {" ",
          " Zone Array for layer  1 will be read from file:",
          " " + name + std::string(80 - name.size(), ' '),
          " The file was opened successfully.",
          " Zone Array for layer  1 will be read using free format.",
          " " + std::string(55, '-')};
}

// `rowFormat` must be passed already padded to 20 columns, since the listing shows the whole
// layout field, blanks included. That gives the dash count: 51 characters of text before the
// layout and 20 of layout make 71.
std::vector<std::string> readByLayout(const std::string& rowFormat) {
  return {" ", " Zone Array for layer  1 will be read from the Zone File",
          " Zone Array for layer  1 will be read using format: " + rowFormat,
          " " + std::string(71, '-')};
}

// Ends every line with CR LF, the last one too, so that the result can be joined directly to other
// listing text. An empty vector gives an empty string, which is what a case expects when it fails
// before any zone line is written.
std::string lines(const std::vector<std::string>& zoneLines) {
  std::string text;
  for (const std::string& line : zoneLines) text += line + "\r\n";
  return text;
}

// Heads the echo of a three-column grid. The column numbers stand over the zones: a row has four
// columns for its number, one blank, then three columns per zone, as in "   1   1  1  1".
const std::string echoHeader = crlfLines({"", "       1  2  3", " " + std::string(79, '-')});

// One damaged input and what the run must leave. `name` becomes the last part of the test name, so
// it must be unique within its suite and hold only letters, digits and underscores.
// `externalFiles` maps file names to contents. Since only the end of the message is compared, a
// case may leave out its beginning, as the one with control bytes in a missing file's name does.
struct DamagedZoneCase {
  std::string name;
  std::string zoneFile;
  std::map<std::string, std::string> externalFiles;
  std::string expectedMessage;         // its end
  std::vector<std::string> zoneLines;  // the listing after the zone file's name
};

// Only carries the parameter. The plain `TEST`s below that share this name do not derive from it:
// they are registered as `DamagedZoneFile`, while the cases here get the prefix of their
// instantiation, so the two kinds do not clash.
class DamagedZoneFile : public ::testing::TestWithParam<DamagedZoneCase> {};

// Each case runs against the default budget file, so `gridLine` applies even where the zone file's
// own grid line is damaged.
TEST_P(DamagedZoneFile, FailsAfterTheZoneInputLinesBeforeTheFailure) {
  const DamagedZoneCase& c = GetParam();
  const RunResult result = runWithZones(c.zoneFile, c.externalFiles);
  EXPECT_TRUE(failsWith(result, c.expectedMessage));
  // The whole listing is compared, not just its start, so a line written after the failure, or one
  // lost before it, fails the case.
  EXPECT_EQ(result.listing, linesBeforeZoneInput(gridLine) + lines(c.zoneLines));
}

// Adds echoed rows to a layer's heading for a case that fails only after the echo. `echoHeader`
// cannot serve there: it already holds its line ends, and `lines` would add another.
std::vector<std::string> joined(std::vector<std::string> first,
                                const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// A control record with the method alone. Its layout columns are blank, so the rows are read in
// free format.
const std::string internal = "INTERNAL\n";

// The values sit on either side of the 32-bit limit. 2147483647 can be stored, so the layer is
// read and echoed, with *** for a number wider than three columns, before the zone limit rejects
// it; 2147483648 fails while its row is read, so no echo appears. -999999999 is the lowest number
// that fits the ten columns of the CONSTANT field. In "2147483647*99999999999" the repeat count is
// still valid, so the message must blame the value.
INSTANTIATE_TEST_SUITE_P(
    ZoneNumbersAndRepeatCounts, DamagedZoneFile,
    ::testing::Values(
        // Every layer is read and echoed first; zone 999 still fits its field, larger ones not.
        DamagedZoneCase{"ZoneOf2To31AboveTheLimit",
                        "1 2 3\n" + internal + "2147483647 1 999\n1 1 1\n",
                        {},
                        "the highest zone number, 2147483647 in layer 1, row 1, column 1, exceeds "
                        "the limit of 25 (--max-zones takes at most 999); the row is read from "
                        "line 3 on (unit 10, file M2.ZON)",
                        joined(layerFromZoneFile, {"", "       1  2  3", " " + std::string(79, '-'),
                                                   "   1 ***  1999", "   2   1  1  1"})},
        DamagedZoneCase{
            "ConstantZoneOf2To31",
            "1 2 3\nCONSTANT  2147483647\n",
            {},
            "the highest zone number, 2147483647 in layer 1 (CONSTANT), exceeds the "
            "limit of 25 (--max-zones takes at most 999) (unit 10, file M2.ZON, line 2)",
            {" ", "             Zone Array =*** for layer  1"}},
        DamagedZoneCase{"MostNegativeConstantZoneOfTenColumns",
                        "1 2 3\nCONSTANT  -999999999\n",
                        {},
                        "the zone number -999999999 of layer 1 (CONSTANT) is negative (unit 10, "
                        "file M2.ZON, line 2)",
                        {" ", "             Zone Array =*** for layer  1"}},
        DamagedZoneCase{"ZoneOutside32Bits",
                        "1 2 3\n" + internal + "1 2147483648 1\n",
                        {},
                        "layer 1, row 1: free-format value \"2147483648\" is outside 32 bits (unit "
                        "10, file M2.ZON, line 3)",
                        layerFromZoneFile},
        DamagedZoneCase{
            "RepeatCountOf2To31",
            "1 2 3\n" + internal + "2147483648*1\n",
            {},
            "layer 1, row 1: free-format value \"2147483648*1\" has a repeat count that "
            "is not a whole number from 1 to 2147483647 (unit 10, file M2.ZON, line "
            "3)",
            layerFromZoneFile},
        DamagedZoneCase{"RepeatedValueOutside32Bits",
                        "1 2 3\n" + internal + "3*1\n2147483647*99999999999\n",
                        {},
                        "layer 1, row 2: free-format value \"2147483647*99999999999\" is outside "
                        "32 bits (unit 10, file M2.ZON, line 4)",
                        layerFromZoneFile},
        DamagedZoneCase{"GridLineOutside32Bits",
                        "1 2 99999999999999999999\n",
                        {},
                        "free-format value \"99999999999999999999\" is outside 32 bits (unit 10, "
                        "file M2.ZON, line 1)",
                        {}}),
    [](const auto& instance) { return instance.param.name; });

// Unprintable bytes must appear in messages as \xNN. Free-format values end at blanks or line
// ends, not at zero bytes or lone CRs, which is why "3\x0DINTERNAL\x0D1" is a single value. In a
// fixed layout a stray byte takes up a column: with (3I2), " 1\0 1 1" gives " 1" and then "\x00 ".
// The UTF-16 text is split into several literals because a digit straight after \0 or \xfe would
// be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    JunkAndLineEnds, DamagedZoneFile,
    ::testing::Values(
        DamagedZoneCase{"BinaryJunkForAZoneFile",
                        withZeroBytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10"),
                        {},
                        "free-format value \"\\x89PNG\" is not a whole number (unit 10, file "
                        "M2.ZON, line 1)",
                        {}},
        DamagedZoneCase{"Utf16ZoneFile",
                        withZeroBytes("\xff\xfe"
                                      "1\0 \0"
                                      "2\0 \0"
                                      "3\0\n\0"),
                        {},
                        "free-format value \"\\xFF\\xFE1\\x00\" is not a whole number (unit 10, "
                        "file M2.ZON, line 1)",
                        {}},
        DamagedZoneCase{"JunkInTheMethodField",
                        withZeroBytes("1 2 3\n\x7f\0\xff\xfeINTERN\n"),
                        {},
                        "layer 1: columns 1-10 of the control record hold "
                        "\"\\x7F\\x00\\xFF\\xFEINTERN\", which is none of CONSTANT, INTERNAL and "
                        "EXTERNAL (unit 10, file M2.ZON, line 2)",
                        {}},
        DamagedZoneCase{"ZeroByteInTheMethodField",
                        withZeroBytes("1 2 3\nINTER\0NAL\n1 1 1\n1 1 1\n"),
                        {},
                        "layer 1: columns 1-10 of the control record hold \"INTER\\x00NAL\", which "
                        "is none of CONSTANT, INTERNAL and EXTERNAL (unit 10, file M2.ZON, line "
                        "2)",
                        {}},
        DamagedZoneCase{"ZeroByteInTheZoneField",
                        withZeroBytes("1 2 3\nCONSTANT       \0  1\n"),
                        {},
                        "integer field in columns 11-20 holds \"     \\x00  1\", which is not a "
                        "whole number (unit 10, file M2.ZON, line 2)",
                        {}},
        DamagedZoneCase{"ZeroByteInARow",
                        withZeroBytes("1 2 3\nINTERNAL\n1 1 1\n1\0 1 1\n"),
                        {},
                        "layer 1, row 2: free-format value \"1\\x00\" is not a whole number (unit "
                        "10, file M2.ZON, line 4)",
                        layerFromZoneFile},
        DamagedZoneCase{"ZeroByteInARowReadByLayout",
                        withZeroBytes("1 2 3\nINTERNAL            (3I2)\n 1 1 1\n 1\0 1 1\n"),
                        {},
                        "layer 1, row 2: integer field in columns 3-4 holds \"\\x00 \", which is "
                        "not a whole number (unit 10, file M2.ZON, line 4)",
                        readByLayout("(3I2)               ")},
        DamagedZoneCase{
            "JunkInACompositeRecord",
            "1 2 3\nCONSTANT           1\n   1\n\xff\xff\xff\xff\n",
            {},
            "integer field in columns 1-4 holds \"\\xFF\\xFF\\xFF\\xFF\", which is not a "
            "whole number (unit 10, file M2.ZON, line 4)",
            {" ", "             Zone Array =  1 for layer  1"}},
        // A name read from the zone file is shown in the message with its control bytes escaped.
        DamagedZoneCase{"ControlBytesInTheNameOfAMissingExternalFile",
                        "1 2 3\nEXTERNAL\nno\x01such.zon\n",
                        {},
                        "; the name is given for layer 1 on line 3 of M2.ZON, and zone-array names "
                        "are found from the working directory, " +
                            workingDirectory() + " (unit 11, file no\\x01such.zon)",
                        {" ", " Zone Array for layer  1 will be read from file:",
                         " no\x01such.zon" + std::string(69, ' ')}},
        DamagedZoneCase{"JunkInAnExternalFile",
                        "1 2 3\nEXTERNAL\nrows.zon\n",
                        {{"rows.zon", "1 1 1\n\x01\x02\x03\n"}},
                        "layer 1, row 2: free-format value \"\\x01\\x02\\x03\" is not a whole "
                        "number (unit 11, file rows.zon, line 2)",
                        layerFromFile("rows.zon")},
        // Only LF and CR LF end lines: a file of CR line ends is one line.
        DamagedZoneCase{"CarriageReturnLineEnds",
                        "1 2 3\rINTERNAL\r1 1 2\r0 1 2\r",
                        {},
                        "free-format value \"3\\x0DINTERNAL\\x0D1\" is not a whole number (unit "
                        "10, file M2.ZON, line 1)",
                        {}},
        DamagedZoneCase{"CarriageReturnLineEndsInAnExternalFile",
                        "1 2 3\nEXTERNAL\nrows.zon\n",
                        {{"rows.zon", "1 1 2\r0 1 2\r"}},
                        "layer 1, row 1: free-format value \"2\\x0D0\" is not a whole number (unit "
                        "11, file rows.zon, line 1)",
                        layerFromFile("rows.zon")},
        DamagedZoneCase{"ZoneFileEndsInsideTheRows",
                        "1 2 3\r\nINTERNAL\r\n1 1",
                        {},
                        "layer 1, row 1: the file ends after 2 of 3 values of a free-format read "
                        "(unit 10, file M2.ZON, line 3)",
                        layerFromZoneFile}),
    [](const auto& instance) { return instance.param.name; });

// The layout field starts at column 21 of the control record, so column n of the layout is column
// 20 + n of the record: 2 is reported as 22, and 20 as 40. The first layout has 28 characters, and
// its last 8, "47(I3)))", spill into columns 41-50. That failure comes while the record is read,
// before anything is listed; the other layouts are listed first and rejected afterwards.
INSTANTIATE_TEST_SUITE_P(
    RowLayouts, DamagedZoneFile,
    ::testing::Values(
        // The control record holds 20 columns of the layout; what a longer one leaves in the
        // echo flag's columns is no number, and the whole record is read before its method.
        DamagedZoneCase{"LayoutLongerThanItsColumns",
                        "1 2 3\nINTERNAL            (2147483647(2147483647(I3)))\n  1  1  1\n",
                        {},
                        "integer field in columns 41-50 holds \"47(I3)))\", which is not a whole "
                        "number (unit 10, file M2.ZON, line 2)",
                        {}},
        DamagedZoneCase{"RepeatCountBeyond32Bits",
                        "1 2 3\nINTERNAL            (2147483648I3)\n  1  1  1\n",
                        {},
                        "layer 1: the row layout \"(2147483648I3)      \" is not valid: number too "
                        "large at column 2 (column 22 of the control record) (unit 10, file "
                        "M2.ZON, line 2)",
                        readByLayout("(2147483648I3)      ")},
        DamagedZoneCase{
            "OpeningParenthesesOnly",
            "1 2 3\nINTERNAL            ((((((((((((((((((((\n  1  1  1\n",
            {},
            "layer 1: the row layout \"((((((((((((((((((((\" is not valid: missing ')' "
            "for the '(' opened at column 20 (column 40 of the control "
            "record) (unit 10, file M2.ZON, line 2)",
            readByLayout("((((((((((((((((((((")},
        DamagedZoneCase{"JunkLayout",
                        "1 2 3\nINTERNAL            (I3\x01\xff)\n  1  1  1\n",
                        {},
                        "layer 1: the row layout \"(I3\\x01\\xFF)              \" is not valid: a "
                        "comma is needed between edit items at column 4 (column 24 of the "
                        "control record) (unit 10, file M2.ZON, line 2)",
                        readByLayout("(I3\x01\xff)" + std::string(14, ' '))}),
    [](const auto& instance) { return instance.param.name; });

// Input that looks damaged but is valid runs through to the report.
const std::string byteOrderMark = "\xEF\xBB\xBF";
// The same advice is expected wherever the mark turns up. For a zone-array file the layer and row
// come before it, whether the rows are read in free format or by a layout.
const std::string markMessage =
    "the file begins with a UTF-8 byte-order mark (the bytes EF BB BF), which is no part of a "
    "number: save it as plain text without the mark";
// 76 + 11 = 87 characters, 7 more than the name field holds. The cut falls after "/lay" and leaves
// "er3.zon" for the message to quote. The case supplies a file under the full name, so the cut
// alone makes the open fail.
const std::string longName = std::string(76, 'd') + "/layer3.zon";

// Mistakes a user makes at first: each message says what is wrong, and what to do.
INSTANTIATE_TEST_SUITE_P(
    CommonMistakes, DamagedZoneFile,
    ::testing::Values(
        DamagedZoneCase{"ByteOrderMarkBeforeTheGridSize",
                        byteOrderMark + "1 2 3\nCONSTANT           1\n",
                        {},
                        markMessage + " (unit 10, file M2.ZON, line 1)",
                        {}},
        DamagedZoneCase{"ByteOrderMarkOfAZoneArrayFile",
                        "1 2 3\nEXTERNAL\nrows.zon\n",
                        {{"rows.zon", byteOrderMark + "1 1 1\n1 1 1\n"}},
                        "layer 1, row 1: " + markMessage + " (unit 11, file rows.zon, line 1)",
                        layerFromFile("rows.zon")},
        DamagedZoneCase{
            "ByteOrderMarkOfAZoneArrayFileReadByLayout",
            "1 2 3\nEXTERNAL           0(3I2)\nrows.zon\n",
            {{"rows.zon", byteOrderMark + " 1 1 1\n 1 1 1\n"}},
            "layer 1, row 1: " + markMessage + " (unit 11, file rows.zon, line 1)",
            {" ", " Zone Array for layer  1 will be read from file:",
             " rows.zon" + std::string(72, ' '), " The file was opened successfully.",
             " Zone Array for layer  1 will be read using format: (3I2)" + std::string(15, ' '),
             " " + std::string(71, '-')}},
        // The grid line is one read of three numbers, which goes on over the lines after it.
        DamagedZoneCase{"GridLineOfTwoNumbers",
                        "2 3\nCONSTANT           1\n",
                        {},
                        "the first line of the zone file holds 2 numbers, \"2 3\", where the grid "
                        "takes three: layers, rows and columns (for the grid of the budget file, "
                        "\"1 2 3\"); reading on for the third, line 2 gives: free-format value "
                        "\"CONSTANT\" is not a whole number (unit 10, file M2.ZON, line 1)",
                        {}},
        DamagedZoneCase{"GridLineOfOneNumberAlone",
                        "6 \n",
                        {},
                        "the first line of the zone file holds 1 number, \"6\", where the grid "
                        "takes three: layers, rows and columns (for the grid of the budget file, "
                        "\"1 2 3\"); reading on for the second and third: the file ends after 1 of "
                        "3 values of a free-format read (unit 10, file M2.ZON, line 1)",
                        {}},
        // The control record is read in fixed columns.
        DamagedZoneCase{"ConstantInFreeStyle",
                        "1 2 3\nCONSTANT 1\n",
                        {},
                        "layer 1: columns 1-10 of the control record hold \"CONSTANT 1\", which "
                        "is none of CONSTANT, INTERNAL and EXTERNAL: the control record is read in "
                        "fixed columns, with the keyword alone in columns 1-10 and the zone "
                        "number of a CONSTANT layer in columns 11-20 (\"CONSTANT           1\") "
                        "(unit 10, file M2.ZON, line 2)",
                        {}},
        DamagedZoneCase{"ConstantInFreeStyleInSmallLetters",
                        "1 2 3\nconstant 12345\n",
                        {},
                        "layer 1: columns 1-10 of the control record hold \"constant 1\", which "
                        "is none of CONSTANT, INTERNAL and EXTERNAL: the control record is read in "
                        "fixed columns, with the keyword alone in columns 1-10 and the zone "
                        "number of a CONSTANT layer in columns 11-20 (\"constant       12345\") "
                        "(unit 10, file M2.ZON, line 2)",
                        {}},
        DamagedZoneCase{"InternalInFreeStyle",
                        "1 2 3\nINTERNAL (3I2)\n 1 1 1\n 1 1 1\n",
                        {},
                        "integer field in columns 11-20 holds \"3I2)\", which is not a whole "
                        "number: the control record is read in fixed columns, with the keyword "
                        "alone in columns 1-10, the row layout in columns 21-40 and the echo flag "
                        "in columns 41-50 (unit 10, file M2.ZON, line 2)",
                        {}},
        DamagedZoneCase{"InternalInFreeStyleWithTheEchoFlag",
                        "1 2 3\nINTERNAL 0\n 1 1 1\n 1 1 1\n",
                        {},
                        "layer 1: columns 1-10 of the control record hold \"INTERNAL 0\", which "
                        "is none of CONSTANT, INTERNAL and EXTERNAL: the control record is read in "
                        "fixed columns, with the keyword alone in columns 1-10, the row layout in "
                        "columns 21-40 and the echo flag in columns 41-50 (unit 10, file M2.ZON, "
                        "line 2)",
                        {}},
        DamagedZoneCase{"ExternalInFreeStyleWithAWordInAField",
                        "1 2 3\nEXTERNAL rows.zon\n",
                        {},
                        "integer field in columns 11-20 holds \"ows.zon\", which is not a whole "
                        "number: the control record is read in fixed columns, with the keyword "
                        "alone in columns 1-10, the row layout in columns 21-40 and the echo flag "
                        "in columns 41-50 (unit 10, file M2.ZON, line 2)",
                        {}},
        DamagedZoneCase{
            "ZoneArrayNameCutAtItsField",
            "1 2 3\nEXTERNAL\n" + longName + "\n",
            {{longName, "1 1 1\n1 1 1\n"}},
            "cannot open the zone-array file: no such file; the name is given for layer "
            "1 on line 3 of M2.ZON, and zone-array names are found from the working "
            "directory, " +
                workingDirectory() +
                "; the name is cut at column 80, the end of its field, and the line "
                "goes on with \"er3.zon\" (unit 11, file " +
                longName.substr(0, 80) + ")",
            {" ",
             " Zone Array for layer  1 will be read from file:", " " + longName.substr(0, 80)}}),
    [](const auto& instance) { return instance.param.name; });

TEST(DamagedZoneFile, AMissingZoneArrayFileIsNamedWithTheLineThatNamesIt) {
  const RunResult result =
      runWithZones("2 2 3\nCONSTANT           1\nEXTERNAL\nnone.zon\n", {}, budgetFile(3, 2, 2));
  EXPECT_TRUE(
      failsWith(result,
                "cannot open the zone-array file: no such file; the name is given for layer "
                "2 on line 4 of M2.ZON, and zone-array names are found from the working "
                "directory, " +
                    workingDirectory() + " (unit 11, file none.zon)"));
  // An absolute name does not depend on the working directory, so the message must leave that part
  // out.
  const RunResult absolute = runWithZones("1 2 3\nEXTERNAL\n/none/rows.zon\n");
  EXPECT_TRUE(
      failsWith(absolute,
                "cannot open the zone-array file: no such file; the name is given for layer "
                "1 on line 3 of M2.ZON (unit 11, file /none/rows.zon)"));
}

// `runWithZones` would not do here, because it always puts an M2.ZON into the environment, and an
// empty file is not a missing one. The message gives no line number, as no line was read.
TEST(DamagedZoneFile, AMissingZoneFileIsNamedAsTheZoneFile) {
  const RunResult result = runProgram(budgetFile(), "", false);
  EXPECT_TRUE(failsWith(result, "cannot open the zone file: no such file (unit 10, file M2.ZON)"));
}

// A repeat count larger than the row needs is valid: the surplus is dropped at the end of the row.
// Row 1 takes three of its 2147483647 ones, and row 2 starts afresh on the next line with three
// twos; the 7 after them is ignored.
TEST(OddButValidZoneFile, HugeRepeatCountsFillOneRowEach) {
  const RunResult result = runWithZones("1 2 3\nINTERNAL\n2147483647*1\n2147483647*2 7\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  // Only the part before the first report page is compared, so the budget tables do not matter
  // here.
  EXPECT_EQ(beforeReports(result.listing), linesBeforeZoneInput(gridLine) +
                                               lines(layerFromZoneFile) + echoHeader +
                                               crlfLines({"   1   1  1  1", "   2   2  2  2"}));
}

// The grid line is one free-format read: spread over lines, or with its numbers after a blank
// line, it reads as on one line, and the run is the same.
TEST(OddButValidZoneFile, GridLineSpreadOverLinesReadsAsOnOne) {
  const RunResult oneLine = runWithZones("1 2 3\nCONSTANT           1\n");
  ASSERT_EQ(oneLine.status, 0) << oneLine.errors;
  for (const std::string gridLines : {"1\n2\n3\n", "1 2\n3 9 9\n", "\n1 2 3\n", "1,2,\n3\n"}) {
    const RunResult result = runWithZones(gridLines + "CONSTANT           1\n");
    EXPECT_EQ(result.status, 0) << gridLines << ": " << result.errors;
    EXPECT_EQ(result.listing, oneLine.listing) << gridLines;
  }
}

// Deep nesting and huge repeat counts are harmless when a row needs just three values: each of
// these layouts must read the same two rows as a plain (3I3).
TEST(OddButValidZoneFile, RowLayoutsNestedAndRepeatedToTheirLimits) {
  for (const std::string rowFormat :
       {"((((((((3I3))))))))", "(2147483647(99(I3)))", "(2147483647I3)      "}) {
    // Pads the layout to its 20 columns, both for the control record and for the listing, which
    // shows the blanks. A layout of more than 20 characters would make the unsigned difference
    // wrap.
    const std::string field = rowFormat + std::string(20 - rowFormat.size(), ' ');
    const RunResult result =
        runWithZones("1 2 3\nINTERNAL            " + field + "\n  1  2  1\n  2  2  1\n");
    EXPECT_EQ(result.status, 0) << rowFormat << ": " << result.errors;
    EXPECT_EQ(beforeReports(result.listing), linesBeforeZoneInput(gridLine) +
                                                 lines(readByLayout(field)) + echoHeader +
                                                 crlfLines({"   1   1  2  1", "   2   2  2  1"}))
        << rowFormat;
  }
}

TEST(OddButValidZoneFile, VeryLongLinesAreReadWhole) {
  // A row of 100000 zones on one line of 200000 characters, and a composite record whose
  // characters after column 40 (here a megabyte of junk) are ignored.
  std::string row;
  // Odd columns get zone 1 and even columns zone 2, at two characters each, which makes the 200000
  // characters. Both zones must occur, as the composite record below combines them.
  for (int column = 1; column <= 100000; ++column) row += column % 2 ? "1 " : "2 ";
  // The composite record is 8 characters of zone numbers and 32 blanks, exactly 40 columns, so the
  // 1048576 bytes of \xff start at column 41. One column earlier they would fall into a field that
  // is read, and the run would fail as in `JunkInACompositeRecord`.
  const std::string zoneFile =
      "1 1 100000\nINTERNAL                                          -1\n" + row + "\n   1   2" +
      std::string(32, ' ') + std::string(1 << 20, '\xff') + "\n";
  const RunResult result = runWithZones(zoneFile, {}, budgetFile(100000, 1));
  EXPECT_EQ(result.status, 0) << result.errors;
  // Finding zones 1 and 2 and then the line end shows that the record was understood and that none
  // of the junk was taken for a further zone.
  EXPECT_NE(result.listing.find(" Composite Zone A:   1   2\r\n"), std::string::npos);
}

// One character over the limit is the shortest line that must fail. It is all blanks, so its
// length is the only thing wrong with it. The message spells the limit out as 67108864, so a
// change of `maxTextLineLength` needs a change here too.
TEST(DamagedZoneFileLines, ALineBeyondTheLimitFailsNamingItsLine) {
  const std::string zoneFile =
      "1 2 3\nCONSTANT           1\n" + std::string(maxTextLineLength + 1, ' ') + "\n";
  const RunResult result = runWithZones(zoneFile);
  EXPECT_TRUE(
      failsWith(result, "line longer than 67108864 characters (unit 10, file M2.ZON, line 3)"));
  EXPECT_EQ(result.listing, linesBeforeZoneInput(gridLine) +
                                crlfLines({" ", "             Zone Array =  1 for layer  1"}));
}

}  // namespace
}  // namespace varnostelk::testing
