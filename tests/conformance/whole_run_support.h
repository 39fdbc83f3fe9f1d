#pragma once

#include <string>
#include <vector>

#include "driver/run_test_support.h"
#include "tests/worked_pages.h"

namespace varnostelk::testing {

inline const std::string storageLabel = "         STORAGE";
inline const std::string constantHeadLabel = "   CONSTANT HEAD";
inline const std::string wellsLabel = "           WELLS";

// The lines every page begins with: the page mark and the title line of 81 blanks.
inline std::vector<std::string> pageMarkLines() { return worked_pages::onPage({}); }

// The page whose heading line is `heading`, from its page mark to the next page mark or the
// end of the listing; empty when there is no such page.
inline std::string pageWithHeading(const std::string& listing, const std::string& heading) {
  const std::size_t headingAt = listing.find("\r\n" + heading + "\r\n");
  if (headingAt == std::string::npos) return "";
  const std::string pageMark = "\r\n1\r\n";
  const std::size_t start = listing.rfind(pageMark, headingAt);
  if (start == std::string::npos) return "";
  const std::size_t next = listing.find(pageMark, headingAt);
  const std::size_t end = next == std::string::npos ? listing.size() : next + 2;
  return listing.substr(start + 2, end - start - 2);
}

// Every page heading of the listing, in order.
inline std::vector<std::string> pageHeadings(const std::string& listing) {
  std::vector<std::string> headings;
  for (const std::size_t at : positionsOf(listing, "     Flow Budget for ")) {
    headings.push_back(listing.substr(at, listing.find('\r', at) - at));
  }
  return headings;
}

using worked_pages::listingText;

}  // namespace varnostelk::testing
