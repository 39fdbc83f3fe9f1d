/*
 * Turns the text of an edit layout, such as (I5, 3(F10.2, 2X)/), into a tree of edit items, or
 * throws LayoutSyntaxError with the column of the first fault met. EditLayout::parse runs a
 * one-use parser over the text; parseList and parseItem call each other, so a parenthesized group
 * becomes an item holding its own list. The parsing methods share one position, which moves only
 * forward, so a method that may report a fault in what it has already passed saves the index
 * first. Once the tree is built, parse notes the last group of the outermost list.
 */
#include "listing/edit_layout.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace varnostelk {

namespace {

// Deep enough for any layout a person writes; bounds the parser's recursion on junk input.
constexpr int maxGroupDepth = 32;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The cast keeps bytes above 127 from showing as negative numbers where char is signed: byte 0xC8
// gives "byte 200", not "byte -56".
std::string quoted(char c) {
  if (c >= ' ' && c <= '~') return std::string("'") + c + "'";
  return "byte " + std::to_string(static_cast<unsigned char>(c));
}

// Recursive descent over the layout text. Blanks outside literals carry no meaning, so every
// read of a character goes through skipBlanks().
class LayoutParser {
 public:
  // Keeps a view, not a copy, so the text must outlive the parser. Literals are copied into the
  // items, which therefore do not depend on it.
  explicit LayoutParser(std::string_view text) : text_(text) {}

  std::vector<EditItem> parseWhole() {
    skipBlanks();
    if (atEnd()) fail("the layout is empty", pos_);
    if (text_[pos_] != '(') fail("a layout begins with '('", pos_);
    std::size_t open = pos_++;
    std::vector<EditItem> items = parseList(1, open);
    skipBlanks();
    if (!atEnd()) fail("text after the closing parenthesis of the layout", pos_);
    return items;
  }

 private:
  // What came before the current position inside a parenthesized list; decides where a
  // comma may stand and where one is needed.
  enum class Previous { opening, item, slash, comma };

  // Indexes count from 0 and columns from 1. A fault at the end of the text is reported one column
  // past its last character.
  [[noreturn]] void fail(const std::string& what, std::size_t index) const {
    throw LayoutSyntaxError(what + " at column " + std::to_string(index + 1), index + 1);
  }

  bool atEnd() const { return pos_ >= text_.size(); }

  void skipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }

  // Leaves the position on the character it returns, so a caller can save pos_ straight afterwards
  // as that character's index. '\0' is also what a NUL byte in the text gives; only atEnd() tells
  // the two apart.
  char peekUpper() {
    skipBlanks();
    return atEnd() ? '\0' : upper(text_[pos_]);
  }

  // An unsigned number, or nothing when no digit stands here.
  std::optional<std::int32_t> readNumber() {
    skipBlanks();
    if (atEnd() || !isDigit(text_[pos_])) return std::nullopt;
    std::size_t start = pos_;
    std::int64_t value = 0;
    while (!atEnd() && isDigit(text_[pos_])) {
      value = value * 10 + (text_[pos_] - '0');
      // Checked after each digit, so the 64-bit value cannot overflow however long the digits run,
      // and the cast below loses nothing.
      if (value > std::numeric_limits<std::int32_t>::max()) {
        fail("number too large", start);
      }
      ++pos_;
      // Blanks between digits are passed over too: "1 2" reads as 12.
      skipBlanks();
    }
    return static_cast<std::int32_t>(value);
  }

  std::int32_t readWidth(const char* descriptor, std::size_t descriptorIndex) {
    std::size_t at = pos_;
    std::optional<std::int32_t> width = readNumber();
    if (!width) fail(std::string(descriptor) + " needs a width", descriptorIndex);
    if (*width == 0) fail("a width must be at least 1", at);
    return *width;
  }

  // ".d" of Fw.d and Gw.d, ".m" of Iw.m; nullopt when no point follows.
  std::optional<std::int32_t> readDecimals(const char* descriptor, bool required) {
    skipBlanks();
    if (atEnd() || text_[pos_] != '.') {
      if (required) fail(std::string(descriptor) + " needs '.' and a number of digits", pos_);
      return std::nullopt;
    }
    ++pos_;
    std::size_t at = pos_;
    std::optional<std::int32_t> digits = readNumber();
    if (!digits) fail(std::string("a number of digits must follow '.' in ") + descriptor, at);
    return digits;
  }

  // Expects the position on the opening quote. It reads text_ directly, without skipBlanks(), so
  // blanks inside the literal are kept. The other kind of quote is ordinary text: 'it''s' and
  // "it's" both give it's.
  std::string readLiteral() {
    char quote = text_[pos_];
    std::size_t open = pos_++;
    std::string value;
    for (;;) {
      if (atEnd()) fail("literal text without its closing quote", open);
      char c = text_[pos_++];
      if (c == quote) {
        if (!atEnd() && text_[pos_] == quote) {
          value += quote;  // a doubled quote stands for one
          ++pos_;
          continue;
        }
        return value;
      }
      value += c;
    }
  }

  // Items up to and including the closing parenthesis of the list opened at `open`.
  std::vector<EditItem> parseList(int depth, std::size_t open) {
    std::vector<EditItem> items;
    Previous previous = Previous::opening;
    for (;;) {
      char c = peekUpper();
      std::size_t at = pos_;
      if (atEnd()) fail("missing ')' for the '(' opened", open);
      if (c == ')') {
        if (previous == Previous::opening) fail("empty parentheses", open);
        if (previous == Previous::comma) fail("a comma before ')'", at);
        ++pos_;
        return items;
      }
      if (c == ',') {
        if (previous == Previous::opening) fail("a comma after '('", at);
        if (previous == Previous::comma) fail("doubled comma", at);
        ++pos_;
        previous = Previous::comma;
        continue;
      }
      // A slash needs no comma on either side, so (I5/I5) and (I5,/,I5) are both accepted.
      if (c == '/') {
        ++pos_;
        EditItem slash;
        slash.kind = EditKind::slash;
        items.push_back(std::move(slash));
        previous = Previous::slash;
        continue;
      }
      if (previous == Previous::item) fail("a comma is needed between edit items", at);
      items.push_back(parseItem(depth));
      // A slash with a count, as in 2/, comes through parseItem rather than the branch above. It
      // still needs a comma after an item, but what follows it needs none.
      previous = items.back().kind == EditKind::slash ? Previous::slash : Previous::item;
    }
  }

  EditItem parseItem(int depth) {
    skipBlanks();
    std::size_t countAt = pos_;
    std::optional<std::int32_t> count = readNumber();
    if (count && *count == 0) fail("a count must be at least 1", countAt);
    char c = peekUpper();
    std::size_t at = pos_;
    // The list has already dealt with ',' and ')' where no count stands, so this catches a lone
    // number, as in (I5,3).
    if (atEnd() || (count && (c == ',' || c == ')'))) {
      fail("a number must be followed by an edit item", countAt);
    }
    EditItem item;
    item.repeat = count.value_or(1);
    switch (c) {
      case '(': {
        // The outermost parentheses are level 1, so 32 levels are accepted in all, and the 33rd
        // '(' fails before the parser recurses again.
        if (depth >= maxGroupDepth) {
          fail("groups nested deeper than " + std::to_string(maxGroupDepth) + " levels", at);
        }
        ++pos_;
        item.kind = EditKind::group;
        item.group = parseList(depth + 1, at);
        return item;
      }
      case '"':
      case '\'':
        if (count) fail("a repeated literal needs parentheses, as in 29(\"-\")", countAt);
        item.kind = EditKind::literal;
        item.text = readLiteral();
        return item;
      case '/':
        ++pos_;
        item.kind = EditKind::slash;
        return item;
      case 'X':
        // The number in front of X is the distance, not a repeat count.
        if (!count) fail("X needs a count of columns in front of it", at);
        ++pos_;
        item.kind = EditKind::skip;
        // 5X becomes one skip of width 5, not five skips of width 1.
        item.repeat = 1;
        item.width = *count;
        return item;
      case 'I':
        ++pos_;
        item.kind = EditKind::integer;
        item.width = readWidth("I", at);
        // m above w is no fault of the layout: a read takes Iw.m as Iw, and a write of more
        // digits than the field holds fills it with asterisks.
        if (std::optional<std::int32_t> m = readDecimals("I", false)) item.digits = *m;
        return item;
      case 'A': {
        ++pos_;
        item.kind = EditKind::text;
        skipBlanks();
        std::size_t widthAt = pos_;
        if (std::optional<std::int32_t> w = readNumber()) {
          if (*w == 0) fail("a width must be at least 1", widthAt);
          item.width = *w;
        }
        return item;
      }
      case 'F':
      case 'G': {
        const char* name = c == 'F' ? "F" : "G";
        ++pos_;
        item.kind = c == 'F' ? EditKind::fixed : EditKind::general;
        item.width = readWidth(name, at);
        skipBlanks();
        // Saved now because readDecimals moves past the digits. It is used only once a point has
        // been found, so the + 1 does land after it. G10.0 is refused here, while F10.0 passes.
        std::size_t digitsAt = pos_ + 1;  // just after the point
        item.digits = *readDecimals(name, true);
        if (c == 'G' && item.digits == 0) {
          fail("G needs at least one significant digit", digitsAt);
        }
        return item;
      }
      case 'T': {
        if (count) fail("tabbing takes no repeat count", countAt);
        ++pos_;
        char next = peekUpper();
        const char* name = "T";
        item.kind = EditKind::tab;
        if (next == 'L' || next == 'R') {
          ++pos_;
          name = next == 'L' ? "TL" : "TR";
          item.kind = next == 'L' ? EditKind::tabLeft : EditKind::tabRight;
        }
        item.width = readWidth(name, at);
        return item;
      }
      default:
        if (c >= 'A' && c <= 'Z') fail("unknown edit descriptor " + quoted(c), at);
        // Shows the character as written, not its upper-case form; text_[at] exists because the
        // end of the text was ruled out above.
        fail("unexpected " + quoted(text_[at]) + " in the layout", at);
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

EditLayout EditLayout::parse(std::string_view notation) {
  EditLayout layout;
  layout.items_ = LayoutParser(notation).parseWhole();
  // Later groups overwrite earlier ones, and groups nested inside others are not looked at:
  // (I5,2(F8.2),3(A4),I3) gives 2, the index of 3(A4). Without a group the index keeps its initial
  // value.
  for (std::size_t i = 0; i < layout.items_.size(); ++i) {
    if (layout.items_[i].kind == EditKind::group) layout.reversionIndex_ = static_cast<int>(i);
  }
  return layout;
}

}  // namespace varnostelk
