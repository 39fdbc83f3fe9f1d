#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/run_failure.h"
#include "listing/line_sink.h"
#include "textin/line_source.h"

namespace varnostelk::testing {

// Joins lines, each ending in CR LF, as the listing holds them.
inline std::string crlfLines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

inline std::string repeated(std::size_t count, char c) { return std::string(count, c); }

// Integer right-aligned in 3 columns, "***" when it does not fit.
inline std::string i3(int value) {
  std::string digits = std::to_string(value);
  if (digits.size() > 3) return "***";
  return std::string(3 - digits.size(), ' ') + digits;
}

// External zone-array files held in memory. Names are matched ignoring letter case, as on a
// file system that does not tell case apart; every opening is recorded and the opener knows
// how many of its files are open.
class MemoryFiles : public TextFileOpener {
 public:
  std::map<std::string, std::string> files;
  std::vector<std::string> opened;
  int openNow = 0;
  int mostOpenAtOnce = 0;

  std::unique_ptr<LineSource> openText(const std::string& path, int unit) override {
    for (const auto& [name, text] : files) {
      if (sameIgnoringCase(name, path)) {
        opened.push_back(path);
        mostOpenAtOnce = std::max(mostOpenAtOnce, ++openNow);
        return std::make_unique<CountedSource>(makeStringLineSource(text, unit, path), openNow);
      }
    }
    throw fileFailure("cannot open the file for reading: No such file or directory", unit, path);
  }

 private:
  static bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) ==
             std::tolower(static_cast<unsigned char>(y));
    });
  }

  class CountedSource : public LineSource {
   public:
    CountedSource(std::unique_ptr<LineSource> source, int& openNow)
        : source_(std::move(source)), openNow_(openNow) {}
    ~CountedSource() override { --openNow_; }
    std::optional<std::string_view> nextLine() override { return source_->nextLine(); }
    std::int64_t lineNumber() const override { return source_->lineNumber(); }
    int unit() const override { return source_->unit(); }
    const std::string& name() const override { return source_->name(); }

   private:
    std::unique_ptr<LineSource> source_;
    int& openNow_;
  };
};

inline std::vector<std::string> remainingLines(LineSource& source) {
  std::vector<std::string> lines;
  while (const auto line = source.nextLine()) lines.emplace_back(*line);
  return lines;
}

}  // namespace varnostelk::testing
