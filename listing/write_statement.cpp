#include "listing/write_statement.h"
#include "common/run_failure.h"

namespace varnostelk {
void writeLayout(LineSink&, const EditLayout&, std::span<const Item>) {}
void writeLayout(LineSink& s, const EditLayout& l, std::initializer_list<Item> i) { writeLayout(s, l, std::span<const Item>(i.begin(), i.size())); }
void writeFree(LineSink&, std::span<const Item>) {}
void writeFree(LineSink& s, std::initializer_list<Item> i) { writeFree(s, std::span<const Item>(i.begin(), i.size())); }
}  // namespace varnostelk
