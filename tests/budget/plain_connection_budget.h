#pragma once

// The budget of a time step of the newer layout transcribed as plainly as it is stated: the
// constant-head cells of every CHD record of the step first, then every record in order, every
// connection of every cell, one addition at a time straight into the sums. ConnectionBudget is
// compared with it bit for bit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "budget/connection_budget.h"
#include "budget/flow_table.h"
#include "tools/budget_writer/newer_budget_writer.h"

namespace varnostelk {

// One record of a time step as the test writes it.
struct PlainNewerRecord {
  NewerTermKind kind = NewerTermKind::cellValues;
  // The slot's label as the pages show it (an exchange's first slot; its second is
  // "FLOW-JA-FACE-CHD").
  std::string label;
  std::vector<double> values;                            // per cell, or per connection position
  std::vector<std::pair<std::int32_t, double>> entries;  // cell (from 1) and flow
  // A package list's record text and package name, trimmed.
  std::string text;
  std::string package;
};

// A package's label where its text is another label of the page: "TEXT PACKAGE", the text cut
// at its end to fit 16 characters.
inline std::string plainTextAndPackage(std::string text, const std::string& package) {
  if (text.size() + 1 + package.size() > 16) {
    text.resize(15 - package.size());
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  const std::string both = text + " " + package;
  return std::string(16 - both.size(), ' ') + both;
}

struct PlainNewerBudget {
  std::vector<std::string> labels;              // slots 1..: labels[slot - 1]
  std::vector<std::vector<FlowPair>> terms;     // terms[zone][slot], zones 0..highest
  std::vector<std::vector<FlowPair>> exchange;  // exchange[zone][partner]
};

// q into the zone: inflow when positive, outflow when negative.
inline void addFlow(FlowPair& sum, double q) {
  if (q > 0) sum.in += q;
  if (q < 0) sum.out += -q;
}
// q out of the zone, as a constant-head cell books the flow into it.
inline void addOpposite(FlowPair& sum, double q) {
  if (q < 0) sum.in += -q;
  if (q > 0) sum.out += q;
}

// `zones`: the zone of every cell as given; a cell that is removed or pass-through (IDOMAIN 0
// or below) is in no zone.
inline PlainNewerBudget plainNewerBudget(const GridFileContents& grid,
                                         const std::vector<std::int32_t>& zones,
                                         std::int32_t highestZone,
                                         const std::vector<PlainNewerRecord>& records) {
  const std::size_t cells = zones.size();
  const auto zoneCount = static_cast<std::size_t>(highestZone) + 1;
  std::vector<std::size_t> zoneOf(cells);
  for (std::size_t n = 0; n < cells; ++n) {
    zoneOf[n] = grid.idomain[n] > 0 ? static_cast<std::size_t>(zones[n]) : 0;
  }
  // The constant-head cells of the step: each with the ordinal (from 1) of the first CHD
  // record that names it.
  std::vector<std::size_t> constantHead(cells, 0);
  std::size_t ordinal = 0;
  for (const PlainNewerRecord& record : records) {
    if (record.kind != NewerTermKind::constantHead) continue;
    ++ordinal;
    for (const auto& [cell, flow] : record.entries) {
      std::size_t& mark = constantHead[static_cast<std::size_t>(cell - 1)];
      if (mark == 0) mark = ordinal;
    }
  }
  PlainNewerBudget budget;
  budget.terms.assign(zoneCount, {});
  budget.exchange.assign(zoneCount, std::vector<FlowPair>(zoneCount));
  std::vector<std::vector<FlowPair>> constantHeadSums(ordinal + 1,
                                                      std::vector<FlowPair>(zoneCount));
  std::vector<std::size_t> constantHeadSlots;
  const auto takeSlot = [&](const std::string& label) {
    budget.labels.push_back(label);
    for (std::vector<FlowPair>& zone : budget.terms) zone.resize(budget.labels.size() + 1);
    return budget.labels.size();
  };
  for (const PlainNewerRecord& record : records) {
    switch (record.kind) {
      case NewerTermKind::notFlow:
        break;
      case NewerTermKind::cellValues: {
        const std::size_t slot = takeSlot(record.label);
        for (std::size_t n = 0; n < cells; ++n) {
          if (zoneOf[n] != 0) addFlow(budget.terms[zoneOf[n]][slot], record.values[n]);
        }
        break;
      }
      case NewerTermKind::packageList: {
        const std::size_t slot = takeSlot(record.label);
        // The seepage net of the moved part of its package: entry by entry, of the same cell.
        const PlainNewerRecord* moved = nullptr;
        if (record.text == "UZF-GWD") {
          for (const PlainNewerRecord& other : records) {
            if (other.kind == NewerTermKind::packageList && other.package == record.package &&
                other.text == "UZF-GWD TO-MVR") {
              moved = &other;
              break;
            }
          }
        }
        for (std::size_t k = 0; k < record.entries.size(); ++k) {
          const auto& [cell, flow] = record.entries[k];
          const std::size_t zone = zoneOf[static_cast<std::size_t>(cell - 1)];
          const bool netted =
              moved != nullptr && k < moved->entries.size() && moved->entries[k].first == cell;
          if (zone != 0)
            addFlow(budget.terms[zone][slot], netted ? flow - moved->entries[k].second : flow);
        }
        break;
      }
      case NewerTermKind::constantHead:
        constantHeadSlots.push_back(takeSlot(record.label));
        break;
      case NewerTermKind::exchange: {
        const std::size_t slot = takeSlot(record.label);
        takeSlot("FLOW-JA-FACE-CHD");
        for (const auto& [cell, flow] : record.entries) {
          const auto n = static_cast<std::size_t>(cell - 1);
          if (zoneOf[n] == 0) continue;
          addFlow(budget.terms[zoneOf[n]][slot], flow);
          if (constantHead[n] != 0) addOpposite(budget.terms[zoneOf[n]][slot + 1], flow);
        }
        break;
      }
      case NewerTermKind::connectionFlows:
        for (std::size_t n = 0; n < cells; ++n) {
          const auto first = static_cast<std::size_t>(grid.ia[n] - 1);
          const auto end = static_cast<std::size_t>(grid.ia[n + 1] - 1);
          for (std::size_t p = first; p < end; ++p) {
            const auto m = static_cast<std::size_t>(grid.ja[p] - 1);
            if (m == n) continue;  // the cell itself: its residual, not a flow
            const double q = record.values[p];
            if (zoneOf[n] != zoneOf[m] && (constantHead[n] == 0 || constantHead[m] == 0)) {
              addFlow(budget.exchange[zoneOf[n]][zoneOf[m]], q);
            }
            if (constantHead[n] != 0 && constantHead[m] == 0 && zoneOf[n] != 0) {
              addOpposite(constantHeadSums[constantHead[n]][zoneOf[n]], q);
            }
          }
        }
        break;
    }
  }
  // A package writing several texts: each record by its text, by text and package where that
  // is another label of the page.
  std::vector<std::string> labels = budget.labels;
  std::vector<std::size_t> byText;
  std::size_t slot = 0;
  for (const PlainNewerRecord& record : records) {
    if (record.kind == NewerTermKind::notFlow || record.kind == NewerTermKind::connectionFlows) {
      continue;
    }
    ++slot;
    if (record.kind == NewerTermKind::exchange) ++slot;
    if (record.kind != NewerTermKind::packageList) continue;
    bool several = false;
    for (const PlainNewerRecord& other : records) {
      several = several || (other.kind == NewerTermKind::packageList &&
                            other.package == record.package && other.text != record.text);
    }
    if (!several) continue;
    labels[slot - 1] = std::string(16 - record.text.size(), ' ') + record.text;
    byText.push_back(slot);
  }
  budget.labels = labels;
  for (const std::size_t s : byText) {
    for (std::size_t other = 1; other <= labels.size(); ++other) {
      if (other != s && labels[other - 1] == labels[s - 1]) {
        std::size_t at = 0;
        for (const PlainNewerRecord& record : records) {
          if (record.kind == NewerTermKind::notFlow ||
              record.kind == NewerTermKind::connectionFlows) {
            continue;
          }
          at += record.kind == NewerTermKind::exchange ? 2 : 1;
          if (at == s) budget.labels[s - 1] = plainTextAndPackage(record.text, record.package);
        }
        break;
      }
    }
  }
  for (std::size_t k = 0; k < constantHeadSlots.size(); ++k) {
    for (std::size_t zone = 1; zone < zoneCount; ++zone) {
      budget.terms[zone][constantHeadSlots[k]] = constantHeadSums[k + 1][zone];
    }
  }
  return budget;
}

}  // namespace varnostelk
