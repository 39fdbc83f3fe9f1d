#include "textin/layout_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/run_failure.h"
#include "textin/fixed_fields.h"

namespace varnostelk {

namespace {

// Columns and line counts are kept in 64 bits and saturate here, far beyond any line, so that
// huge repeat counts and skips neither overflow nor need to be counted out one by one.
constexpr std::int64_t saturation = std::int64_t{1} << 62;

std::int64_t clampToSaturation(std::int64_t value) {
  return std::clamp(value, -saturation, saturation);
}
// Two saturated operands of one sign can sum past 64 bits (2^62 + 2^62); that sum saturates.
std::int64_t saturatedAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return a < 0 ? -saturation : saturation;
  return clampToSaturation(sum);
}
std::int64_t saturatedMultiply(std::int64_t count, std::int64_t value) {
  if (count == 0 || value == 0) return 0;
  const std::int64_t magnitude = value < 0 ? -value : value;
  if (count > saturation / magnitude) return value < 0 ? -saturation : saturation;
  return count * value;
}

// How a run of items without integer fields moves the 0-based column p: to
// max(floor, p + shift), or straight to floor when `absolute` (a tab to a column).
struct ColumnMove {
  bool absolute = false;
  std::int64_t floor = 0;
  std::int64_t shift = 0;

  std::int64_t applyTo(std::int64_t column) const {
    return absolute ? floor : std::max(floor, saturatedAdd(column, shift));
  }
  // This move followed by `then`.
  ColumnMove followedBy(const ColumnMove& then) const {
    if (then.absolute) return then;
    const std::int64_t newFloor = std::max(then.floor, saturatedAdd(floor, then.shift));
    if (absolute) return {true, newFloor, 0};
    return {false, newFloor, saturatedAdd(shift, then.shift)};
  }
  ColumnMove repeated(std::int64_t count) const {
    if (absolute) return *this;
    // max(floor + k * shift for k < count, p + count * shift)
    const std::int64_t highestFloor =
        shift > 0 ? saturatedAdd(floor, saturatedMultiply(count - 1, shift)) : floor;
    return {false, highestFloor, saturatedMultiply(count, shift)};
  }
};

// The whole effect of items without integer fields: `lineAdvances` slashes, then the move,
// which starts from column 0 when there was a slash.
struct PositionEffect {
  std::int64_t lineAdvances = 0;
  ColumnMove move;

  PositionEffect followedBy(const PositionEffect& then) const {
    if (then.lineAdvances > 0) {
      return {saturatedAdd(lineAdvances, then.lineAdvances), then.move};
    }
    return {lineAdvances, move.followedBy(then.move)};
  }
  PositionEffect repeated(std::int64_t count) const {
    if (lineAdvances > 0) return {saturatedMultiply(count, lineAdvances), move};
    return {0, move.repeated(count)};
  }
};

// The layout as the reader walks it: every item knows whether it takes values, and the items
// that do not are reduced to their effect on the position.
struct ReadStep {
  EditKind kind = EditKind::integer;
  std::int64_t repeat = 1;
  std::int64_t width = 0;
  bool takesValues = false;
  PositionEffect effect;
  std::vector<ReadStep> group;
};

const char* unreadableItem(EditKind kind) {
  switch (kind) {
    case EditKind::literal:
      return "a quoted text";
    case EditKind::text:
      return "a text field (A)";
    case EditKind::fixed:
      return "a real-number field (F)";
    case EditKind::general:
      return "a real-number field (G)";
    default:
      return nullptr;
  }
}

class RowLayoutReader {
 public:
  RowLayoutReader(LineSource& source, std::span<std::int32_t> values)
      : source_(source), values_(values) {}

  void read(const EditLayout& layout) {
    std::vector<ReadStep> steps;
    for (const EditItem& item : layout.items()) steps.push_back(plan(item));
    const auto takesValues = [](const ReadStep& step) { return step.takesValues; };
    if (!values_.empty() && std::none_of(steps.begin(), steps.end(), takesValues)) {
      throw failureBeforeRead("the row layout has no integer field");
    }
    if (runSteps(steps, 0)) {
      const std::size_t reversion =
          std::min<std::size_t>(std::max(layout.reversionIndex(), 0), steps.size());
      const bool reversionTakesValues = std::any_of(
          steps.begin() + static_cast<std::ptrdiff_t>(reversion), steps.end(), takesValues);
      while (next_ < values_.size()) {
        if (!reversionTakesValues) {
          throw failureBeforeRead("the last group of the row layout has no integer field to read " +
                                  std::to_string(values_.size() - next_) + " more values");
        }
        advanceLine();
        if (!runSteps(steps, reversion)) break;
      }
    }
    // The read ends with its line: a line that a final slash began is passed over too.
    if (!lineFetched_ && !atEnd_) fetchLine();
  }

 private:
  RunFailure failureBeforeRead(const std::string& what) const {
    return fileFailureAtLine(what, source_.unit(), source_.name(), source_.lineNumber() + 1);
  }

  ReadStep plan(const EditItem& item) {
    if (const char* what = unreadableItem(item.kind)) {
      throw failureBeforeRead(std::string("the row layout holds ") + what +
                              ", which cannot read whole numbers");
    }
    ReadStep step;
    step.kind = item.kind;
    step.repeat = std::max<std::int64_t>(item.repeat, 0);
    step.width = item.width;
    switch (item.kind) {
      case EditKind::integer:
        step.takesValues = step.repeat > 0;
        return step;
      case EditKind::group: {
        PositionEffect inside;
        for (const EditItem& member : item.group) {
          step.group.push_back(plan(member));
          step.takesValues = step.takesValues || step.group.back().takesValues;
          inside = inside.followedBy(step.group.back().effect);
        }
        step.takesValues = step.takesValues && step.repeat > 0;
        if (!step.takesValues && step.repeat > 0) step.effect = inside.repeated(step.repeat);
        return step;
      }
      default:
        break;
    }
    const std::int64_t n = std::max<std::int64_t>(item.width, 0);
    PositionEffect once;
    if (item.kind == EditKind::slash) {
      once.lineAdvances = 1;
    } else if (item.kind == EditKind::tab) {
      once.move = {true, std::max<std::int64_t>(n - 1, 0), 0};
    } else if (item.kind == EditKind::tabLeft) {
      once.move.shift = -n;
    } else {  // nX, TRn
      once.move.shift = n;
    }
    if (step.repeat > 0) step.effect = once.repeated(step.repeat);
    return step;
  }

  // False when the read ended at an integer field with no value left for it.
  bool runSteps(const std::vector<ReadStep>& steps, std::size_t first) {
    for (std::size_t i = first; i < steps.size(); ++i) {
      if (!runStep(steps[i])) return false;
    }
    return true;
  }

  bool runStep(const ReadStep& step) {
    if (!step.takesValues) {
      apply(step.effect);
      return true;
    }
    // Every pass takes at least one value, so a huge repeat count ends with the values.
    for (std::int64_t pass = 0; pass < step.repeat; ++pass) {
      if (step.kind == EditKind::group) {
        if (!runSteps(step.group, 0)) return false;
      } else {
        if (next_ == values_.size()) return false;
        readField(step.width);
      }
    }
    return true;
  }

  void readField(std::int64_t width) {
    if (!lineFetched_) fetchLine();
    if (atEnd_) {
      throw fileFailureAtLine("the file ends after " + std::to_string(next_) + " of " +
                                  std::to_string(values_.size()) +
                                  " values of a read with a row layout",
                              source_.unit(), source_.name(), lineAtEndOfFile(source_));
    }
    std::int32_t value = 0;
    if (!quickField(width, value)) {
      value = readIntegerField(line_, static_cast<std::size_t>(column_) + 1,
                               static_cast<std::size_t>(width), source_);
    }
    values_[next_++] = value;
    column_ = saturatedAdd(column_, width);
  }

  // The common fields straight from the line: blanks, then an optional sign and up to nine
  // digits, then blanks (columns past the line end are blanks). False for anything else, which
  // readIntegerField reads by the general rules and whose faults it names.
  bool quickField(std::int64_t width, std::int32_t& value) const {
    const auto size = static_cast<std::int64_t>(line_.size());
    const std::int64_t first = std::min(column_, size);
    const std::int64_t last = std::min(saturatedAdd(column_, width), size);
    const char* at = line_.data() + first;
    const char* const end = line_.data() + last;
    while (at < end && *at == ' ') ++at;
    bool negative = false;
    bool signed_ = false;
    if (at < end && (*at == '-' || *at == '+')) {
      negative = *at++ == '-';
      signed_ = true;
    }
    const char* const firstDigit = at;
    std::uint32_t magnitude = 0;
    for (; at < end; ++at) {
      const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(*at) - '0');
      if (digit > 9) break;
      magnitude = magnitude * 10 + digit;
    }
    const auto digits = at - firstDigit;
    while (at < end && *at == ' ') ++at;
    // Blanks between digits, a sign without digits, long numbers: the general reader's.
    if (at != end || digits > 9 || (signed_ && digits == 0)) return false;
    const auto magnitudeValue = static_cast<std::int32_t>(magnitude);
    value = negative ? -magnitudeValue : magnitudeValue;
    return true;
  }

  void apply(const PositionEffect& effect) {
    for (std::int64_t i = 0; i < effect.lineAdvances && !atEnd_; ++i) advanceLine();
    if (effect.lineAdvances > 0) column_ = 0;
    column_ = effect.move.applyTo(column_);
  }

  void fetchLine() {
    const std::optional<std::string_view> line = source_.nextLine();
    atEnd_ = !line;
    line_ = line.value_or(std::string_view());
    lineFetched_ = true;
  }

  // Ends the current line; the next one is read when a field needs it.
  void advanceLine() {
    if (!lineFetched_) fetchLine();
    lineFetched_ = false;
    column_ = 0;
  }

  LineSource& source_;
  std::span<std::int32_t> values_;
  std::size_t next_ = 0;
  bool lineFetched_ = false;
  bool atEnd_ = false;
  std::string_view line_;
  std::int64_t column_ = 0;
};

}  // namespace

void readWithLayout(LineSource& source, const EditLayout& layout, std::span<std::int32_t> values) {
  RowLayoutReader(source, values).read(layout);
}

}  // namespace varnostelk
