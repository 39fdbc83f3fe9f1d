#pragma once

#include "budgetfile/budget_record.h"

namespace varnostelk {

// What a budget record is, decided from its label alone.
enum class TermKind {
  ordinary,       // summed per zone into a slot of its own
  constantHead,   // marks the constant-head cells and takes a slot
  flowRightFace,  // flow across the faces between adjacent columns
  flowFrontFace,  // ... between adjacent rows
  flowLowerFace,  // ... between adjacent layers
};

inline constexpr TermLabel makeTermLabel(const char (&text)[17]) {
  TermLabel label{};
  for (int i = 0; i < 16; ++i) label[i] = text[i];
  return label;
}

inline constexpr TermLabel constantHeadLabel = makeTermLabel("   CONSTANT HEAD");
inline constexpr TermLabel flowRightFaceLabel = makeTermLabel("FLOW RIGHT FACE ");
inline constexpr TermLabel flowFrontFaceLabel = makeTermLabel("FLOW FRONT FACE ");
inline constexpr TermLabel flowLowerFaceLabel = makeTermLabel("FLOW LOWER FACE ");

// Compares all 16 characters exactly: case and blanks count.
TermKind classifyTermLabel(const TermLabel& label);

}  // namespace varnostelk
