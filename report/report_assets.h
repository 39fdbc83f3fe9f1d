#pragma once

#include <string_view>

namespace varnostelk {

// The fixed parts of the report page.
// A script at the top of the page that notes every script error in the page's root element
// (data-errors), so that a check of the page sees them.
extern const std::string_view reportErrorRecorder;
// The page's style sheet.
extern const std::string_view reportStyle;
// The page's script: hover values, the choice of time step for the numbers of a zone and for
// the exchange table. The page reads the same without it.
extern const std::string_view reportScript;

}  // namespace varnostelk
