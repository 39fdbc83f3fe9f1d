#include "listing/write_statement.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "listing/number_format.h"

namespace varnostelk {

namespace {

// Guards against layouts that would never finish or fill memory (a programming error in a
// layout, never the effect of input data): the columns of one line, and the literals,
// moves and groups processed without an item being taken.
constexpr std::size_t maxLineColumns = std::size_t{1} << 20;
constexpr std::uint64_t maxStepsWithoutItem = std::uint64_t{1} << 20;

bool isDataItem(EditKind kind) {
  return kind == EditKind::integer || kind == EditKind::text || kind == EditKind::fixed ||
         kind == EditKind::general;
}

// How many data fields one pass over items[from..] holds, saturating.
std::uint64_t countDataItems(const std::vector<EditItem>& items, std::size_t from = 0) {
  constexpr std::uint64_t saturated = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t count = 0;
  for (std::size_t i = from; i < items.size(); ++i) {
    const EditItem& item = items[i];
    std::uint64_t repeat = static_cast<std::uint64_t>(std::max(item.repeat, 0));
    if (isDataItem(item.kind)) {
      count += repeat;
    } else if (item.kind == EditKind::group) {
      count += repeat * countDataItems(item.group);  // both factors are below 2^32
    }
    count = std::min(count, saturated);
  }
  return count;
}

const char* describe(EditKind kind) {
  switch (kind) {
    case EditKind::integer:
      return "I";
    case EditKind::text:
      return "A";
    case EditKind::fixed:
      return "F";
    default:
      return "G";
  }
}

const char* describe(const Item& item) {
  switch (item.index()) {
    case 0:
      return "an integer";
    case 1:
      return "a real";
    case 2:
      return "a short real";
    default:
      return "a text";
  }
}

class LayoutWriter {
 public:
  LayoutWriter(LineSink& sink, std::span<const Item> items) : sink_(sink), items_(items) {}

  void run(const EditLayout& layout) {
    const std::vector<EditItem>& all = layout.items();
    std::size_t resumeAt = layout.reversionIndex() < 0 ? 0 : layout.reversionIndex();
    if (runList(all, 0)) {
      // Items left when the layout ends: it is taken again from its last group, which must
      // take some (checked before the line is written).
      if (next_ < items_.size() && countDataItems(all, resumeAt) == 0) {
        throw std::logic_error("layout without a data edit item to take the remaining items");
      }
      while (next_ < items_.size()) {
        endLine();
        if (!runList(all, resumeAt)) break;
      }
    }
    endLine();
  }

 private:
  // False when a data edit item found no item left: the statement ends there.
  bool runList(const std::vector<EditItem>& list, std::size_t from) {
    for (std::size_t i = from; i < list.size(); ++i) {
      if (!runItem(list[i])) return false;
    }
    return true;
  }

  bool runItem(const EditItem& edit) {
    for (std::int32_t pass = 0; pass < edit.repeat; ++pass) {
      if (isDataItem(edit.kind)) {
        if (next_ == items_.size()) return false;
        steps_ = 0;
        writeField(edit, items_[next_++]);
        continue;
      }
      countStep();
      switch (edit.kind) {
        case EditKind::literal:
          put(edit.text);
          break;
        case EditKind::skip:
        case EditKind::tabRight:
          moveTo(column_ + static_cast<std::size_t>(std::max(edit.width, 0)));
          break;
        case EditKind::tab:
          moveTo(static_cast<std::size_t>(std::max(edit.width, 1)) - 1);
          break;
        case EditKind::tabLeft:
          column_ -= std::min(column_, static_cast<std::size_t>(std::max(edit.width, 0)));
          break;
        case EditKind::slash:
          endLine();
          break;
        case EditKind::group:
          if (!runList(edit.group, 0)) return false;
          break;
        default:
          break;
      }
    }
    return true;
  }

  void writeField(const EditItem& edit, const Item& item) {
    // A field at the end of the line, the usual case, is written onto the line itself; one
    // over earlier text (after tabbing left) or past the end goes through a text of its own.
    const bool atEnd = column_ == line_.size();
    std::string& out = atEnd ? line_ : field_;
    if (!atEnd) field_.clear();
    const auto finish = [&] {
      if (atEnd) {
        column_ = line_.size();
      } else {
        put(field_);
      }
    };
    switch (edit.kind) {
      case EditKind::integer:
        if (const std::int32_t* value = std::get_if<std::int32_t>(&item)) {
          checkRoom(edit.width);
          appendInteger(out, edit.width, edit.digits < 0 ? 1 : edit.digits, *value);
          return finish();
        }
        break;
      case EditKind::text:
        if (const std::string_view* value = std::get_if<std::string_view>(&item)) {
          if (edit.width <= 0) return put(*value);
          // Aw: the leftmost w characters, or the whole text right-aligned in w columns.
          checkRoom(edit.width);
          std::size_t width = static_cast<std::size_t>(edit.width);
          if (value->size() < width) out.append(width - value->size(), ' ');
          out.append(value->substr(0, width));
          return finish();
        }
        break;
      case EditKind::fixed:
      case EditKind::general:
        if (!std::holds_alternative<std::string_view>(item) &&
            !std::holds_alternative<std::int32_t>(item)) {
          // A short real is widened exactly, so it is written from its own 32-bit value.
          double value =
              std::holds_alternative<double>(item) ? std::get<double>(item) : std::get<float>(item);
          checkRoom(edit.width);
          if (edit.kind == EditKind::fixed) {
            appendFixed(out, edit.width, edit.digits, value);
          } else {
            appendGeneral(out, edit.width, edit.digits, value);
          }
          return finish();
        }
        break;
      default:
        break;
    }
    throw std::logic_error(std::string("edit item ") + describe(edit.kind) + " was given " +
                           describe(item) + " item");
  }

  void countStep() {
    if (++steps_ > maxStepsWithoutItem) {
      throw std::logic_error("layout repeats literals or moves without end");
    }
  }

  void checkRoom(std::int64_t columns) {
    if (static_cast<std::int64_t>(column_) + columns > static_cast<std::int64_t>(maxLineColumns)) {
      throw std::logic_error("layout line longer than " + std::to_string(maxLineColumns) +
                             " columns");
    }
  }

  void moveTo(std::size_t column) {
    checkRoom(static_cast<std::int64_t>(column) - static_cast<std::int64_t>(column_));
    column_ = column;
  }

  // Writes at the current column: skipped columns before it become blanks, earlier text
  // under it (after tabbing left) is replaced.
  void put(std::string_view text) {
    checkRoom(static_cast<std::int64_t>(text.size()));
    if (column_ >= line_.size()) {
      line_.append(column_ - line_.size(), ' ');
      line_.append(text);
    } else {
      std::size_t end = column_ + text.size();
      if (end > line_.size()) line_.resize(end, ' ');
      std::copy(text.begin(), text.end(), line_.begin() + static_cast<std::ptrdiff_t>(column_));
    }
    column_ += text.size();
  }

  void endLine() {
    sink_.writeLine(line_);
    line_.clear();
    column_ = 0;
  }

  LineSink& sink_;
  std::span<const Item> items_;
  std::size_t next_ = 0;
  std::string line_;
  std::string field_;
  std::size_t column_ = 0;
  std::uint64_t steps_ = 0;
};

}  // namespace

void writeLayout(LineSink& sink, const EditLayout& layout, std::span<const Item> items) {
  LayoutWriter(sink, items).run(layout);
}

void writeLayout(LineSink& sink, const EditLayout& layout, std::initializer_list<Item> items) {
  writeLayout(sink, layout, std::span<const Item>(items.begin(), items.size()));
}

void writeFree(LineSink& sink, std::span<const Item> items) {
  constexpr std::size_t integerWidth = 12;
  const std::size_t width = sink.freeFormWidth();
  if (items.empty()) return sink.writeLine(" ");
  std::string line;
  auto endLine = [&] {
    sink.writeLine(line);
    line.clear();
  };
  for (const Item& item : items) {
    if (const std::int32_t* value = std::get_if<std::int32_t>(&item)) {
      if (!line.empty() && line.size() + integerWidth > width) endLine();
      appendInteger(line, static_cast<int>(integerWidth), *value);
      continue;
    }
    const std::string_view* text = std::get_if<std::string_view>(&item);
    if (text == nullptr) {
      throw std::logic_error("free-form writes take integers and texts, not " +
                             std::string(describe(item)) + " item");
    }
    std::string_view rest = *text;
    if (!line.empty() && line.size() + rest.size() > width) endLine();
    for (;;) {
      if (line.empty()) line += ' ';
      std::size_t room = width > line.size() ? width - line.size() : 0;
      if (rest.size() <= room) {
        line += rest;
        break;
      }
      // Only a line holding just its leading blank gets here; it takes at least one
      // character, so even an absurdly narrow sink makes progress.
      std::size_t taken = std::max<std::size_t>(room, 1);
      line += rest.substr(0, taken);
      rest.remove_prefix(taken);
      endLine();
    }
  }
  endLine();
}

void writeFree(LineSink& sink, std::initializer_list<Item> items) {
  writeFree(sink, std::span<const Item>(items.begin(), items.size()));
}

}  // namespace varnostelk
