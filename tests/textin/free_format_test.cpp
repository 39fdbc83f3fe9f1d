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
