// A label of the budget file as every output but the listing shows it (common/shown_text.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/shown_text.h"

namespace varnostelk {
namespace {

// The bytes that a shown text stands for: every backslash begins \xNN.
std::string bytesOf(const std::string& shown) {
  std::string bytes;
  for (std::size_t at = 0; at < shown.size(); ++at) {
    if (shown[at] != '\\') {
      bytes += shown[at];
      continue;
    }
    EXPECT_EQ(shown.substr(at, 2), "\\x") << shown;
    bytes += static_cast<char>(std::stoi(shown.substr(at + 2, 2), nullptr, 16));
    at += 3;
  }
  return bytes;
}

TEST(ShownLabel, EveryByteIsPrintableAsciiOrItsEscapeAndTellsTheBytesBack) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const std::string label = "A" + std::string(1, static_cast<char>(code)) + "B";
    const std::string shown = shownLabel(label);
    const bool printable = code >= 0x20 && code <= 0x7E && code != '\\';
    if (printable) {
      EXPECT_EQ(shown, label);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", code);
      EXPECT_EQ(shown, "A" + std::string(escape) + "B");
    }
    for (const char c : shown) EXPECT_TRUE(c >= 0x20 && c <= 0x7E);
    EXPECT_EQ(bytesOf(shown), label);
  }
}

TEST(ShownLabel, LosesThePaddingBlanksAlone) {
  const struct {
    std::string label;
    std::string shown;
  } cases[] = {
      {"         STORAGE", "STORAGE"},
      {"FLOW RIGHT FACE ", "FLOW RIGHT FACE"},
      {"   CONSTANT HEAD", "CONSTANT HEAD"},
      {std::string(16, ' '), ""},
      {"", ""},
      {std::string("\tWELLS\0", 7), "\\x09WELLS\\x00"},
      {std::string("  \0  ", 5), "\\x00"},
      {"  RIVER, \"N\"  ", "RIVER, \"N\""},
      {"C:\\BUDGET\\x41", "C:\\x5CBUDGET\\x5Cx41"},
      {"\xC3\x89TANG \xFF\x80", "\\xC3\\x89TANG \\xFF\\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(shownLabel(c.label), c.shown);
  }
}

}  // namespace
}  // namespace varnostelk
