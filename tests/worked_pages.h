#pragma once

#include <string>
#include <vector>

// Budget pages line by line, as the listing holds them without the CR LF: the frame every page
// shares, for the report tests and the whole-run tests alike, and the worked example pages.
namespace varnostelk::worked_pages {

namespace detail {

// An integer right-aligned in 3 columns, as the page headings write their numbers.
inline std::string threeColumns(int value) {
  const std::string digits = std::to_string(value);
  return digits.size() >= 3 ? digits : std::string(3 - digits.size(), ' ') + digits;
}

inline std::string timeStepText(int timeStep, int stressPeriod) {
  return " at Time Step" + threeColumns(timeStep) + " of Stress Period" +
         threeColumns(stressPeriod);
}

// The column heading between the heading of a page and its first IN line.
inline const std::vector<std::string> columnHeading = {
    " ",
    "                       Budget Term     Flow (L**3/T)",
    "                       -----------------------------",
    "",
    "             IN:",
    "             ---",
};

inline void append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

}  // namespace detail

// "     Flow Budget for Zone  1 at Time Step  1 of Stress Period  1"
inline std::string zoneHeading(int zone, int timeStep, int stressPeriod) {
  return "     Flow Budget for Zone" + detail::threeColumns(zone) +
         detail::timeStepText(timeStep, stressPeriod);
}

// "     Flow Budget for Composite Zone A at Time Step  1 of Stress Period  1"
inline std::string compositeHeading(char name, int timeStep, int stressPeriod) {
  return "     Flow Budget for Composite Zone " + std::string(1, name) +
         detail::timeStepText(timeStep, stressPeriod);
}

// The page mark, the title line of 81 blanks and the blank line, then the body.
inline std::vector<std::string> onPage(const std::vector<std::string>& body) {
  std::vector<std::string> page = {"1", std::string(81, ' '), " "};
  detail::append(page, body);
  return page;
}

// A zone page: the page mark and title, `heading` underlined, the column heading, then `flows`,
// the lines from the first IN term to the percent discrepancy.
inline std::vector<std::string> zonePage(const std::string& heading,
                                         const std::vector<std::string>& flows) {
  std::vector<std::string> body = {heading, "     " + std::string(heading.size() - 5, '-')};
  detail::append(body, detail::columnHeading);
  detail::append(body, flows);
  return onPage(body);
}

// A composite zone page: as a zone page, with the member lines of composite zone `name` after
// the heading.
inline std::vector<std::string> compositePage(char name, int timeStep, int stressPeriod,
                                              const std::vector<std::string>& memberLines,
                                              const std::vector<std::string>& flows) {
  const std::string heading = compositeHeading(name, timeStep, stressPeriod);
  std::vector<std::string> body = {
      heading, "     " + std::string(heading.size() - 5, '-'), " ",
      "     Zone " + std::string(1, name) + " consists of the following numeric zones:"};
  detail::append(body, memberLines);
  detail::append(body, detail::columnHeading);
  detail::append(body, flows);
  return onPage(body);
}

// The worked zone 1 page at time step 1 of stress period 1: STORAGE, CONSTANT HEAD and WELLS,
// exchanges with zones 0 and 2.
inline std::vector<std::string> zoneOnePage() {
  return zonePage(zoneHeading(1, 1, 1),
                  {
                      "                           STORAGE =    0.0000    ",
                      "                     CONSTANT HEAD =    1250.5    ",
                      "                             WELLS =    0.0000    ",
                      "                     Zone  0 to  1 =    0.0000    ",
                      "                     Zone  2 to  1 =    845.25    ",
                      " ",
                      "                          Total IN =    2095.8    ",
                      " ",
                      "             OUT:",
                      "             ----",
                      "                           STORAGE =    12.750    ",
                      "                     CONSTANT HEAD =    0.0000    ",
                      "                             WELLS =    2000.0    ",
                      "                     Zone  1 to  0 =    3.5000    ",
                      "                     Zone  1 to  2 =    79.000    ",
                      " ",
                      "                         Total OUT =    2095.2    ",
                      " ",
                      "                          IN - OUT =   0.50000    ",
                      " ",
                      "               Percent Discrepancy =                0.02",
                  });
}

// Zone 2 of the same time step: only its exchange with zone 1, seen from the other side.
inline std::vector<std::string> zoneTwoMirrorPage() {
  return zonePage(zoneHeading(2, 1, 1),
                  {
                      "                           STORAGE =    0.0000    ",
                      "                     CONSTANT HEAD =    0.0000    ",
                      "                             WELLS =    0.0000    ",
                      "                     Zone  1 to  2 =    79.000    ",
                      " ",
                      "                          Total IN =    79.000    ",
                      " ",
                      "             OUT:",
                      "             ----",
                      "                           STORAGE =    0.0000    ",
                      "                     CONSTANT HEAD =    0.0000    ",
                      "                             WELLS =    0.0000    ",
                      "                     Zone  2 to  1 =    845.25    ",
                      " ",
                      "                         Total OUT =    845.25    ",
                      " ",
                      "                          IN - OUT =   -766.25    ",
                      " ",
                      "               Percent Discrepancy =             -165.81",
                  });
}

// The two pages above, in the order the run writes them.
inline std::vector<std::string> zoneOneAndMirrorPages() {
  std::vector<std::string> pages = zoneOnePage();
  detail::append(pages, zoneTwoMirrorPage());
  return pages;
}

// Composite zone A of zones 1 and 2, with a zone 3 added to the same time step.
inline std::vector<std::string> compositeAPage() {
  return compositePage('A', 1, 1, {"        1   2"},
                       {
                           "                           STORAGE =    5.0000    ",
                           "                     CONSTANT HEAD =    1250.5    ",
                           "                             WELLS =    0.0000    ",
                           "                      Zone  0 to A =    10.000    ",
                           "                      Zone  3 to A =    40.000    ",
                           " ",
                           "                          Total IN =    1305.5    ",
                           " ",
                           "             OUT:",
                           "             ----",
                           "                           STORAGE =    12.750    ",
                           "                     CONSTANT HEAD =    0.0000    ",
                           "                             WELLS =    2100.0    ",
                           "                      Zone A to  0 =    3.5000    ",
                           "                      Zone A to  3 =    15.500    ",
                           " ",
                           "                         Total OUT =    2131.8    ",
                           " ",
                           "                          IN - OUT =   -826.25    ",
                           " ",
                           "               Percent Discrepancy =              -48.08",
                       });
}

// The lines joined as the listing holds them, each ending in CR LF.
inline std::string listingText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace varnostelk::worked_pages
