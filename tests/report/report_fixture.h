#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "budget/zone_flow_tally.h"
#include "listing/line_sink.h"
#include "tests/worked_pages.h"

namespace varnostelk {

inline const std::string blankTitle(80, ' ');

using worked_pages::listingText;

// The lines of a listing text, without their CR LF.
inline std::vector<std::string> listingLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The lines of a listing that contain `part`.
inline std::vector<std::string> linesContaining(const std::string& text, std::string_view part) {
  std::vector<std::string> found;
  for (const std::string& line : listingLines(text)) {
    if (line.find(part) != std::string::npos) found.push_back(line);
  }
  return found;
}

// A label right-aligned in 16 characters, as the flow model writes them.
inline TermLabel rightAlignedLabel(std::string_view text) {
  TermLabel label;
  label.fill(' ');
  const std::size_t offset = label.size() - text.size();
  for (std::size_t i = 0; i < text.size(); ++i) label[offset + i] = text[i];
  return label;
}

// A finished time step as accumulation leaves it: slots given out in order, exchanges only at
// pairs lo < hi.
struct TallyBuilder {
  ZoneFlowTally tally;

  TallyBuilder() { tally.clearTimeStep(maxZoneNumber); }

  std::int32_t slot(std::string_view label) {
    const std::int32_t taken = tally.nextTermSlot++;
    tally.termLabelList[taken] = rightAlignedLabel(label);
    return taken;
  }
  void term(std::int32_t zone, std::int32_t slot, double in, double out) {
    tally.zoneTermFlows[zone][slot] = {in, out};
  }
  // Water from zone `from` into zone `to`, added to the entry of the pair lo < hi.
  void flow(std::int32_t from, std::int32_t to, double amount) {
    if (from < to) {
      tally.zoneExchangeMatrix[from][to].out += amount;
    } else {
      tally.zoneExchangeMatrix[to][from].in += amount;
    }
  }
};

// The worked zone 1 time step: slots STORAGE, CONSTANT HEAD and WELLS (1, 2, 3), zone 1 with
// their flows and its exchanges with zones 0 and 2.
struct WorkedSlots {
  static constexpr std::int32_t storage = 1;
  static constexpr std::int32_t constantHead = 2;
  static constexpr std::int32_t wells = 3;
};

inline TallyBuilder workedZoneOneStep() {
  TallyBuilder step;
  step.slot("STORAGE");
  step.slot("CONSTANT HEAD");
  step.slot("WELLS");
  step.term(1, WorkedSlots::storage, 0.0, 12.75);
  step.term(1, WorkedSlots::constantHead, 1250.5, 0.0);
  step.term(1, WorkedSlots::wells, 0.0, 2000.0);
  step.flow(1, 0, 3.5);
  step.flow(2, 1, 845.25);
  step.flow(1, 2, 79.0);
  return step;
}

}  // namespace varnostelk
