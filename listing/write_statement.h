#pragma once

#include <initializer_list>
#include <span>

#include "listing/edit_layout.h"
#include "listing/item.h"
#include "listing/line_sink.h"

namespace varnostelk {

// Writes the lines that a layout and its items produce, the last one completed.
void writeLayout(LineSink& sink, const EditLayout& layout, std::span<const Item> items);
void writeLayout(LineSink& sink, const EditLayout& layout, std::initializer_list<Item> items = {});

// Writes the items as a free-form statement: texts with a leading blank on each new line,
// integers as I12, lines of sink.freeFormWidth() columns; no items gives a line of one blank.
void writeFree(LineSink& sink, std::span<const Item> items);
void writeFree(LineSink& sink, std::initializer_list<Item> items = {});

}  // namespace varnostelk
