#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnostelk {

// One parsed edit notation, the form in which every line layout of the listing is stated
// and in which zone-array rows are read: (21X,"Zone",I3," to",I3," =",G14.5).
enum class EditKind {
  literal,   // "text" (r("text") is a group holding one literal)
  skip,      // nX: move n columns right
  slash,     // /: end the line, go on at column 1 of the next
  integer,   // Iw or Iw.m
  text,      // A (whole text) or Aw
  fixed,     // Fw.d
  general,   // Gw.d
  tab,       // Tn: go to column n
  tabLeft,   // TLn: move n columns left
  tabRight,  // TRn: move n columns right
  group,     // r(...)
};

struct EditItem {
  EditKind kind = EditKind::literal;
  std::int32_t repeat = 1;   // r of rD and r(...)
  std::int32_t width = 0;    // w of Iw, Aw, Fw.d, Gw.d; n of nX, Tn, TLn, TRn; 0 for a bare A
  std::int32_t digits = -1;  // d of Fw.d and Gw.d, m of Iw.m; -1 when not given
  std::string text;          // the characters of a literal
  std::vector<EditItem> group;
};

class LayoutSyntaxError : public std::runtime_error {
 public:
  LayoutSyntaxError(const std::string& what, std::size_t column)
      : std::runtime_error(what), column_(column) {}
  // 1-based position in the layout text where the fault was found.
  std::size_t column() const { return column_; }

 private:
  std::size_t column_;
};

class EditLayout {
 public:
  // Parses a parenthesized layout; blanks between items are ignored and letters may be of
  // either case. Throws LayoutSyntaxError on anything that is not a valid layout.
  static EditLayout parse(std::string_view notation);

  const std::vector<EditItem>& items() const { return items_; }
  // Index into items() of the last group at the outermost level, where processing resumes
  // when the layout ends while items remain; -1 when the layout has no group.
  int reversionIndex() const { return reversionIndex_; }

 private:
  std::vector<EditItem> items_;
  int reversionIndex_ = -1;
};

}  // namespace varnostelk
