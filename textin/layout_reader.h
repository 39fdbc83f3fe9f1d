#pragma once

#include <cstdint>
#include <span>

#include "listing/edit_layout.h"
#include "textin/line_source.h"

namespace varnostelk {

// One read of whole numbers into `values` by a row layout, starting on the next line of
// `source`. The layout may hold Iw and Iw.m (read as Iw), nX, Tn, TLn, TRn, /, repeat counts
// and groups; any other item is a read failure. When the layout ends while values remain,
// reading goes on at the next line with the last outermost group (or the whole layout).
// Items after the last value are obeyed up to the next integer field, so a final slash
// passes over one more line. Throws RunFailure at the end of the file, on a field that is not
// an integer, and on a layout with no integer field for the values still to be read.
void readWithLayout(LineSource& source, const EditLayout& layout, std::span<std::int32_t> values);

}  // namespace varnostelk
