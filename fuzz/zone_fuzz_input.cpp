#include "fuzz/zone_fuzz_input.h"

namespace varnostelk::fuzz {

namespace {

// Where the next marker line begins at or after `from`, or the end of the input.
std::size_t nextMarker(std::string_view input, std::size_t from) {
  for (std::size_t at = from; at < input.size(); ++at) {
    at = input.find(externalFileMarker, at);
    if (at == std::string_view::npos) break;
    if (at == 0 || input[at - 1] == '\n') return at;
  }
  return input.size();
}

}  // namespace

ZoneFuzzInput splitZoneFuzzInput(std::string_view input) {
  ZoneFuzzInput split;
  std::size_t marker = nextMarker(input, 0);
  split.zoneFile = input.substr(0, marker);
  while (marker < input.size()) {
    const std::size_t nameStart = marker + externalFileMarker.size();
    std::size_t nameEnd = input.find('\n', nameStart);
    if (nameEnd == std::string_view::npos) nameEnd = input.size();
    const std::size_t contentStart = nameEnd < input.size() ? nameEnd + 1 : nameEnd;
    marker = nextMarker(input, contentStart);
    const std::string name(input.substr(nameStart, nameEnd - nameStart));
    // A later file of the same name replaces an earlier one.
    split.externalFiles[name] = input.substr(contentStart, marker - contentStart);
  }
  return split;
}

std::string joinZoneFuzzInput(const ZoneFuzzInput& input) {
  std::string joined = input.zoneFile;
  for (const auto& [name, text] : input.externalFiles) {
    if (!joined.empty() && joined.back() != '\n') joined += '\n';
    joined += std::string(externalFileMarker) + name + "\n" + text;
  }
  return joined;
}

}  // namespace varnostelk::fuzz
