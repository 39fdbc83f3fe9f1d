/*
 * Reads composite zones from fixed-width records, trims each to its valid members and prints them.
 * INCOMP runs three steps in order on one shared CompositeZoneList: reading fills members,
 * keepValidComposites sets memberCount and compositeCount, and listComposites prints what those
 * counts cover. Members beyond the counts stay in the arrays, so users of the list have to go by
 * the counts.
 */
#include "zones/incomp.h"

#include <vector>

#include "listing/edit_layout.h"
#include "listing/write_statement.h"
#include "textin/fixed_fields.h"

namespace varnostelk {

namespace {

constexpr std::size_t memberFieldWidth = 4;

struct CompositeLayouts {
  EditLayout count = EditLayout::parse(R"((1X, I3, " Composite Zones:"))");
  // The name line has 18 columns before its first member (a blank, 15 for the words, the name and
  // the colon), the same as the 18X of a continuation line.
  EditLayout members = EditLayout::parse(R"((1X, "Composite Zone ", A, ":", 15I4 / 1(18X, 15I4)))");
};

const CompositeLayouts& layouts() {
  static const CompositeLayouts parsed;
  return parsed;
}

// Every record is read, with its integer fields, before any of them is judged.
std::int32_t readCompositeRecords(CompositeZoneList& composites, LineSource& zoneFile) {
  for (std::int32_t c = 1; c <= maxCompositeZones; ++c) {
    const std::optional<std::string_view> line = zoneFile.nextLine();
    if (!line) return c - 1;
    for (std::int32_t k = 1; k <= maxCompositeMembers; ++k) {
      // Member k starts at column 4 * (k - 1) + 1, so member 3 fills columns 9 to 12.
      composites.members[c][k] =
          readIntegerField(*line, static_cast<std::size_t>(k - 1) * memberFieldWidth + 1,
                           memberFieldWidth, zoneFile);
    }
  }
  return maxCompositeZones;
}

}  // namespace

void INCOMP(CompositeZoneList& composites, LineSource& zoneFile, std::int32_t highestZone,
            LineSink& listing) {
  const std::int32_t recordCount = readCompositeRecords(composites, zoneFile);
  keepValidComposites(composites, recordCount, highestZone);
  listComposites(composites, listing);
}

void keepValidComposites(CompositeZoneList& composites, std::int32_t recordCount,
                         std::int32_t highestZone) {
  composites.compositeCount = 0;
  composites.memberCount.fill(0);
  // A composite keeps its members up to the first one that is not a zone 1..highestZone;
  // the first composite without a valid first member ends the list.
  for (std::int32_t c = 1; c <= recordCount; ++c) {
    std::int32_t count = 0;
    // With highestZone 5, members 2 5 0 3 give a count of 2: the 3 after the 0 is dropped.
    while (count < maxCompositeMembers && composites.members[c][count + 1] >= 1 &&
           composites.members[c][count + 1] <= highestZone) {
      ++count;
    }
    if (count == 0) break;
    composites.memberCount[c] = count;
    composites.compositeCount = c;
  }
}

void listComposites(const CompositeZoneList& composites, LineSink& listing) {
  if (composites.compositeCount == 0) return;
  writeFree(listing);
  writeLayout(listing, layouts().count, {composites.compositeCount});
  std::vector<Item> items;
  for (std::int32_t c = 1; c <= composites.compositeCount; ++c) {
    // Starts the list afresh with the name, dropping the members of the composite before.
    items.assign(1, CompositeNameAlphabet.substr(static_cast<std::size_t>(c - 1), 1));
    for (std::int32_t k = 1; k <= composites.memberCount[c]; ++k) {
      items.emplace_back(composites.members[c][k]);
    }
    writeLayout(listing, layouts().members, items);
  }
}

}  // namespace varnostelk
