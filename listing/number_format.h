#pragma once

#include <cstdint>
#include <string>

namespace varnostelk {

// The data edit fields, each appended to `out` in exactly `width` columns.
// Iw: right-aligned digits, "-" before a negative value, w asterisks when it does not fit.
void appendInteger(std::string& out, int width, std::int64_t value);
// Iw.m: as Iw with at least m digits, zero-padded on the left; Iw.0 of zero is all blanks.
void appendInteger(std::string& out, int width, int minDigits, std::int64_t value);
// Fw.d: the exact binary value correctly rounded to d decimals, half to even.
void appendFixed(std::string& out, int width, int decimals, double value);
// Gw.d: fixed form followed by 4 blanks, or exponent form, with d significant digits.
void appendGeneral(std::string& out, int width, int digits, double value);

// The same Iw.m and Gw.d fields written into field[0 .. width - 1] (width above 0), for lines
// put together in a buffer of their own; each returns field + width.
char* putInteger(char* field, int width, int minDigits, std::int64_t value);
char* putGeneral(char* field, int width, int digits, double value);

}  // namespace varnostelk
