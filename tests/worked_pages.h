#pragma once

#include <string>
#include <vector>

// The worked example pages of the listing, from their heading to the percent discrepancy (the
// page mark, the title line and the blank line before the heading are not included).
namespace varnostelk::worked_pages {

// Zone 1 at time step 1 of stress period 1: STORAGE, CONSTANT HEAD and WELLS, exchanges with
// zones 0 and 2.
inline std::vector<std::string> zoneOne() {
  return {
      "     Flow Budget for Zone  1 at Time Step  1 of Stress Period  1",
      "     -----------------------------------------------------------",
      " ",
      "                       Budget Term     Flow (L**3/T)",
      "                       -----------------------------",
      "",
      "             IN:",
      "             ---",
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
  };
}

// Zone 2 of the same time step: only its exchange with zone 1, seen from the other side.
inline std::vector<std::string> zoneTwoMirror() {
  return {
      "     Flow Budget for Zone  2 at Time Step  1 of Stress Period  1",
      "     -----------------------------------------------------------",
      " ",
      "                       Budget Term     Flow (L**3/T)",
      "                       -----------------------------",
      "",
      "             IN:",
      "             ---",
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
  };
}

// Composite zone A of zones 1 and 2, with a zone 3 added to the same time step.
inline std::vector<std::string> compositeA() {
  return {
      "     Flow Budget for Composite Zone A at Time Step  1 of Stress Period  1",
      "     --------------------------------------------------------------------",
      " ",
      "     Zone A consists of the following numeric zones:",
      "        1   2",
      " ",
      "                       Budget Term     Flow (L**3/T)",
      "                       -----------------------------",
      "",
      "             IN:",
      "             ---",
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
  };
}

// The page mark, the title line of 81 blanks and the blank line, then the body.
inline std::vector<std::string> onPage(const std::vector<std::string>& body) {
  std::vector<std::string> page = {"1", std::string(81, ' '), " "};
  page.insert(page.end(), body.begin(), body.end());
  return page;
}

}  // namespace varnostelk::worked_pages
