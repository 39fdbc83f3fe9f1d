#include "listing/write_statement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnostelk {
namespace {

// The bytes of the given lines, each ending in CR LF.
std::string lines(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& text : texts) out += text + "\r\n";
  return out;
}

std::string layoutWrite(std::string_view notation, const std::vector<Item>& items) {
  StringSink sink;
  writeLayout(sink, EditLayout::parse(notation), items);
  return sink.text();
}

std::string freeWrite(const std::vector<Item>& items, std::size_t width = 80) {
  StringSink sink(width);
  writeFree(sink, items);
  return sink.text();
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Fields of I3 (or wider) for the numbers first..last.
std::string fields(int first, int last, int width = 3) {
  std::string out;
  for (int n = first; n <= last; ++n) {
    char field[16];
    std::snprintf(field, sizeof(field), "%*d", width, n);
    out += field;
  }
  return out;
}

std::vector<Item> numbers(int first, int last) {
  std::vector<Item> items;
  for (int n = first; n <= last; ++n) items.emplace_back(std::int32_t{n});
  return items;
}

TEST(WriteLayout, FieldsAndLiteralsInOrder) {
  EXPECT_EQ(layoutWrite("(21X,\"Zone\",I3,\" to\",I3,\" =\",G14.5)",
                        {std::int32_t{3}, std::int32_t{0}, 1234.567}),
            lines({blanks(21) + "Zone  3 to  0 =    1234.6    "}));
  // Literals after the last data item are still written before the layout ends.
  EXPECT_EQ(layoutWrite("(1X, I3, \" layers\", I10, \" rows\", I10, \" columns\")",
                        {std::int32_t{3}, std::int32_t{100}, std::int32_t{200}}),
            lines({"   3 layers       100 rows       200 columns"}));
  EXPECT_EQ(layoutWrite("(A3,\"|\",A6,\"|\",A)", {"abcdef", "abc", ""}), lines({"abc|   abc|"}));
  EXPECT_EQ(layoutWrite("(I5.3,F20.2)", {std::int32_t{7}, 12.345f}),
            lines({"  007               12.35"}));
  // More minimum digits than the field has columns: the field is filled with asterisks.
  EXPECT_EQ(layoutWrite("(I3.4,I2)", {std::int32_t{7}, std::int32_t{8}}), lines({"*** 8"}));
}

TEST(WriteLayout, ItemsRunningOutEndTheStatement) {
  // The line ends after the last field written, and nothing later in the layout is written.
  EXPECT_EQ(
      layoutWrite("(5X,\"Zone \",A,\" consists of the following numeric zones:\"/"
                  "1(5X,15I4))",
                  {"A", std::int32_t{1}, std::int32_t{2}, std::int32_t{3}}),
      lines({"     Zone A consists of the following numeric zones:", blanks(5) + fields(1, 3, 4)}));
  // Literals before the data item without an item are written.
  EXPECT_EQ(layoutWrite("(\"a\",I2,\"b\",I2,\"c\")", {std::int32_t{1}}), lines({"a 1b"}));
  EXPECT_EQ(layoutWrite("(1X,A)", {}), lines({""}));
  // A slash obeyed before the items run out leaves an empty line.
  EXPECT_EQ(layoutWrite("(1X,I3,1X,25I3/1(5X,25I3))", numbers(1, 26)),
            lines({" " + fields(1, 1) + " " + fields(2, 26), ""}));
}

TEST(WriteLayout, ReversionToTheLastTopLevelGroup) {
  EXPECT_EQ(layoutWrite("(1X,I3,1X,25I3/1(5X,25I3))", numbers(1, 60)),
            lines({" " + fields(1, 1) + " " + fields(2, 26), blanks(5) + fields(27, 51),
                   blanks(5) + fields(52, 60)}));
  EXPECT_EQ(layoutWrite("(1X,\"Composite Zone \",A,\":\",15I4/1(18X,15I4))",
                        [] {
                          std::vector<Item> items{"B"};
                          for (Item n : numbers(1, 17)) items.push_back(n);
                          return items;
                        }()),
            lines({" Composite Zone B:" + fields(1, 15, 4), blanks(18) + fields(16, 17, 4)}));
  // The group keeps its repeat count, and what follows it is processed too.
  EXPECT_EQ(layoutWrite("(I2,2(I3),\"|\")", numbers(1, 6)), lines({" 1  2  3|", "  4  5|", "  6"}));
  // Without a group the whole layout is used again.
  EXPECT_EQ(layoutWrite("(\"<\",I3)", numbers(1, 3)), lines({"<  1", "<  2", "<  3"}));
}

TEST(WriteLayout, LayoutsWithoutDataItems) {
  EXPECT_EQ(layoutWrite("(23X,\"Budget Term\",5X,\"Flow (L**3/T)\"/23X,29(\"-\")//13X,\"IN:\"/13X,"
                        "\"---\")",
                        {}),
            lines({blanks(23) + "Budget Term" + blanks(5) + "Flow (L**3/T)",
                   blanks(23) + std::string(29, '-'), "", blanks(13) + "IN:", blanks(13) + "---"}));
  EXPECT_EQ(layoutWrite("(\"1\")", {}), lines({"1"}));
}

TEST(WriteLayout, LeadingSlash) {
  EXPECT_EQ(layoutWrite("(/1(5X,25I3))", numbers(1, 2)), lines({"", blanks(5) + "  1  2"}));
  EXPECT_EQ(layoutWrite("(/1(5X,25I3))", {}), lines({"", ""}));
}

TEST(WriteLayout, PageMarkAndWholeText) {
  std::string name = "M2.ZON" + blanks(74);
  EXPECT_EQ(layoutWrite("(\"1\"/1X,A)", {name}), lines({"1", " " + name}));
  // Every character of a text is written, zero bytes included.
  std::string binary("a\0b  ", 5);
  EXPECT_EQ(layoutWrite("(1X,A)", {binary}), lines({" " + binary}));
}

TEST(WriteLayout, SkippedColumnsBecomeBlanksOnlyBeforeWhatIsWritten) {
  EXPECT_EQ(layoutWrite("(1X,A)", {""}), lines({" "}));
  EXPECT_EQ(layoutWrite("(1X,\"\")", {}), lines({" "}));
  EXPECT_EQ(layoutWrite("(\"ab\",3X)", {}), lines({"ab"}));
  EXPECT_EQ(layoutWrite("(1X / 1X, A / \" Program\" / \" data.\")", {blanks(3) + "v1"}),
            lines({"", "    v1", " Program", " data."}));
}

TEST(WriteLayout, TabbingMovesTheColumn) {
  EXPECT_EQ(layoutWrite("(\"abcdef\",T3,\"XY\",TL1,\"Z\",TR2,\"!\")", {}), lines({"abXZef!"}));
  EXPECT_EQ(layoutWrite("(\"ab\",T6,\"c\")", {}), lines({"ab   c"}));
  EXPECT_EQ(layoutWrite("(\"ab\",T9)", {}), lines({"ab"}));
  EXPECT_EQ(layoutWrite("(\"ab\",TL5,\"c\")", {}), lines({"cb"}));
  EXPECT_EQ(layoutWrite("(\"abcdef\",T2,I3)", {std::int32_t{42}}), lines({"a 42ef"}));
}

TEST(WriteLayout, HugeRepeatCountsStopWhenTheItemsRunOut) {
  EXPECT_EQ(layoutWrite("(2147483647I3)", numbers(1, 2)), lines({"  1  2"}));
  EXPECT_EQ(layoutWrite("(2147483647(2147483647(1X,I3)))", numbers(1, 2)), lines({"   1   2"}));
}

TEST(WriteLayout, ProgrammingErrorsThrowInsteadOfLooping) {
  const struct {
    const char* notation;
    std::vector<Item> items;
  } cases[] = {
      {"(\"x\")", {std::int32_t{1}}},        // no data item for the item
      {"(I3,2(\"-\"))", numbers(1, 2)},      // the reversion group has no data item
      {"(2147483647(\"-\"))", {}},           // a line without end
      {"(2147483647(2147483647(1X)))", {}},  // moves without end
      {"(2147483647(2147483647(/)))", {}},   // lines without end
      {"(I3)", {"text"}},                    // kinds that do not pair
      {"(A)", {std::int32_t{1}}},
      {"(F5.1)", {std::int32_t{1}}},
      {"(G14.5)", {"text"}},
      {"(I3)", {1.0}},
  };
  for (const auto& c : cases) {
    StringSink sink;
    EXPECT_THROW(writeLayout(sink, EditLayout::parse(c.notation), c.items), std::logic_error)
        << c.notation;
  }
}

TEST(WriteFree, Texts) {
  EXPECT_EQ(freeWrite({" The zone file is:"}), lines({"  The zone file is:"}));
  EXPECT_EQ(freeWrite({"CELL-BY-CELL FLOW TERM FILE WAS EMPTY"}, 79),
            lines({" CELL-BY-CELL FLOW TERM FILE WAS EMPTY"}));
  EXPECT_EQ(freeWrite({"ab", "cd", ""}), lines({" abcd"}));
  EXPECT_EQ(freeWrite({""}), lines({" "}));
}

TEST(WriteFree, NoItemsWritesOneBlank) { EXPECT_EQ(freeWrite({}), lines({" "})); }

TEST(WriteFree, LongTextsAreSplit) {
  std::string name = "M2.ZON" + blanks(74);
  EXPECT_EQ(freeWrite({name}), lines({" " + name.substr(0, 79), "  "}));
  std::string marked = std::string(79, 'a') + "b";
  EXPECT_EQ(freeWrite({marked}), lines({" " + std::string(79, 'a'), " b"}));
  EXPECT_EQ(freeWrite({marked}, 79), lines({" " + std::string(78, 'a'), " ab"}));
  std::string longText = std::string(79, 'x') + std::string(79, 'y') + "z";
  EXPECT_EQ(freeWrite({longText}),
            lines({" " + std::string(79, 'x'), " " + std::string(79, 'y'), " z"}));
  // Exactly a line's worth is not split.
  EXPECT_EQ(freeWrite({std::string(79, 'x')}), lines({" " + std::string(79, 'x')}));
}

TEST(WriteFree, TextThatDoesNotFitStartsANewLine) {
  EXPECT_EQ(freeWrite({"abc", std::string(76, 'x')}), lines({" abc" + std::string(76, 'x')}));
  EXPECT_EQ(freeWrite({"abc", std::string(77, 'x')}), lines({" abc", " " + std::string(77, 'x')}));
}

TEST(WriteFree, Integers) {
  EXPECT_EQ(freeWrite({"Layers:", std::int32_t{3}}), lines({" Layers:           3"}));
  EXPECT_EQ(freeWrite({std::int32_t{-5}, std::int32_t{7}}), lines({"          -5           7"}));
  // An integer that does not fit starts a new line, without a leading blank.
  std::string seventy(70, 'x');
  EXPECT_EQ(freeWrite({seventy, std::int32_t{7}}), lines({" " + seventy, "           7"}));
  std::string sixtySeven(67, 'x');
  EXPECT_EQ(freeWrite({sixtySeven, std::int32_t{7}}), lines({" " + sixtySeven + "           7"}));
}

TEST(WriteFree, RealsAreNotFreeFormItems) {
  StringSink sink;
  EXPECT_THROW(writeFree(sink, {1.0}), std::logic_error);
  EXPECT_THROW(writeFree(sink, {1.0f}), std::logic_error);
}

}  // namespace
}  // namespace varnostelk
