/*
 * Computes the gap between inflow and outflow as a percentage of their mean.
 */
#include "report/percent_discrepancy.h"

namespace varnostelk {

float percentDiscrepancy(double totalIn, double totalOut) {
  // The sign tells the direction: 110 in and 90 out give 2000 / 100 = 20, and the reverse gives
  // -20. Flow on one side only gives 200 or -200, as 5 in and 0 out is 500 / 2.5.
  const double difference = (totalIn - totalOut) * 100.0;
  const double mean = (totalIn + totalOut) * 0.5;
  // Two zero totals give 0 / 0, which is NaN, so whoever prints the result must be ready for it.
  // The narrowing comes last, so that the steps before it keep 64-bit precision.
  return static_cast<float>(difference / mean);
}

}  // namespace varnostelk
