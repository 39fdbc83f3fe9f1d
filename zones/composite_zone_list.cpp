/*
 * Turns a 1-based composite zone number into its one-character name, so 1 gives A and 27 gives a;
 * a number outside the alphabet throws.
 */
#include "zones/composite_zone_list.h"

#include <stdexcept>
#include <string>

namespace varnostelk {

char compositeZoneName(int c) {
  if (c < 1 || c > static_cast<int>(CompositeNameAlphabet.size())) {
    throw std::logic_error("composite zone " + std::to_string(c) +
                           " has no name (names exist for 1 to " +
                           std::to_string(CompositeNameAlphabet.size()) + ")");
  }
  return CompositeNameAlphabet[static_cast<std::size_t>(c - 1)];
}

}  // namespace varnostelk
