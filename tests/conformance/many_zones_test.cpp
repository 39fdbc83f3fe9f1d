// A run with 100 zones and 60 terms a time step, above the default capacities: every line of
// its pages against pages built from a plain tally of the same records, summed one value at
// a time in the stated order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "listing/number_format.h"
#include "tests/conformance/whole_run_support.h"

namespace varnostelk::testing {
namespace {

// The 216 cells run with the column fastest, then the row, then the layer, so zero-based cell c
// has column c % 12, row (c / 12) % 9 and layer c / 108. The face strides and the rows of the zone
// file both depend on this order.
constexpr std::int32_t columns = 12;
constexpr std::int32_t rows = 9;
constexpr std::int32_t layers = 2;
constexpr std::int32_t cells = columns * rows * layers;
constexpr std::int32_t highestZone = 100;
constexpr std::int32_t slots = 60;  // one constant-head record and 59 ordinary terms

// Both members hold non-negative magnitudes, and the direction is told by which of them grows. A
// sum of zero therefore means no flow at all, never flows that cancelled, and pagesOf relies on
// this when it drops empty lines and pages.
struct Pair {
  double in = 0.0;
  double out = 0.0;
};

// The tally of one time step as the rules state it.
struct PlainTally {
  std::vector<std::string> labels;  // slot 1 is labels[0]
  // Indexed by zone, then by one-based slot. Row 0 and slot 0 stay zero, because cells of zone 0
  // are not tallied as terms.
  std::vector<std::vector<Pair>> terms =
      std::vector<std::vector<Pair>>(highestZone + 1, std::vector<Pair>(slots + 1));
  // exchange[a][b].in is the flow into zone a from zone b, and .out the flow from a to b. faceFlow
  // fills only the entries with a < b; the others hold zeros until pagesOf mirrors them.
  std::vector<std::vector<Pair>> exchange =
      std::vector<std::vector<Pair>>(highestZone + 1, std::vector<Pair>(highestZone + 1));
};

// Splits a signed flow by direction and widens it to double before it is added. The result depends
// on the order of the calls, since each double addition rounds.
void addTo(Pair& sum, float v) {
  if (v > 0.0f) sum.in += v;
  if (v < 0.0f) sum.out += -static_cast<double>(v);
}

std::string i3(std::int32_t value) {
  std::string text;
  appendInteger(text, 3, value);
  return text;
}
// Formats a flow in 14 characters with five significant digits. A fixed-point value keeps four
// trailing blanks where an exponent would stand, so 5 becomes four blanks, 5.0000 and four more
// blanks.
std::string g14(double value) {
  std::string text;
  appendGeneral(text, 14, 5, value);
  return text;
}

// The test must fill zones before it writes a time step, because the tally looks up the zone of a
// cell as soon as its flow is drawn. The generator carries on from one step to the next, so the
// steps get different flows.
class ManyZones : public ::testing::Test {
 protected:
  std::int32_t zoneOf(std::int32_t cell) const { return zones[static_cast<std::size_t>(cell)]; }

  // About one flow in six is exactly zero; the others are a value between -1 and 1 scaled by a
  // power of two from 2^-8 to 2^12. Such mixed magnitudes make a sum sensitive to the order of its
  // additions. The mantissa has its own statement so that it is drawn before the exponent.
  float flow() {
    if (std::uniform_int_distribution<int>(0, 5)(random) == 0) return 0.0f;
    const float mantissa = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
    return std::ldexp(mantissa, std::uniform_int_distribution<int>(-8, 12)(random));
  }

  void ordinaryGrid(std::int32_t step, const std::string& label, BudgetFileWriter& budget,
                    PlainTally& tally) {
    std::vector<float> values(cells);
    for (float& v : values) v = flow();
    budget.writeCompactGrid(step, 1, label, values);
    tally.labels.push_back(label);
    // The size after the push is the one-based slot of this label: the second label gets slot 2.
    const auto slot = tally.labels.size();
    for (std::int32_t c = 0; c < cells; ++c) {
      if (zoneOf(c) != 0 && values[static_cast<std::size_t>(c)] != 0.0f) {
        addTo(tally.terms[static_cast<std::size_t>(zoneOf(c))][slot],
              values[static_cast<std::size_t>(c)]);
      }
    }
  }

  void ordinaryList(std::int32_t step, const std::string& label, BudgetFileWriter& budget,
                    PlainTally& tally) {
    std::vector<BudgetFileWriter::Entry> entries;
    for (int n = 0; n < 40; ++n) {
      // Cells may repeat among the 40 entries, and each entry is added on its own, in list order.
      // The braces evaluate left to right, so the cell number is drawn before the flow.
      entries.push_back({std::uniform_int_distribution<std::int32_t>(1, cells)(random), {flow()}});
    }
    budget.writeList(step, 1, label, entries);
    tally.labels.push_back(label);
    const auto slot = tally.labels.size();
    for (const auto& entry : entries) {
      // List entries number cells from 1, while zones is indexed from 0.
      const std::int32_t zone = zoneOf(entry.cellNumber - 1);
      if (zone != 0 && entry.values[0] != 0.0f) {
        addTo(tally.terms[static_cast<std::size_t>(zone)][slot], entry.values[0]);
      }
    }
  }

  // stride 1 along columns, `columns` along rows, a layer along layers; `along` cells in each
  // such line of the grid.
  void faceFlow(std::int32_t step, const std::string& label, std::int32_t stride,
                std::int32_t along, BudgetFileWriter& budget, PlainTally& tally,
                std::int32_t constantHeadSlot) {
    std::vector<float> q(cells);
    for (float& v : q) v = flow();
    budget.writeCompactGrid(step, 1, label, q);
    // Position of a cell within its grid line. With stride 12 and 9 rows, cell 30 gives (30 / 12)
    // % 9 = 2. Position along - 1 is the end of the line, where c + stride would be a cell of
    // another line or lie beyond the grid.
    const auto index = [&](std::int32_t c) { return (c / stride) % along; };
    const auto flagged = [&](std::int32_t c) { return flags[static_cast<std::size_t>(c)]; };
    const auto value = [&](std::int32_t c) { return q[static_cast<std::size_t>(c)]; };
    // This pass takes the faces whose higher zone comes first, pass 2 those whose lower zone comes
    // first. Both add to the same pairs, so merging the loops would change the order of the
    // additions and possibly the last digits.
    for (std::int32_t c = 0; c < cells; ++c) {  // pass 1
      if (index(c) == along - 1) continue;
      const std::int32_t lo = zoneOf(c + stride);
      const std::int32_t hi = zoneOf(c);
      // Faces inside one zone fail lo < hi. Zone 0 can be the lower zone, so flow to and from it
      // is tallied as an exchange. A face between two constant-head cells is left out.
      if (lo < hi && !(flagged(c) && flagged(c + stride))) {
        Pair& pair = tally.exchange[static_cast<std::size_t>(lo)][static_cast<std::size_t>(hi)];
        // A positive value flows from c to c + stride, which here is from the higher zone to the
        // lower, so it is inflow for lo. In pass 2 the same sign is outflow.
        if (value(c) >= 0.0f) pair.in += value(c);
        if (value(c) < 0.0f) pair.out += -static_cast<double>(value(c));
      }
    }
    for (std::int32_t c = 0; c < cells; ++c) {  // pass 2
      if (index(c) == along - 1) continue;
      const std::int32_t lo = zoneOf(c);
      const std::int32_t hi = zoneOf(c + stride);
      if (lo < hi && !(flagged(c) && flagged(c + stride))) {
        Pair& pair = tally.exchange[static_cast<std::size_t>(lo)][static_cast<std::size_t>(hi)];
        if (value(c) >= 0.0f) pair.out += value(c);
        if (value(c) < 0.0f) pair.in += -static_cast<double>(value(c));
      }
    }
    // A constant-head cell has to supply what leaves it through its faces, so flow out of the cell
    // counts as inflow to its zone. The forward face is stored at c with that sign; the backward
    // face is stored at c - stride and has to be negated. The index tests come first and keep both
    // neighbours inside the line.
    for (std::int32_t c = 0; c < cells; ++c) {  // pass 3
      if (!flagged(c) || zoneOf(c) == 0) continue;
      Pair& sum = tally.terms[static_cast<std::size_t>(zoneOf(c))]
                             [static_cast<std::size_t>(constantHeadSlot)];
      if (index(c) < along - 1 && !flagged(c + stride) && value(c) != 0.0f) addTo(sum, value(c));
      if (index(c) > 0 && !flagged(c - stride) && value(c - stride) != 0.0f) {
        addTo(sum, -value(c - stride));
      }
    }
  }

  // One time step: the constant-head record, 59 ordinary terms and among them the three face
  // flows.
  PlainTally writeTimeStep(std::int32_t step, BudgetFileWriter& budget) {
    PlainTally tally;
    std::vector<float> marks(cells, 0.0f);
    // The marks differ by step: step 1 flags cells 3, 14, 25 and so on, step 2 cells 7, 18, 29.
    // Every flag is assigned again, so none carries over. The values 1.0 only mark cells and are
    // not tallied as flow.
    for (std::int32_t c = 0; c < cells; ++c) {
      flags[static_cast<std::size_t>(c)] = (c * step) % 11 == 3;
      if (flags[static_cast<std::size_t>(c)]) marks[static_cast<std::size_t>(c)] = 1.0f;
    }
    budget.writeCompactGrid(step, 1, "   CONSTANT HEAD", marks);
    tally.labels.push_back("   CONSTANT HEAD");
    const std::int32_t constantHeadSlot = 1;
    for (std::int32_t term = 1; term < slots; ++term) {
      // Numbers 11 to 69 keep each label at 16 characters, which the page columns need.
      const std::string label = "          TERM" + std::to_string(10 + term);
      if (term % 3 == 0) {
        ordinaryList(step, label, budget, tally);
      } else {
        ordinaryGrid(step, label, budget, tally);
      }
      // A face-flow record pushes no label and so takes no slot; its flows go to the exchanges and
      // to the constant-head slot.
      if (term == 20) {
        faceFlow(step, "FLOW RIGHT FACE ", 1, columns, budget, tally, constantHeadSlot);
      }
      if (term == 40) {
        faceFlow(step, "FLOW FRONT FACE ", columns, rows, budget, tally, constantHeadSlot);
      }
      // Before the last slot is taken: a face-flow record after it would be refused.
      if (term == 50) {
        faceFlow(step, "FLOW LOWER FACE ", columns * rows, layers, budget, tally, constantHeadSlot);
      }
    }
    return tally;
  }

  static void addPercentDiscrepancy(std::vector<std::string>& lines, double in, double out) {
    lines.push_back(" ");
    lines.push_back(std::string(26, ' ') + "IN - OUT =" + g14(in - out));
    lines.push_back(" ");
    std::string discrepancy = std::string(15, ' ') + "Percent Discrepancy =";
    // The difference is taken as a percentage of the mean of both totals, so inflow with no
    // outflow gives 200. The quotient is worked out in double and narrowed to float only for
    // printing. At least one total must be non-zero.
    appendFixed(discrepancy, 20, 2, static_cast<float>(((in - out) * 100.0) / ((in + out) * 0.5)));
    lines.push_back(discrepancy);
  }

  static void addColumnHeading(std::vector<std::string>& lines) {
    // The blank lines are not alike: the first holds one space, the one under the dashes is empty.
    // The comparison is exact, so the two can't be swapped.
    for (const char* line : {" ", "                       Budget Term     Flow (L**3/T)",
                             "                       -----------------------------", "",
                             "             IN:", "             ---"}) {
      lines.push_back(line);
    }
  }

  // The pages of one time step: every zone with flow, then composite zone A.
  std::vector<std::string> pagesOf(std::int32_t step, PlainTally& tally) const {
    // What a sends to b is what b receives from a, so the lower half of the table is a copy with
    // in and out exchanged. This must come before any total or line is built.
    auto& ex = tally.exchange;
    for (std::size_t a = 0; a < highestZone; ++a) {
      for (std::size_t b = a + 1; b <= highestZone; ++b) {
        ex[b][a].in = ex[a][b].out;
        ex[b][a].out = ex[a][b].in;
      }
    }
    std::vector<std::string> lines;
    const auto slotCount = tally.labels.size();
    // Totals add the terms by slot and then the exchanges by partner zone, starting at zone 0.
    // They are summed from the raw values, not from the printed ones.
    for (std::size_t z = 1; z <= highestZone; ++z) {
      double in = 0.0;
      double out = 0.0;
      for (std::size_t s = 1; s <= slotCount; ++s) {
        in += tally.terms[z][s].in;
        out += tally.terms[z][s].out;
      }
      for (std::size_t j = 0; j <= highestZone; ++j) {
        in += ex[z][j].in;
        out += ex[z][j].out;
      }
      if (in == 0.0 && out == 0.0) continue;
      const auto zone = static_cast<std::int32_t>(z);
      lines.insert(lines.end(), {"1", std::string(81, ' '), " "});
      lines.push_back("     Flow Budget for Zone" + i3(zone) + " at Time Step" + i3(step) +
                      " of Stress Period" + i3(1));
      lines.push_back("     " + std::string(59, '-'));
      addColumnHeading(lines);
      for (std::size_t s = 1; s <= slotCount; ++s) {
        lines.push_back(std::string(18, ' ') + tally.labels[s - 1] + " =" +
                        g14(tally.terms[z][s].in));
      }
      for (std::size_t j = 0; j <= highestZone; ++j) {
        // Either direction keeps the partner on the page, so the IN and OUT sections list the same
        // zones, if need be with a zero. Term lines are printed even when both directions are
        // zero.
        if (ex[z][j].in == 0.0 && ex[z][j].out == 0.0) continue;
        lines.push_back(std::string(21, ' ') + "Zone" + i3(static_cast<std::int32_t>(j)) + " to" +
                        i3(zone) + " =" + g14(ex[z][j].in));
      }
      lines.insert(lines.end(), {" ", std::string(26, ' ') + "Total IN =" + g14(in), " ",
                                 "             OUT:", "             ----"});
      for (std::size_t s = 1; s <= slotCount; ++s) {
        lines.push_back(std::string(18, ' ') + tally.labels[s - 1] + " =" +
                        g14(tally.terms[z][s].out));
      }
      for (std::size_t j = 0; j <= highestZone; ++j) {
        if (ex[z][j].in == 0.0 && ex[z][j].out == 0.0) continue;
        lines.push_back(std::string(21, ' ') + "Zone" + i3(zone) + " to" +
                        i3(static_cast<std::int32_t>(j)) + " =" + g14(ex[z][j].out));
      }
      lines.insert(lines.end(), {" ", std::string(25, ' ') + "Total OUT =" + g14(out)});
      addPercentDiscrepancy(lines, in, out);
    }

    // The order is that of the composite line in the zone file, not ascending, and the sums follow
    // it. This list, the printed member line below and the last line of zoneFile must agree.
    const std::vector<std::size_t> members = {50, 99, 100, 7};
    const auto isMember = [&](std::size_t j) {
      return std::find(members.begin(), members.end(), j) != members.end();
    };
    double in = 0.0;
    double out = 0.0;
    // Slots form the outer loop and members the inner one. Adding up the finished zone totals
    // instead could round differently.
    for (std::size_t s = 1; s <= slotCount; ++s) {
      for (const std::size_t m : members) {
        in += tally.terms[m][s].in;
        out += tally.terms[m][s].out;
      }
    }
    for (std::size_t j = 0; j <= highestZone; ++j) {
      // Flow between two members is internal to the composite and is left out of its totals and
      // lines.
      if (isMember(j)) continue;
      for (const std::size_t m : members) {
        in += ex[m][j].in;
        out += ex[m][j].out;
      }
    }
    lines.insert(lines.end(), {"1", std::string(81, ' '), " "});
    lines.push_back("     Flow Budget for Composite Zone A at Time Step" + i3(step) +
                    " of Stress Period" + i3(1));
    lines.push_back("     " + std::string(68, '-'));
    lines.push_back(" ");
    lines.push_back("     Zone A consists of the following numeric zones:");
    lines.push_back("       50  99 100   7");
    addColumnHeading(lines);
    // Sums one printed line over the members, starting from zero. The first argument is a slot
    // when isTerm is true and a partner zone otherwise.
    const auto memberSum = [&](std::size_t slotOrPartner, bool isTerm) {
      Pair sum;
      for (const std::size_t m : members) {
        const Pair& p = isTerm ? tally.terms[m][slotOrPartner] : ex[m][slotOrPartner];
        sum.in += p.in;
        sum.out += p.out;
      }
      return sum;
    };
    for (std::size_t s = 1; s <= slotCount; ++s) {
      lines.push_back(std::string(18, ' ') + tally.labels[s - 1] + " =" +
                      g14(memberSum(s, true).in));
    }
    for (std::size_t j = 0; j <= highestZone; ++j) {
      const Pair sum = memberSum(j, false);
      if (isMember(j) || (sum.in == 0.0 && sum.out == 0.0)) continue;
      lines.push_back(std::string(22, ' ') + "Zone" + i3(static_cast<std::int32_t>(j)) +
                      " to A =" + g14(sum.in));
    }
    lines.insert(lines.end(), {" ", std::string(26, ' ') + "Total IN =" + g14(in), " ",
                               "             OUT:", "             ----"});
    for (std::size_t s = 1; s <= slotCount; ++s) {
      lines.push_back(std::string(18, ' ') + tally.labels[s - 1] + " =" +
                      g14(memberSum(s, true).out));
    }
    for (std::size_t j = 0; j <= highestZone; ++j) {
      const Pair sum = memberSum(j, false);
      if (isMember(j) || (sum.in == 0.0 && sum.out == 0.0)) continue;
      lines.push_back(std::string(22, ' ') + "Zone A to" + i3(static_cast<std::int32_t>(j)) + " =" +
                      g14(sum.out));
    }
    lines.insert(lines.end(), {" ", std::string(25, ' ') + "Total OUT =" + g14(out)});
    addPercentDiscrepancy(lines, in, out);
    return lines;
  }

  std::vector<std::int32_t> zones = std::vector<std::int32_t>(cells);
  std::vector<bool> flags = std::vector<bool>(cells);
  std::mt19937 random{15};
};

TEST_F(ManyZones, EveryPageLineMatchesAPlainTally) {
  // Zones 0..100 scattered so that most faces lie between two zones; zone 100 in cell 1.
  std::string zoneRows;
  for (std::int32_t c = 0; c < cells; ++c) {
    // Neighbours in a row differ by 37 or 38 modulo 101, so they never share a zone. Index 5, for
    // example, gives (185 + 1) % 101 = 85.
    zones[static_cast<std::size_t>(c)] = c == 0 ? highestZone : (c * 37 + c / 5) % 101;
  }
  // The zone file names layers, rows and columns, the reverse of the order the budget writer
  // takes.
  std::string zoneFile = "2 9 12\n";
  for (std::int32_t k = 0; k < layers; ++k) {
    zoneFile += "INTERNAL" + std::string(40, ' ') + "-1\n";
    for (std::int32_t i = 0; i < rows; ++i) {
      for (std::int32_t j = 0; j < columns; ++j) {
        zoneFile +=
            " " + std::to_string(zones[static_cast<std::size_t>((k * rows + i) * columns + j)]);
      }
      zoneFile += "\n";
    }
  }
  zoneFile += "  50  99 100   7\n";

  BudgetFileWriter budget({columns, rows, layers});
  std::vector<std::string> expected;
  for (std::int32_t step = 1; step <= 2; ++step) {
    PlainTally tally = writeTimeStep(step, budget);
    ASSERT_EQ(tally.labels.size(), static_cast<std::size_t>(slots));
    const std::vector<std::string> pages = pagesOf(step, tally);
    expected.insert(expected.end(), pages.begin(), pages.end());
  }

  MemoryEnvironment environment;
  environment.files["M2.BUD"] = budget.bytes();
  environment.files["M2.ZON"] = zoneFile;
  RunSettings settings;
  settings.capacities.maxZoneNumber = highestZone;
  settings.capacities.maxTermSlots = slots;
  std::ostringstream errors;
  ASSERT_EQ(VARNOS(environment, errors, settings), 0) << errors.str();
  const std::string listing = environment.listing();
  // A line holding only 1 opens a page. Skipping the two characters of the line end before it
  // makes that line the first entry of actual, as it is in expected.
  const std::size_t firstPage = listing.find("\r\n1\r\n");
  ASSERT_NE(firstPage, std::string::npos);
  std::vector<std::string> actual;
  for (std::size_t start = firstPage + 2; start < listing.size();) {
    const std::size_t end = listing.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    actual.push_back(listing.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_GT(expected.size(), 10000u);  // about 100 pages a time step
  // The loop stops at the first differing line, which keeps the failure readable; the size check
  // after it catches missing or surplus lines.
  for (std::size_t n = 0; n < std::min(actual.size(), expected.size()); ++n) {
    ASSERT_EQ(actual[n], expected[n]) << "page line " << n;
  }
  EXPECT_EQ(actual.size(), expected.size());

  // The same file with the default capacities stops at the zone numbers.
  std::ostringstream defaultErrors;
  MemoryEnvironment defaults;
  defaults.files = environment.files;
  EXPECT_EQ(VARNOS(defaults, defaultErrors), 1);
  EXPECT_NE(defaultErrors.str().find("exceeds the limit of 25 (use --max-zones to raise it)"),
            std::string::npos)
      << defaultErrors.str();
}

}  // namespace
}  // namespace varnostelk::testing
