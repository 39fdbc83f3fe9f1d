#pragma once

#include <string_view>

namespace varnostelk {

// The fixed parts of the report page, the files of webreport/assets/ built into the program.
// A script at the top of the page that notes every script error in the page's root element
// (data-errors), so that a check of the page sees them (error_recorder.js).
extern const std::string_view reportErrorRecorder;
// The page's style sheet (report.css).
extern const std::string_view reportStyle;
// The page's script (report.js): the exchange table and the numbers of a zone for any time
// step, hover values. The charts and the summary read the same without it.
extern const std::string_view reportScript;

}  // namespace varnostelk
