#pragma once

namespace varnostelk {

// ((in - out) * 100) / ((in + out) * 0.5) in 64 bits, rounded to 32 bits.
float percentDiscrepancy(double totalIn, double totalOut);

}  // namespace varnostelk
