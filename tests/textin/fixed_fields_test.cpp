#include "textin/fixed_fields.h"

#include "text_input_support.h"

namespace varnostelk {
namespace {

using ::testing::HasSubstr;
using ::varnostelk::testing::failureMessage;
using ::varnostelk::testing::zoneText;

struct FieldCase {
  std::string line;
  std::size_t firstColumn;
  std::size_t width;
  std::int32_t expected;
};

TEST(ReadIntegerFieldTest, ReadsWholeNumbersIgnoringBlanks) {
  const FieldCase cases[] = {
      {"1 2 ", 1, 4, 12},  // blanks inside a field are ignored
      {"    ", 1, 4, 0},
      {"", 1, 4, 0},          // the line ends before the field
      {"  7", 1, 4, 7},       // the line ends inside the field
      {"   1   2", 5, 4, 2},  // only the field's own columns count
      {"-  5", 1, 4, -5},
      {" + 5", 1, 4, 5},
      {"- 1 2", 1, 5, -12},
      {"0007", 1, 4, 7},
      {"2147483647", 1, 10, 2147483647},
      {"-2147483648", 1, 11, -2147483647 - 1},
      {"000000000000000000042", 1, 21, 42},
      {"INTERNAL          3", 11, 10, 3},
  };
  auto source = zoneText("");
  for (const FieldCase& c : cases) {
    EXPECT_EQ(readIntegerField(c.line, c.firstColumn, c.width, *source), c.expected)
        << '"' << c.line << '"';
  }
}

TEST(ReadIntegerFieldTest, AnythingElseIsAReadFailureNamingTheLine) {
  const struct {
    std::string field;
    const char* why;
  } cases[] = {
      {"12a ", "not a whole number"},
      {"1-2 ", "not a whole number"},
      {" -  ", "not a whole number"},
      {"--1 ", "not a whole number"},
      {"1.0 ", "not a whole number"},
      {"\t1  ", "not a whole number"},
      {"2147483648", "outside 32 bits"},
      {"-2147483649", "outside 32 bits"},
      {"99999999999999999999", "outside 32 bits"},
  };
  auto source = zoneText("one\ntwo\nthree\n");
  source->nextLine();
  source->nextLine();
  for (const auto& c : cases) {
    const std::string message =
        failureMessage([&] { readIntegerField("xx" + c.field, 3, c.field.size(), *source); });
    EXPECT_THAT(message, HasSubstr(c.why)) << c.field;
    EXPECT_THAT(message, HasSubstr("(unit 10, file M2.ZON, line 2)")) << c.field;
  }
  EXPECT_THAT(
      failureMessage([&] { readIntegerField("INTERNAL  abc", 11, 10, *source); }),
      HasSubstr("integer field in columns 11-20 holds \"abc\", which is not a whole number"));
}

TEST(ReadTextFieldTest, TakesExactlyItsWidthPaddedWithBlanks) {
  EXPECT_EQ(readTextField("  internal", 1, 10), "  internal");
  EXPECT_EQ(readTextField("EXTERNAL", 1, 10), "EXTERNAL  ");
  EXPECT_EQ(readTextField("CONSTANT           1(10I3)", 21, 20), "(10I3)              ");
  EXPECT_EQ(readTextField("short", 21, 20), std::string(20, ' '));
  EXPECT_EQ(readTextField("abcdef", 2, 3), "bcd");
}

}  // namespace
}  // namespace varnostelk
