#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/limits.h"

namespace varnostelk {

// Composite zones c = 1..compositeCount, each with members k = 1..memberCount[c] (index 0
// unused), every member a zone 1..highestZone, repeats allowed.
struct CompositeZoneList {
  std::array<std::array<std::int32_t, maxCompositeMembers + 1>, maxCompositeZones + 1> members{};
  std::array<std::int32_t, maxCompositeZones + 1> memberCount{};
  std::int32_t compositeCount = 0;
};

// The names of composite zones 1..80, one character each: A..Z, a..z, then the punctuation
// characters of codes 33-37, 40-47, 58-64, 91-94 and 123-126 in ascending order.
inline constexpr std::string_view CompositeNameAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!\"#$%()*+,-./:;<=>?@[\\]^{|}~";
static_assert(CompositeNameAlphabet.size() == 80);

// The one-character name of composite zone c (1..80): A..Z, a..z, then punctuation. Any other
// c is a programming error (std::logic_error): the zone input allows no more composite zones.
char compositeZoneName(int c);

}  // namespace varnostelk
