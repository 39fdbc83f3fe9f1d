#include "textin/free_format.h"

#include <vector>

#include "text_input_support.h"

namespace varnostelk {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::varnostelk::testing::failureMessage;
using ::varnostelk::testing::remainingLines;
using ::varnostelk::testing::zoneText;

struct FreeCase {
  const char* text;
  std::vector<std::int32_t> expected;  // the items start as 9, 9, ...
  std::vector<std::string> linesLeft;
};

TEST(ReadFreeFormatTest, FillsTheItemsAndSkipsTheRestOfItsLastLine) {
  const FreeCase cases[] = {
      {"1 2 3\nnext", {1, 2, 3}, {"next"}},
      {"1,2,3", {1, 2, 3}, {}},
      {"1 ,  2 ,3", {1, 2, 3}, {}},
      {"\t1\t2\t\t3\t", {1, 2, 3}, {}},
      {"-5 +6 0", {-5, 6, 0}, {}},
      {"1\n2\n3 4 5\nnext", {1, 2, 3}, {"next"}},  // three lines, the 4 and 5 are skipped
      {"\n\n1 2 3", {1, 2, 3}, {}},                // empty lines hold no values
      {"1,\n2,\n3,\nnext", {1, 2, 3}, {"next"}},
      {"1\n,2,3", {1, 2, 3}, {}},  // a line end and a comma are one separator
      {"2*7 1", {7, 7, 1}, {}},
      {"2147483647*4 5\nnext", {4, 4, 4}, {"next"}},  // only the copies needed
      {"1*-3 2*0", {-3, 0, 0}, {}},
      {"1,,3", {1, 9, 3}, {}},  // an empty value keeps what the item held
      {"1, ,3", {1, 9, 3}, {}},
      {",2,3", {9, 2, 3}, {}},  // an empty value before the first comma
      {",,3", {9, 9, 3}, {}},
      {"1,\n,3", {1, 9, 3}, {}},
      {"2* 5", {9, 9, 5}, {}},  // r* alone stands for r empty values
      {"1 2*,3", {1, 9, 9}, {}},
      {"4*\nnext", {9, 9, 9}, {"next"}},
      {"1 2/ 3\nnext", {1, 2, 9}, {"next"}},  // a slash ends the read
      {"1/", {1, 9, 9}, {}},
      {"/\nnext", {9, 9, 9}, {"next"}},
      {"1 2*/", {1, 9, 9}, {}},
  };
  for (const FreeCase& c : cases) {
    auto source = zoneText(c.text);
    std::vector<std::int32_t> values(c.expected.size(), 9);
    readFreeFormat(*source, values);
    EXPECT_EQ(values, c.expected) << c.text;
    EXPECT_EQ(remainingLines(*source), c.linesLeft) << c.text;
  }
}

TEST(ReadFreeFormatTest, EveryReadStartsOnANewLine) {
  auto source = zoneText("1 2 3 4\n5 6 7\n");
  std::vector<std::int32_t> first(3);
  std::vector<std::int32_t> second(3);
  readFreeFormat(*source, first);
  readFreeFormat(*source, second);
  EXPECT_THAT(first, ElementsAre(1, 2, 3));
  EXPECT_THAT(second, ElementsAre(5, 6, 7));
}

TEST(ReadFreeFormatTest, TenStarThreeIsTenValuesThree) {
  auto source = zoneText("10*3\n");
  std::vector<std::int32_t> values(10);
  readFreeFormat(*source, values);
  EXPECT_THAT(values, ElementsAreArray(std::vector<std::int32_t>(10, 3)));
}

TEST(ReadFreeFormatTest, ValuesThatAreNotWholeNumbersAreReadFailures) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"1 x 3", "free-format value \"x\" is not a whole number"},
      {"1 2.5 3", "\"2.5\" is not a whole number"},
      {"1 1e3 3", "\"1e3\" is not a whole number"},
      {"1 - 3", "\"-\" is not a whole number"},
      {"1;2 3", "\"1;2\" is not a whole number"},
      {"1 2147483648 3", "\"2147483648\" is outside 32 bits"},
      {"1 -2147483649 3", "is outside 32 bits"},
      {"1 2*x 3", "\"2*x\" is not a whole number"},
      {"1 2**3", "\"2**3\" is not a whole number"},
      {"0*3", "\"0*3\" has a repeat count that is not a whole number from 1 to 2147483647"},
      {"-2*3", "repeat count"},
      {"+2*3", "repeat count"},
      {"*3", "repeat count"},
      {"2147483648*3", "repeat count"},
  };
  for (const auto& c : cases) {
    auto source = zoneText(std::string("first line\n") + c.text);
    source->nextLine();
    std::vector<std::int32_t> values(3);
    const std::string message = failureMessage([&] { readFreeFormat(*source, values); });
    EXPECT_THAT(message, HasSubstr(c.message)) << c.text;
    EXPECT_THAT(message, HasSubstr("(unit 10, file M2.ZON, line 2)")) << c.text;
  }
}

// Rows of a real zone file are long lines of short numbers, which the reader takes many bytes
// at a time; every value must read the same wherever it falls in the line.
TEST(ReadFreeFormatTest, LongRowsReadTheSameWhereverTheirValuesFall) {
  const std::vector<std::int32_t> numbers = {1, 0, 12, 7, 25, 3, 99,   5,  100, 4,   -2,  10,   8,
                                             0, 6, 11, 2, 9,  1, 1234, 13, 0,   999, 307, 1000, 7};
  const char* const separators[] = {" ", "  ", "\t", " \t ", ", ", ","};
  for (const char* separator : separators) {
    for (std::size_t lead = 0; lead < 18; ++lead) {
      std::string line(lead, ' ');
      std::vector<std::int32_t> expected;
      for (int pass = 0; pass < 3; ++pass) {
        for (const std::int32_t n : numbers) {
          line += std::to_string(n) + separator;
          expected.push_back(n);
        }
      }
      auto source = zoneText(line + "\nnext");
      std::vector<std::int32_t> values(expected.size(), -7);
      readFreeFormat(*source, values);
      EXPECT_EQ(values, expected) << "separator \"" << separator << "\", lead " << lead;
      EXPECT_EQ(remainingLines(*source), std::vector<std::string>{"next"});
    }
  }
}

TEST(ReadFreeFormatTest, LongRowsKeepEveryRule) {
  const std::string ones = "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 ";  // twenty values 1
  const struct {
    std::string text;
    std::vector<std::int32_t> expected;  // the items start as 9, 9, ...
    std::vector<std::string> linesLeft;
  } cases[] = {
      // The read ends inside a long line: its rest is skipped, even a value cut in two.
      {"2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 9 1 2 3 4 5 6\nnext",
       {2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4},
       {"next"}},
      {"10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26\nnext",
       {10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
       {"next"}},
      // A slash, an empty value and r*v in the middle of long runs of short values.
      {ones + "2 2 2 2 / 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3",
       [&] {
         std::vector<std::int32_t> v(20, 1);
         v.resize(24, 2);
         v.resize(30, 9);
         return v;
       }(),
       {}},
      {ones + "2 2 2,, 4 4 4 4 4 4 4 4 4 4 4 4",
       [&] {
         std::vector<std::int32_t> v(20, 1);
         v.insert(v.end(), {2, 2, 2, 9});
         v.resize(30, 4);
         return v;
       }(),
       {}},
      {ones + "3*2 5* 7 7 7 7 7 7 7 7 7 7",
       [&] {
         std::vector<std::int32_t> v(20, 1);
         v.insert(v.end(), {2, 2, 2, 9, 9, 9, 9, 9});
         v.resize(34, 7);
         return v;
       }(),
       {}},
      // A value of more digits than the fast path takes, and signs, between short ones.
      {ones + "123456789 -5 +6 007 1 1 1 1 1 1 1 1 1 1 1 1",
       [&] {
         std::vector<std::int32_t> v(20, 1);
         v.insert(v.end(), {123456789, -5, 6, 7});
         v.resize(36, 1);
         return v;
       }(),
       {}},
  };
  for (const auto& c : cases) {
    auto source = zoneText(c.text);
    std::vector<std::int32_t> values(c.expected.size(), 9);
    readFreeFormat(*source, values);
    EXPECT_EQ(values, c.expected) << c.text;
    EXPECT_EQ(remainingLines(*source), c.linesLeft) << c.text;
  }
}

TEST(ReadFreeFormatTest, AFaultInALongRowIsNamedAsInAShortOne) {
  auto source = zoneText("first line\n1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1x 1 1 1 1 1 1 1 1\n");
  source->nextLine();
  std::vector<std::int32_t> values(28);
  EXPECT_THAT(failureMessage([&] { readFreeFormat(*source, values); }),
              HasSubstr("free-format value \"1x\" is not a whole number (unit 10, file M2.ZON, "
                        "line 2)"));
}

TEST(ReadFreeFormatTest, TheEndOfTheFileBeforeEveryValueIsAReadFailure) {
  auto source = zoneText("1\n2\n");
  std::vector<std::int32_t> values(3);
  EXPECT_THAT(failureMessage([&] { readFreeFormat(*source, values); }),
              HasSubstr("the file ends after 2 of 3 values of a free-format read (unit 10, "
                        "file M2.ZON, line 2)"));
  // An empty file names line 1, the line the read needed.
  auto empty = zoneText("");
  EXPECT_THAT(
      failureMessage([&] { readFreeFormat(*empty, values); }),
      HasSubstr("after 0 of 3 values of a free-format read (unit 10, file M2.ZON, line 1)"));
}

}  // namespace
}  // namespace varnostelk
