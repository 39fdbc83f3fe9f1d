#include "common/zone_grid.h"

#include <algorithm>

namespace varnostelk {

namespace {

std::uint8_t narrowZone(std::int32_t zone) {
  return static_cast<std::uint8_t>(std::max<std::int32_t>(zone, 0));
}
std::uint16_t wideZone(std::int32_t zone) {
  return static_cast<std::uint16_t>(std::clamp<std::int32_t>(zone, 0, UINT16_MAX));
}

}  // namespace

void ZoneGrid::store(std::size_t firstCell, std::span<const std::int32_t> zones) {
  if (!wide_ &&
      std::any_of(zones.begin(), zones.end(), [](std::int32_t zone) { return zone > UINT8_MAX; })) {
    widen();
  }
  if (wide_) {
    std::transform(zones.begin(), zones.end(), wideZones_.begin() + firstCell, wideZone);
  } else {
    std::transform(zones.begin(), zones.end(), narrow_.begin() + firstCell, narrowZone);
  }
}

void ZoneGrid::fill(std::size_t firstCell, std::size_t count, std::int32_t zone) {
  if (!wide_ && zone > UINT8_MAX) widen();
  if (wide_) {
    std::fill_n(wideZones_.begin() + firstCell, count, wideZone(zone));
  } else {
    std::fill_n(narrow_.begin() + firstCell, count, narrowZone(zone));
  }
}

void ZoneGrid::widen() {
  wideZones_ = LargeTable<std::uint16_t>(size_);
  std::copy(narrow_.begin(), narrow_.end(), wideZones_.begin());
  narrow_ = LargeTable<std::uint8_t>();
  wide_ = true;
}

}  // namespace varnostelk
