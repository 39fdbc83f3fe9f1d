/*
 * Reads the three grid sizes that open a zone file and, when that read fails, works out whether a
 * short first line explains it. The read goes through a wrapper that keeps a copy of the first
 * line. After a failure, that copy alone is read again from strings, so the zone file itself is
 * not read further. Where the line proves to hold one or two numbers, a fuller message replaces
 * the failure; otherwise the failure passes on unchanged.
 */
#include "zones/grid_line.h"

#include <optional>
#include <span>
#include <string_view>

#include "common/limits.h"
#include "common/message_text.h"
#include "common/run_failure.h"
#include "textin/free_format.h"

namespace varnostelk {

namespace {

// The lines of a source as they are read, the first one kept.
class FirstLineKept final : public LineSource {
 public:
  // Holds a reference, so the wrapped source must outlive this object; reading through the wrapper
  // moves the wrapped source on.
  explicit FirstLineKept(LineSource& source) : source_(source) {}

  std::optional<std::string_view> nextLine() override {
    const std::optional<std::string_view> line = source_.nextLine();
    // Copied into a string because the text is needed after later reads. A source that ends at
    // once leaves it unset.
    if (line && !first_) first_ = std::string(*line);
    return line;
  }
  std::int64_t lineNumber() const override { return source_.lineNumber(); }
  int unit() const override { return source_.unit(); }
  const std::string& name() const override { return source_.name(); }

  const std::optional<std::string>& first() const { return first_; }

 private:
  LineSource& source_;
  std::optional<std::string> first_;
};

// A trial read: a RunFailure means false and other exceptions pass through. The line number is
// written only on success.
bool reads(const std::string& text, std::size_t count, std::int64_t* lastLine = nullptr) {
  const auto source = makeStringLineSource(text, zoneFileUnit, "");
  std::array<std::int32_t, 3> values{};
  try {
    readFreeFormat(*source, std::span(values).first(count));
  } catch (const RunFailure&) {
    return false;
  }
  if (lastLine != nullptr) *lastLine = source->lineNumber();
  return true;
}

// How many of the three values the first line gives when it holds no fault and gives one or
// two: the read of all three then goes on to the lines after it. Nothing otherwise.
std::optional<int> fewValuesOn(const std::string& firstLine) {
  std::int64_t lastLine = 0;
  if (!reads(firstLine + "\n0\n0\n0\n", 3, &lastLine) || lastLine == 1) return std::nullopt;
  // Two is tried before one, because a line of two numbers also satisfies a read of one. No zeros
  // are added here, so a blank line fails both.
  for (int count = 2; count >= 1; --count) {
    if (reads(firstLine, static_cast<std::size_t>(count))) return count;
  }
  return std::nullopt;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // The result is a view into the argument's text. For " 5 10 " the first and last kept positions
  // are 1 and 4, which gives 4 - 1 + 1 = 4 characters.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string expectedGridLine(const ExpectedGrid& expected) {
  std::string line =
      quotedForMessage(std::to_string(expected.layers) + " " + std::to_string(expected.rows) + " " +
                       std::to_string(expected.columns));
  switch (expected.shape) {
    case ZoneFileShape::layersRowsColumns:
      break;
    case ZoneFileShape::vertex:
      line += ": a vertex grid has 1 row of the cells of a layer";
      break;
    case ZoneFileShape::unstructured:
      line += ": an unstructured grid is 1 layer of 1 row of all its nodes, removed ones included";
      break;
  }
  return line;
}

std::array<std::int32_t, 3> readGridLine(LineSource& zoneFile, const ExpectedGrid* expected) {
  std::array<std::int32_t, 3> sizes{0, 0, 0};
  FirstLineKept source(zoneFile);
  try {
    readFreeFormat(source, sizes);
  } catch (const RunFailure& failure) {
    // Without a first line there is nothing to explain, so the read's own failure goes on.
    if (!source.first()) throw;
    const std::optional<int> count = fewValuesOn(*source.first());
    if (!count) throw;
    std::string what = "the first line of the zone file holds " +
                       std::string(*count == 1 ? "1 number, " : "2 numbers, ") +
                       quotedForMessage(trimmed(*source.first())) +
                       ", where the grid takes three: layers, rows and columns";
    if (expected != nullptr) {
      what += " (for the grid of " + expected->source + ", " + expectedGridLine(*expected) + ")";
    }
    const std::int64_t failedAt = failure.lineNumber().value_or(1);
    what += "; reading on for the " + std::string(*count == 1 ? "second and third" : "third") +
            (failedAt > 1 ? ", line " + std::to_string(failedAt) + " gives: " : ": ") +
            failure.description();
    throw fileFailureAtLine(what, zoneFile.unit(), zoneFile.name(), 1);
  }
  return sizes;
}

}  // namespace varnostelk
