/*
 * Interprets an edit layout one item and one repeat at a time over lines held in memory. One
 * reader serves all rows, so the lines taken, the end-of-input flag and the step budget carry
 * over, while the column and the value position restart with each row. Control goes down through
 * runList and runItem to readField; a false coming back up means the values are full, and an
 * exception ends the whole reading.
 */
#include "fuzz/naive_layout_reader.h"

#include <algorithm>

#include "textin/integer_text.h"

namespace varnostelk::fuzz {

namespace {

// Ends the reading but keeps the rows completed before it, whereas TooManySteps discards the whole
// result.
struct Failed {};
struct TooManySteps {};

// A group counts only when it is repeated at least once and something inside it, at any depth,
// reads an integer.
bool readsIntegers(const EditItem& item) {
  if (item.kind == EditKind::integer) return item.repeat > 0;
  if (item.kind != EditKind::group || item.repeat <= 0) return false;
  return std::any_of(item.group.begin(), item.group.end(), readsIntegers);
}

bool readsNoText(const EditItem& item) {
  switch (item.kind) {
    case EditKind::literal:
    case EditKind::text:
    case EditKind::fixed:
    case EditKind::general:
      return false;
    case EditKind::group:
      return std::all_of(item.group.begin(), item.group.end(), readsNoText);
    default:
      return true;
  }
}

class NaiveReader {
 public:
  NaiveReader(const std::vector<std::string>& lines, std::int64_t stepLimit)
      : lines_(lines), stepsLeft_(stepLimit) {}

  // One read of `values`, starting on a new line.
  void read(const EditLayout& layout, std::span<std::int32_t> values) {
    values_ = values;
    next_ = 0;
    fetched_ = false;
    column_ = 0;
    const auto& items = layout.items();
    if (!std::all_of(items.begin(), items.end(), readsNoText)) throw Failed{};
    // A layout without integer items is acceptable only when no values are wanted.
    if (!values.empty() && std::none_of(items.begin(), items.end(), readsIntegers)) {
      throw Failed{};
    }
    // True means the layout ran out before an integer item found the values full. The part from
    // the reversion index is then rerun, each time on a new line: one integer item repeated twice
    // fills 5 values as 2, 2 and 1, from three lines.
    if (runList(items, 0)) {
      const std::size_t reversion = layout.reversionIndex() < 0 ? 0 : layout.reversionIndex();
      const bool reversionReads = std::any_of(
          items.begin() + static_cast<std::ptrdiff_t>(reversion), items.end(), readsIntegers);
      while (next_ < values_.size()) {
        // Without an integer item in the rerun part, the loop could never fill the remaining
        // values.
        if (!reversionReads) throw Failed{};
        newLine();
        if (!runList(items, reversion)) break;
      }
    }
    // The read ends with its line: a line that a last slash began is passed over too.
    if (!fetched_ && !pastEnd_) fetch();
  }

  std::int64_t linesTaken() const { return taken_; }

 private:
  void step() {
    if (--stepsLeft_ < 0) throw TooManySteps{};
  }

  // Running out of lines is no failure here; readField fails only when a field is wanted from the
  // null line.
  void fetch() {
    fetched_ = true;
    if (taken_ < static_cast<std::int64_t>(lines_.size())) {
      line_ = &lines_[static_cast<std::size_t>(taken_)];
      ++taken_;
    } else {
      line_ = nullptr;
      pastEnd_ = true;
    }
  }

  void newLine() {
    if (!fetched_) fetch();
    fetched_ = false;
    column_ = 0;
  }

  bool runList(const std::vector<EditItem>& items, std::size_t first) {
    for (std::size_t i = first; i < items.size(); ++i) {
      if (!runItem(items[i])) return false;
    }
    return true;
  }

  bool runItem(const EditItem& item) {
    // A skip is one move whose width is the entire distance.
    const std::int64_t repeat = item.kind == EditKind::skip ? 1 : item.repeat;
    for (std::int64_t pass = 0; pass < repeat; ++pass) {
      step();
      switch (item.kind) {
        case EditKind::integer:
          // The stop comes at the first integer item without a value to fill, so moves and slashes
          // standing before it have already taken effect.
          if (next_ == values_.size()) return false;
          readField(item.width);
          break;
        case EditKind::group:
          if (!runList(item.group, 0)) return false;
          break;
        case EditKind::slash:
          // Past the end of the file a slash has no line left to pass over.
          if (pastEnd_) {
            column_ = 0;
          } else {
            newLine();
          }
          break;
        case EditKind::skip:
        case EditKind::tabRight:
          column_ += item.width;
          break;
        case EditKind::tabLeft:
          column_ = std::max<std::int64_t>(column_ - item.width, 0);
          break;
        case EditKind::tab:
          // Tab positions count from 1 and column_ from 0.
          column_ = item.width - 1;
          break;
        default:
          throw Failed{};
      }
    }
    return true;
  }

  void readField(std::int64_t width) {
    if (!fetched_) fetch();
    if (line_ == nullptr) throw Failed{};
    std::string_view field;
    // A field starting at or beyond the line's end is parsed as empty text, and one that crosses
    // it is cut short: at column 5 of a 7-character line, width 5 gives 2 characters. The column
    // still advances by the full width.
    if (column_ < static_cast<std::int64_t>(line_->size())) {
      field = std::string_view(*line_).substr(static_cast<std::size_t>(column_),
                                              static_cast<std::size_t>(width));
    }
    const IntegerText parsed = parseIntegerText(field);
    if (parsed.fault != IntegerTextFault::none) throw Failed{};
    values_[next_++] = parsed.value;
    column_ += width;
  }

  const std::vector<std::string>& lines_;
  std::int64_t stepsLeft_;
  std::span<std::int32_t> values_;
  std::size_t next_ = 0;
  std::int64_t taken_ = 0;
  // False while the current line has been begun but not yet taken from lines_.
  bool fetched_ = false;
  bool pastEnd_ = false;
  const std::string* line_ = nullptr;
  std::int64_t column_ = 0;
};

}  // namespace

std::optional<NaiveRowRead> readRowsNaively(const EditLayout& layout,
                                            const std::vector<std::string>& lines,
                                            std::int64_t columns, std::int64_t rowCount,
                                            std::int64_t stepLimit) {
  NaiveReader reader(lines, stepLimit);
  NaiveRowRead result;
  std::vector<std::int32_t> values(static_cast<std::size_t>(columns), 0);
  try {
    for (std::int64_t row = 1; row <= rowCount; ++row) {
      reader.read(layout, values);
      result.rows.push_back(values);
    }
  } catch (const Failed&) {
    result.failed = true;
  } catch (const TooManySteps&) {
    return std::nullopt;
  }
  // Set after a failure too, so a failed reading also reports how many lines it took.
  result.linesTaken = reader.linesTaken();
  return result;
}

}  // namespace varnostelk::fuzz
