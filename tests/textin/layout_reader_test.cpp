#include "textin/layout_reader.h"

#include <string>
#include <vector>

#include "text_input_support.h"
#include "textin/fixed_fields.h"

namespace varnostelk {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::varnostelk::testing::failureMessage;
using ::varnostelk::testing::remainingLines;
using ::varnostelk::testing::zoneText;

struct LayoutCase {
  const char* layout;
  const char* text;
  std::vector<std::int32_t> expected;  // the items start as 9, 9, ...
  std::vector<std::string> linesLeft;
};

TEST(ReadWithLayoutTest, ReadsIntegerFieldsByTheLayout) {
  const LayoutCase cases[] = {
      {"(3I3)", "  1  2  3  4\nnext", {1, 2, 3}, {"next"}},
      {"(3I3)", "  1 2  3", {1, 2, 3}, {}},
      {"(I4)", "1 2 ", {12}, {}},       // blanks inside a field are ignored
      {"(3I3)", "  1", {1, 0, 0}, {}},  // a short line reads as padded with blanks
      {"(3I3)", "\n", {0, 0, 0}, {}},
      {"(I3.2, i3)", "  5 -6", {5, -6}, {}},    // Iw.m reads as Iw; either case
      {"(3I2.5)", " 1 2-3 4", {1, 2, -3}, {}},  // ... even when m is above w
      {"(1X, 2I2)", "x 1 2", {1, 2}, {}},
      {"(2(2X,I1))", "ab1cd2", {1, 2}, {}},
      {"(T4,I2,TL4,I2)", "123456", {45, 23}, {}},
      {"(TR2,I1,T1,I1)", "7x5", {5, 7}, {}},
      {"(10X,TL20,I1)", "4", {4}, {}},  // a left tab stops at column 1
      {"(2I2/2I2)", " 1 2 9\n 3 4\nnext", {1, 2, 3, 4}, {"next"}},
      {"(/I2)", "99\n 5\nnext", {5}, {"next"}},
      {"(3/I2)", "1\n2\n3\n 4\nnext", {4}, {"next"}},  // a repeated slash
      // The layout ends while values remain: the whole layout again on the next line.
      {"(2I2)", " 1 2 0\n 3 4\n 5\nnext", {1, 2, 3, 4, 5}, {"next"}},
      // ... or its last outermost group, with its repeat count, and what follows it.
      {"(I2,2(1X,I1),I3)", " 1 2 3  4\n 5 6  7\n 8\nnext", {1, 2, 3, 4, 5, 6, 7, 8}, {"next"}},
      {"(I1,(I2))", "1 2\n 3\n 4", {1, 2, 3, 4}, {}},
      // A slash after the last value is obeyed: the line it starts is passed over.
      {"(2I2/)", " 1 2\nskipped\nnext", {1, 2}, {"next"}},
      {"(2I2/)", " 1 2", {1, 2}, {}},  // ... and may meet the end of the file
      {"(2I2//)", " 1 2\nskipped\nskipped\nnext", {1, 2}, {"next"}},
      {"(2I2/)", " 1 2\nskipped\n 3 4\nskipped\nnext", {1, 2, 3, 4}, {"next"}},
      // Nothing after the last value is read beyond its line.
      {"(I2,5X,I2)", " 1\nnext", {1}, {"next"}},
  };
  for (const LayoutCase& c : cases) {
    auto source = zoneText(c.text);
    std::vector<std::int32_t> values(c.expected.size(), 9);
    readWithLayout(*source, EditLayout::parse(c.layout), values);
    EXPECT_EQ(values, c.expected) << c.layout << " on " << c.text;
    EXPECT_EQ(remainingLines(*source), c.linesLeft) << c.layout << " on " << c.text;
  }
}

TEST(ReadWithLayoutTest, EveryReadStartsOnANewLine) {
  auto source = zoneText("  1  2  3\n  4  5  6\n");
  const EditLayout layout = EditLayout::parse("(2I3)");
  std::vector<std::int32_t> first(2);
  std::vector<std::int32_t> second(2);
  readWithLayout(*source, layout, first);
  readWithLayout(*source, layout, second);
  EXPECT_THAT(first, ElementsAre(1, 2));
  EXPECT_THAT(second, ElementsAre(4, 5));
}

// Huge counts are worked out, not counted through one by one.
TEST(ReadWithLayoutTest, HugeRepeatCountsAndSkipsEndPromptly) {
  const LayoutCase cases[] = {
      {"(2147483647I1)", "123456", {1, 2, 3}, {}},
      {"(2147483647(2147483647(I1)))", "123\nnext", {1, 2, 3}, {"next"}},
      {"(I1,2147483647X,I1)", "12", {1, 0}, {}},
      {"(2147483647(2147483647(2147483647X)),T2,I1)", "12", {2}, {}},
      {"(2147483647(2147483647X),TL2147483647,I1)", "12", {0}, {}},
      {"(2147483647(2147483647(TR2147483647,TL2147483647)),I1)", "12", {1}, {}},
      {"(I1,2147483647(/),I1)", "1\n2\n3", {1}, {}},  // the slashes run into the end of file
      {"(I1,2147483647(2X/))", "1\n2\n3", {1}, {}},
      // Saturated skips added to saturated skips stay saturated.
      {"(6(74863647(4547748(74836X))),I1)", "12", {0}, {}},
      {"(6(74863647(4547748(74836X))),TL2147483647,I1)", "12", {0}, {}},
  };
  for (const LayoutCase& c : cases) {
    auto source = zoneText(c.text);
    std::vector<std::int32_t> values(c.expected.size(), 9);
    readWithLayout(*source, EditLayout::parse(c.layout), values);
    EXPECT_EQ(values, c.expected) << c.layout;
    EXPECT_EQ(remainingLines(*source), c.linesLeft) << c.layout;
  }
}

TEST(ReadWithLayoutTest, LayoutsThatCannotReadWholeNumbersAreReadFailures) {
  const struct {
    const char* layout;
    const char* message;
  } cases[] = {
      {"(F5.1)", "the row layout holds a real-number field (F), which cannot read whole numbers"},
      {"(3I2,G10.3)", "a real-number field (G)"},
      {"(A)", "a text field (A)"},
      {"(I2,2(A3))", "a text field (A)"},
      {"(\"x\",I2)", "a quoted text"},
      {"(5X)", "the row layout has no integer field"},
      {"(/)", "the row layout has no integer field"},
      {"(I2,2(1X))", "the last group of the row layout has no integer field to read 2 more values"},
  };
  for (const auto& c : cases) {
    auto source = zoneText("first\n 1 2 3 4\n 5 6\n");
    source->nextLine();
    std::vector<std::int32_t> values(3);
    const std::string message =
        failureMessage([&] { readWithLayout(*source, EditLayout::parse(c.layout), values); });
    EXPECT_THAT(message, HasSubstr(c.message)) << c.layout;
    EXPECT_THAT(message, HasSubstr("(unit 10, file M2.ZON, line")) << c.layout;
  }
}

// Plain fields are read straight from the line, all others by the field rules: both must give
// what the field rules give, value or failure, for fields of every shape.
TEST(ReadWithLayoutTest, EveryFieldReadsAsTheFieldRulesSay) {
  const char* const fields[] = {"          ",  "         7",  "-7        ", "  +12     ",
                                "   -0     ",  "123456789 ",  "1234567890", "2147483647",
                                "-2147483648", "2147483648",  "1 2       ", "  - 5     ",
                                "   -      ",  "   +      ",  "--5       ", "5-        ",
                                "  1x      ",  "\t1        ", "  007     ", "000000000012"};
  for (const char* field : fields) {
    const std::string text = std::string("first\n") + field;
    auto expectedSource = zoneText(text);
    expectedSource->nextLine();
    const std::string line(*expectedSource->nextLine());
    std::int32_t expected = 0;
    std::string expectedFailure;
    try {
      expected = readIntegerField(line, 1, 12, *expectedSource);
    } catch (const RunFailure& failure) {
      expectedFailure = failure.what();
    }
    auto source = zoneText(text);
    source->nextLine();
    std::vector<std::int32_t> values(1, 9);
    std::string failure;
    try {
      readWithLayout(*source, EditLayout::parse("(I12)"), values);
    } catch (const RunFailure& caught) {
      failure = caught.what();
    }
    EXPECT_EQ(failure, expectedFailure) << '"' << field << '"';
    if (expectedFailure.empty()) {
      EXPECT_EQ(values[0], expected) << '"' << field << '"';
    }
  }
}

TEST(ReadWithLayoutTest, BadFieldsAndTheEndOfTheFileAreReadFailures) {
  auto source = zoneText("first\n  1  x\n");
  source->nextLine();
  std::vector<std::int32_t> values(2);
  EXPECT_THAT(failureMessage([&] { readWithLayout(*source, EditLayout::parse("(2I3)"), values); }),
              HasSubstr("integer field in columns 4-6 holds \"  x\", which is not a whole number "
                        "(unit 10, file M2.ZON, line 2)"));

  auto shortFile = zoneText(" 1\n 2\n");
  std::vector<std::int32_t> three(3);
  EXPECT_THAT(
      failureMessage([&] { readWithLayout(*shortFile, EditLayout::parse("(I2)"), three); }),
      HasSubstr("the file ends after 2 of 3 values of a read with a row layout (unit 10, file "
                "M2.ZON, line 2)"));

  // An empty file names line 1, the line the read needed.
  auto empty = zoneText("");
  EXPECT_THAT(failureMessage([&] { readWithLayout(*empty, EditLayout::parse("(I2)"), three); }),
              HasSubstr("after 0 of 3 values of a read with a row layout (unit 10, file M2.ZON, "
                        "line 1)"));
}

}  // namespace
}  // namespace varnostelk
