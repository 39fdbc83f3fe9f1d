#pragma once

#include <string>
#include <string_view>

namespace varnostelk {

// Text as HTML shows it, in element content and in attribute values: &, <, >, " and ' as
// character references; bytes that are not valid UTF-8 (of a zone name or a file name; labels
// come as shownLabel shows them) as the characters of the same code, as Latin-1 reads them.
void appendHtml(std::string& out, std::string_view text);
std::string html(std::string_view text);

// A flow as the listing's pages show it (G14.5, without the blanks around it).
std::string pageNumber(double value);
// The percent discrepancy as the pages show it (F20.2 of the 32-bit value).
std::string pageDiscrepancy(float value);
// A number with at most `digits` significant digits and no trailing zeros, in exponent form
// beyond 10^6 and below 10^-3: the labels of chart axes and the cells of the exchange table.
std::string shortNumber(double value, int digits = 4);
// The shortest text that reads back to the same value (the budget table's form).
std::string exactNumber(double value);
std::string exactNumber(float value);
// A count with thin separators of thousands: "1,800".
std::string countText(long long count);

}  // namespace varnostelk
