#pragma once

#include <string_view>

#include "listing/line_sink.h"

namespace varnostelk {

// The statements that zone pages and composite zone pages have in common. Every value field
// begins in column 37.

// The page mark, a blank and the 80 characters of the title, then a blank line.
void writePageStart(LineSink& listing, std::string_view reportTitle);
// The column heading down to the "IN:" section heading.
void writeColumnHeading(LineSink& listing);
// One term line: the 16-character label, " =" and the value.
void writeTermLine(LineSink& listing, std::string_view label, double value);
// The inflow total and the "OUT:" section heading.
void writeInflowTotal(LineSink& listing, double totalIn);
// The outflow total, the difference and the percent discrepancy.
void writeOutflowTotalAndDiscrepancy(LineSink& listing, double totalIn, double totalOut);

// ((in - out) * 100) / ((in + out) * 0.5) in 64 bits, rounded to 32 bits.
float percentDiscrepancy(double totalIn, double totalOut);

}  // namespace varnostelk
