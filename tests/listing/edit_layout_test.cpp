/*
 * Drives EditLayout::parse from tables of notation strings. An accepted layout comes back as a
 * tree of edit items, which shape flattens into one line of text so that nesting, counts and
 * literals compare as a single string. A refused layout is judged by the column and the message of
 * the LayoutSyntaxError it throws. Each row passes its notation to the failure text, so a mismatch
 * names the layout that caused it.
 */
#include "listing/edit_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnostelk {
namespace {

// One line per item: kind, repeat, width, digits, text; groups in brackets.
std::string shape(const std::vector<EditItem>& items) {
  // Indexed by the numeric value of EditKind, so the order here must follow the order of the
  // enumerators. A kind added or moved there without the same change here prints a wrong name or
  // reads past the end.
  static const char* const names[] = {"lit", "X", "/", "I", "A", "F", "G", "T", "TL", "TR", "grp"};
  std::string out;
  for (const EditItem& item : items) {
    if (!out.empty()) out += ' ';
    out += std::to_string(item.repeat) + names[static_cast<int>(item.kind)];
    // Quotes inside the text are not escaped: the literal it's prints as 1lit'it's'.
    if (item.kind == EditKind::literal) out += "'" + item.text + "'";
    // A width of 0 stands for none given, so a bare A prints as 1A. The column count of X is held
    // here and not in repeat: 21X prints as 1X21, while 25I3 prints as 25I3.
    if (item.width != 0) out += std::to_string(item.width);
    // Zero digits differ from none given, which is negative: I5.0 prints .0 and I5 prints nothing.
    if (item.digits >= 0) out += "." + std::to_string(item.digits);
    if (item.kind == EditKind::group) out += "[" + shape(item.group) + "]";
  }
  return out;
}

// Besides the items, this pins the reversion index: the position among the top-level items of the
// last group, or -1 when there is no group. In (2(I2),3(I3),A) the groups stand at 0 and 1, so the
// index is 1. A slash takes a position of its own, and two slashes in a row are two items.
TEST(EditLayoutParse, KeepsEveryItemAsWritten) {
  const struct {
    const char* notation;
    const char* shape;
    int reversionIndex;
  } cases[] = {
      {"(21X,\"Zone\",I3,\" to\",I3,\" =\",G14.5)",
       "1X21 1lit'Zone' 1I3 1lit' to' 1I3 1lit' =' 1G14.5", -1},
      {"(1X,\"Composite Zone \",A,\":\",15I4/1(18X,15I4))",
       "1X1 1lit'Composite Zone ' 1A 1lit':' 15I4 1/ 1grp[1X18 15I4]", 6},
      {"(1X / 1X, A / \" Program\")", "1X1 1/ 1X1 1A 1/ 1lit' Program'", -1},
      {"(23X,29(\"-\")//13X,\"IN:\")", "1X23 29grp[1lit'-'] 1/ 1/ 1X13 1lit'IN:'", 1},
      {"(/1(5X,25I3))", "1/ 1grp[1X5 25I3]", 1},
      {"(1X,I3,1X,25I3/1(5X,25I3))", "1X1 1I3 1X1 25I3 1/ 1grp[1X5 25I3]", 5},
      {"(2(I2),3(I3),A)", "2grp[1I2] 3grp[1I3] 1A", 1},
  };
  for (const auto& c : cases) {
    EditLayout layout = EditLayout::parse(c.notation);
    EXPECT_EQ(shape(layout.items()), c.shape) << c.notation;
    EXPECT_EQ(layout.reversionIndex(), c.reversionIndex) << c.notation;
  }
}

// Outside quotes, blanks count for nothing, even between a letter and its number, so "I 3" reads
// as I3. Inside quotes they are kept, and a doubled quote of the enclosing kind yields one. No
// comma is needed next to a slash, and a number before a slash is its repeat.
TEST(EditLayoutParse, EitherCaseBlanksAndQuotes) {
  const struct {
    const char* notation;
    const char* shape;
  } cases[] = {
      {"(2x,i3.2,a5,f10.3,g14.5,t10,tl2,tr3)", "1X2 1I3.2 1A5 1F10.3 1G14.5 1T10 1TL2 1TR3"},
      {"  ( 2 ( I 3 , 1 X ) , F 20 . 2 )   ", "2grp[1I3 1X1] 1F20.2"},
      {"(25I3)              ", "25I3"},  // a 20-column row layout field
      {"('it''s',\"say \"\"hi\"\"\",'a\"b',\"\")", "1lit'it's' 1lit'say \"hi\"' 1lit'a\"b' 1lit''"},
      {"(\"  a, (b) / \")", "1lit'  a, (b) / '"},
      {"(I3,/,I4)", "1I3 1/ 1I4"},
      {"(/,I4)", "1/ 1I4"},
      {"(3/I2)", "3/ 1I2"},
      {"(I2//)", "1I2 1/ 1/"},
      {"(I5.0,F5.0)", "1I5.0 1F5.0"},
      {"(3I2.5)", "3I2.5"},  // more minimum digits than columns is no syntax fault
      {"(2147483647(2147483647I3))", "2147483647grp[2147483647I3]"},
      {"(I2147483647)", "1I2147483647"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shape(EditLayout::parse(c.notation).items()), c.shape) << c.notation;
  }
}

TEST(EditLayoutParse, NestingUpTo32Levels) {
  // The outermost parentheses count as a level, so this reaches the limit of 32 exactly.
  std::string deepest = std::string(32, '(') + "I3" + std::string(32, ')');
  EXPECT_NO_THROW(EditLayout::parse(deepest));
  std::string tooDeep = std::string(33, '(') + "I3" + std::string(33, ')');
  try {
    EditLayout::parse(tooDeep);
    FAIL() << "accepted 33 levels";
  } catch (const LayoutSyntaxError& error) {
    // Columns count from 1, so the 33rd parenthesis, the first one too many, is the one reported.
    EXPECT_EQ(error.column(), 33u);
  }
  // A long run of opening parentheses fails at the limit, whatever follows.
  EXPECT_THROW(EditLayout::parse(std::string(100000, '(')), LayoutSyntaxError);
}

// The column points at what is wrong, not at where parsing stopped: an unclosed parenthesis is
// reported where it was opened, and a number too large at its first digit. Blank input is reported
// one past its end, so three blanks give column 4. Counts, widths and digits share one upper
// limit, 2147483647, which is accepted above and exceeded by one here.
TEST(EditLayoutParse, RejectsMalformedLayouts) {
  const struct {
    // A std::string and not a char pointer, since one row holds a zero byte that would end a C
    // string early.
    std::string notation;
    std::size_t column;
    const char* message;
  } cases[] = {
      {"", 1, "the layout is empty"},
      {"   ", 4, "the layout is empty"},
      {"I3", 1, "a layout begins with '('"},
      {"()", 1, "empty parentheses"},
      {"(1X,())", 5, "empty parentheses"},
      {"(I3,,I4)", 5, "doubled comma"},
      {"(,I3)", 2, "a comma after '('"},
      {"(I3,)", 5, "a comma before ')'"},
      {"(I3 I4)", 5, "a comma is needed between edit items"},
      {"(\"a\"\"b\" I4)", 9, "a comma is needed between edit items"},
      {"(I,I4)", 2, "I needs a width"},
      {"(I0)", 3, "a width must be at least 1"},
      {"(A0)", 3, "a width must be at least 1"},
      {"(F0.2)", 3, "a width must be at least 1"},
      {"(I3.)", 5, "a number of digits must follow '.' in I"},
      {"(F10)", 5, "F needs '.' and a number of digits"},
      {"(G14.)", 6, "a number of digits must follow '.' in G"},
      {"(G14.0)", 6, "G needs at least one significant digit"},
      {"(X)", 2, "X needs a count of columns in front of it"},
      {"(0X)", 2, "a count must be at least 1"},
      {"(0I3)", 2, "a count must be at least 1"},
      {"(0(I3))", 2, "a count must be at least 1"},
      {"(T0)", 3, "a width must be at least 1"},
      {"(TL)", 2, "TL needs a width"},
      {"(2T5)", 2, "tabbing takes no repeat count"},
      {"(29\"-\")", 2, "a repeated literal needs parentheses, as in 29(\"-\")"},
      {"(3)", 2, "a number must be followed by an edit item"},
      {"(3,I2)", 2, "a number must be followed by an edit item"},
      {"(I3", 1, "missing ')' for the '(' opened"},
      {"(I3,2(I4)", 1, "missing ')' for the '(' opened"},
      {"(2(I4)", 1, "missing ')' for the '(' opened"},
      {"(\"abc)", 2, "literal text without its closing quote"},
      {"(I3))", 5, "text after the closing parenthesis of the layout"},
      {"(I3) X", 6, "text after the closing parenthesis of the layout"},
      {"(E10.3)", 2, "unknown edit descriptor 'E'"},
      {"(D10.3)", 2, "unknown edit descriptor 'D'"},
      {"(L2)", 2, "unknown edit descriptor 'L'"},
      {"(1P,G14.5)", 3, "unknown edit descriptor 'P'"},
      {"(3Habc)", 3, "unknown edit descriptor 'H'"},
      {"(I3,:I4)", 5, "unexpected ':' in the layout"},
      {std::string("(I3,\0)", 6), 5, "unexpected byte 0 in the layout"},
      {"(2147483648I3)", 2, "number too large"},
      {"(I99999999999)", 3, "number too large"},
      {"(F10.2147483648)", 6, "number too large"},
  };
  for (const auto& c : cases) {
    try {
      EditLayout::parse(c.notation);
      // Does not end the test, so the remaining rows are still tried.
      ADD_FAILURE() << "accepted " << c.notation;
    } catch (const LayoutSyntaxError& error) {
      EXPECT_EQ(error.column(), c.column) << c.notation;
      // The text of the exception repeats the column, so both the accessor and the message have to
      // agree with the table.
      EXPECT_EQ(std::string(error.what()),
                std::string(c.message) + " at column " + std::to_string(c.column))
          << c.notation;
    }
  }
}

}  // namespace
}  // namespace varnostelk
