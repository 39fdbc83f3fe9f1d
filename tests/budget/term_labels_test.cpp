/*
 * Checks that a term label gets its kind only when all 16 characters match, blanks included: a
 * shifted blank, lower case, a trailing NUL or a full stop makes the label ordinary.
 */
#include "budget/term_labels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace varnostelk {
namespace {

struct LabelCase {
  std::string text;  // 16 characters
  TermKind kind;
};

TEST(ClassifyTermLabel, ComparesAllSixteenCharactersExactly) {
  const LabelCase cases[] = {
      {"   CONSTANT HEAD", TermKind::constantHead},
      {"FLOW RIGHT FACE ", TermKind::flowRightFace},
      {"FLOW FRONT FACE ", TermKind::flowFrontFace},
      {"FLOW LOWER FACE ", TermKind::flowLowerFace},
      {"  CONSTANT HEAD ", TermKind::ordinary},
      {"   constant head", TermKind::ordinary},
      {" FLOW RIGHT FACE", TermKind::ordinary},
      {"FLOW RIGHT  FACE", TermKind::ordinary},
      {std::string("FLOW LOWER FACE\0", 16), TermKind::ordinary},
      {"FLOW FRONT FACE.", TermKind::ordinary},
      {"         STORAGE", TermKind::ordinary},
  };
  for (const LabelCase& c : cases) {
    // The copy below takes 16 bytes whatever the length, so a mistyped case must stop here.
    ASSERT_EQ(c.text.size(), 16u);
    TermLabel label;
    // Copying by count brings a NUL character across like any other.
    std::memcpy(label.data(), c.text.data(), 16);
    EXPECT_EQ(classifyTermLabel(label), c.kind) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace varnostelk
