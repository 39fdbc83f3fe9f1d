#pragma once

// Parts of a report page that its tests look for.

#include <cstddef>
#include <string>
#include <string_view>

namespace varnostelk::testing {

// The text of the page's data block, or "no data block".
inline std::string dataBlockOf(const std::string& page) {
  const std::string open = "<script type=\"application/json\" id=\"varnostelk-data\">";
  const std::size_t start = page.find(open);
  if (start == std::string::npos) return "no data block";
  const std::size_t end = page.find("</script>", start);
  return page.substr(start + open.size(), end - start - open.size());
}

// How many times `part` stands in `text`, overlapping ones included.
inline std::size_t occurrences(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace varnostelk::testing
