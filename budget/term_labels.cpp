/*
 * Sorts a record label into its kind by comparing it with four fixed labels; a label that matches
 * none is ordinary.
 */
#include "budget/term_labels.h"

namespace varnostelk {

TermKind classifyTermLabel(const TermLabel& label) {
  if (label == constantHeadLabel) return TermKind::constantHead;
  if (label == flowRightFaceLabel) return TermKind::flowRightFace;
  if (label == flowFrontFaceLabel) return TermKind::flowFrontFace;
  if (label == flowLowerFaceLabel) return TermKind::flowLowerFace;
  return TermKind::ordinary;
}

}  // namespace varnostelk
